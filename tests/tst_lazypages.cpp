#include "clock.h"
#include "daywatcher.h"
#include "mainwindow.h"
#include "reportpane.h"
#include "tavrinwidget.h"
#include "testhelpers.h"
#include "titletabbar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QStyle>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

// Calls seen with each event of the objects it watches, before they get it.
class EventWatcher : public QObject
{
public:
    explicit EventWatcher(const std::function<void(const QEvent *)> &seen)
        : seen(seen)
    { }

    bool eventFilter(QObject *, QEvent *event) override
    {
        seen(event);
        return false;
    }

private:
    std::function<void(const QEvent *)> seen;
};

} // namespace

// A restored profile's page is made when it is first shown: until then the tab holds only the
// profile, and everything the user does with the tab works from it, with the same results as a
// page made at the start.
class TestLazyPages : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void restartsKeepUnshownProfiles();
    void tabMenuOnAnUnshownTab_data();
    void tabMenuOnAnUnshownTab();
    void shownAfterMidnight();
    void tabOrderOfABuiltPage();
    void restoredTabsMeasureAsAddedOnes_data();
    void restoredTabsMeasureAsAddedOnes();
    void closeButtonsOfManyTabs();
    void closeButtonsOfManyTabsNeverShown();

private:
    // The shared settings file of count profiles, with the given tab current.
    void writeProfiles(int count, int currentTab);
    static TavrinWidget *page(const MainWindow &window, int index);
    static int builtPages(const MainWindow &window);
    // Chooses the entry of the tab's context menu that has the text.
    static void chooseFromTabMenu(MainWindow &window, int index, const QString &text);
    static QAbstractButton *closeButton(const QTabBar *bar, int index);

    QTemporaryDir dir;
    QString fileName;
};

void TestLazyPages::init()
{
    QVERIFY(dir.isValid());
    fileName = dir.filePath(QString::fromLatin1(QTest::currentTestFunction())
                            + QStringLiteral(".ini"));
    Clock::setNow(QDateTime(QDate(2014, 6, 1), QTime(12, 0)));
}

void TestLazyPages::cleanup()
{
    Clock::setNow(QDateTime());
}

void TestLazyPages::writeProfiles(int count, int currentTab)
{
    ::writeProfiles(fileName, count);
    QSettings(fileName, QSettings::IniFormat)
            .setValue(QStringLiteral("main/current_tab"), currentTab);
}

TavrinWidget *TestLazyPages::page(const MainWindow &window, int index)
{
    return static_cast<TavrinWidget *>(window.tabs->widget(index));
}

int TestLazyPages::builtPages(const MainWindow &window)
{
    int built = 0;
    for (int i = 0; i < window.tabs->count(); ++i) {
        built += page(window, i)->isBuilt() ? 1 : 0;
    }
    return built;
}

void TestLazyPages::chooseFromTabMenu(MainWindow &window, int index, const QString &text)
{
    QTabBar *bar = window.tabs->tabBar();
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, {},
                      bar->mapTo(&window, bar->tabRect(index).center()));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    for (QAction *entry : menu->actions()) {
        if (entry->text() == text) {
            menu->close();
            entry->trigger();
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no entry %1 in the tab menu").arg(text)));
}

QAbstractButton *TestLazyPages::closeButton(const QTabBar *bar, int index)
{
    const auto side = QTabBar::ButtonPosition(
            bar->style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, bar));
    return qobject_cast<QAbstractButton *>(bar->tabButton(index, side));
}

void TestLazyPages::restartsKeepUnshownProfiles()
{
    constexpr int profiles = 300;
    writeProfiles(profiles, 150);
    QByteArray firstSave;
    for (int run = 0; run < 3; ++run) {
        {
            QSettings settings(fileName, QSettings::IniFormat);
            MainWindow window(&settings);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QCOMPARE(window.tabs->count(), profiles);
            QCOMPARE(window.tabs->currentIndex(), 150);
            QCOMPARE(builtPages(window), 1);
            // A few shown, each in its turn, and the one of the start made current again.
            for (const int shown : {7, 299, 150}) {
                window.tabs->setCurrentIndex(shown);
            }
            QCOMPARE(builtPages(window), 3);
            QCOMPARE(page(window, 42)->initialDate(), QDate(1900, 1, 1).addDays(97 * 42));
            QCOMPARE(page(window, 42)->endDate(), Clock::today());
        }
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        if (run == 0) {
            firstSave = saved;
        } else {
            QCOMPARE(saved, firstSave);
        }
    }
    QSettings saved(fileName, QSettings::IniFormat);
    for (const int i : {0, 42, 150, 299}) {
        saved.beginGroup(QStringLiteral("tab_%1").arg(i));
        QCOMPARE(saved.value(QStringLiteral("name")).toString(),
                 QStringLiteral("Profile %1").arg(i));
        QCOMPARE(saved.value(QStringLiteral("initial_date")).toDate(),
                 QDate(1900, 1, 1).addDays(97 * i));
        QCOMPARE(saved.value(QStringLiteral("end_date")).toDate(), QDate(2014, 6, 1));
        saved.endGroup();
    }
}

void TestLazyPages::tabMenuOnAnUnshownTab_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("copy report") << ReportPane::copyReportText();
    QTest::newRow("close, then reopen") << QStringLiteral("&Close");
}

void TestLazyPages::tabMenuOnAnUnshownTab()
{
    QFETCH(QString, entry);
    writeProfiles(3, 0);
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!page(window, 2)->isBuilt());

    // What a page made at the start copies for the same profile.
    TavrinWidget made;
    made.setInitialDate(page(window, 2)->initialDate());
    made.copyReport(QStringLiteral("Profile 2"));
    const QString madeText = QApplication::clipboard()->mimeData()->text();
    const QString madeHtml = QApplication::clipboard()->mimeData()->html();
    QApplication::clipboard()->clear();

    chooseFromTabMenu(window, 2, entry);
    if (entry == QLatin1String("&Close")) {
        QCOMPARE(window.tabs->count(), 2);
        QAction *reopen = nullptr;
        for (QAction *action : window.actions()) {
            if (action->shortcut() == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T)) {
                reopen = action;
            }
        }
        QVERIFY(reopen);
        reopen->trigger();
        QCOMPARE(window.tabs->count(), 3);
        QCOMPARE(window.tabs->currentIndex(), 2);
        QCOMPARE(window.tabs->tabText(2), QStringLiteral("Profile 2"));
        QCOMPARE(page(window, 2)->initialDate(), QDate(1900, 1, 1).addDays(97 * 2));
        QCOMPARE(page(window, 2)->endDate(), Clock::today());
        page(window, 2)->copyReport(QStringLiteral("Profile 2"));
    } else {
        QVERIFY(!page(window, 2)->isBuilt());
    }
    QCOMPARE(QApplication::clipboard()->mimeData()->text(), madeText);
    QCOMPARE(QApplication::clipboard()->mimeData()->html(), madeHtml);
}

void TestLazyPages::shownAfterMidnight()
{
    writeProfiles(3, 0);
    Clock::setNow(QDateTime(QDate(2014, 6, 1), QTime(23, 59, 50)));
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    Clock::setNow(QDateTime(QDate(2014, 6, 2), QTime(0, 0, 5)));
    window.findChild<DayWatcher *>()->check();
    QCOMPARE(page(window, 0)->endDate(), QDate(2014, 6, 2));
    QVERIFY(!page(window, 2)->isBuilt());
    window.tabs->setCurrentIndex(2);
    QCOMPARE(page(window, 2)->endDate(), QDate(2014, 6, 2));

    TavrinWidget made;
    made.setInitialDate(page(window, 2)->initialDate());
    QCOMPARE(page(window, 2)->output->toPlainText(), made.output->toPlainText());
    QVERIFY(made.output->toPlainText().contains(QStringLiteral("until next birthday")));
}

// The Tab key runs through a page built when it became current as through one built at once.
void TestLazyPages::tabOrderOfABuiltPage()
{
    writeProfiles(3, 1);
    // The tab stops from the current page's initial date on, as the toolkit finds them: along
    // the focus chain, each widget that takes the focus by Tab itself, shown and enabled, named
    // by the part of the window it belongs to.
    const auto stops = [](const MainWindow &window) {
        const TavrinWidget *shown = page(window, window.tabs->currentIndex());
        const QList<QPair<QString, const QWidget *>> parts
                = {{QStringLiteral("initial date"), shown->initial_date_edit},
                   {QStringLiteral("end date"), shown->end_date_edit},
                   {QStringLiteral("report"), shown->output},
                   {QStringLiteral("tab bar"), window.tabs->tabBar()},
                   {QStringLiteral("All profiles"), window.tabs->cornerWidget(Qt::TopLeftCorner)},
                   {QStringLiteral("New"), window.tabs->cornerWidget(Qt::TopRightCorner)},
                   {QStringLiteral("About"), window.about_button}};
        QStringList names;
        QWidget *widget = shown->initial_date_edit;
        while (names.size() < 6) {
            widget = widget->nextInFocusChain();
            if ((widget->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || widget->focusProxy()
                || !widget->isVisible() || !widget->isEnabled()) {
                continue;
            }
            QString name = QString::fromLatin1(widget->metaObject()->className());
            for (const auto &[part, partWidget] : parts) {
                if (partWidget == widget || partWidget->isAncestorOf(widget)) {
                    name = part;
                }
            }
            if (names.isEmpty() || names.constLast() != name) {
                names.append(name);
            }
        }
        return names;
    };

    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow lazy(&settings);
    lazy.show();
    QVERIFY(QTest::qWaitForWindowExposed(&lazy));
    lazy.tabs->setCurrentIndex(2);

    // Pages built as they are made: a first start, and two more made with "New".
    QSettings fresh(dir.filePath(QStringLiteral("fresh.ini")), QSettings::IniFormat);
    MainWindow eager(&fresh);
    eager.resize(lazy.size());
    eager.show();
    QVERIFY(QTest::qWaitForWindowExposed(&eager));
    addTabs(eager, 2);
    QCOMPARE(eager.tabs->currentIndex(), 2);

    // Up to About: the tab bar's scroll arrows may come after it, wherever they are.
    const QStringList lazyStops = stops(lazy);
    QCOMPARE(lazyStops, stops(eager));
    QCOMPARE(lazyStops, QStringList({QStringLiteral("end date"), QStringLiteral("report"),
                                     QStringLiteral("tab bar"), QStringLiteral("All profiles"),
                                     QStringLiteral("New"), QStringLiteral("About")}));
}

void TestLazyPages::restoredTabsMeasureAsAddedOnes_data()
{
    QTest::addColumn<int>("profiles");
    QTest::newRow("few, close buttons made at once") << 3;
    QTest::newRow("many, close buttons made in view first") << TitleTabBar::FewTabs + 10;
}

// Restored tabs go in without being measured one by one; once in and laid out, they are as tabs
// added one at a time are.
void TestLazyPages::restoredTabsMeasureAsAddedOnes()
{
    QFETCH(int, profiles);
    writeProfiles(profiles, 0);
    {
        QSettings settings(fileName, QSettings::IniFormat);
        settings.setValue(QStringLiteral("tab_1/name"),
                          QStringLiteral("A title far too long to be drawn whole"));
    }
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow restored(&settings);
    restored.show();
    QVERIFY(QTest::qWaitForWindowExposed(&restored));

    QSettings other(dir.filePath(QStringLiteral("added.ini")), QSettings::IniFormat);
    MainWindow added(&other);
    added.resize(restored.size());
    added.show();
    QVERIFY(QTest::qWaitForWindowExposed(&added));
    // Clicked rather than pressed with the pointer: many quick presses in one place would make
    // double-clicks.
    auto *newButton = qobject_cast<QToolButton *>(added.tabs->cornerWidget(Qt::TopRightCorner));
    QVERIFY(newButton);
    while (added.tabs->count() < restored.tabs->count()) {
        newButton->click();
    }
    for (int i = 0; i < restored.tabs->count(); ++i) {
        added.tabs->setTabTitle(i, restored.tabs->tabTitle(i));
    }
    added.tabs->setCurrentIndex(0);

    const auto *restoredBar = static_cast<TitleTabBar *>(restored.tabs->tabBar());
    const auto *addedBar = static_cast<TitleTabBar *>(added.tabs->tabBar());
    QTRY_VERIFY(restoredBar->tabsClosable());
    QCOMPARE(restoredBar->count(), addedBar->count());
    for (int i = 0; i < restoredBar->count(); ++i) {
        QTRY_COMPARE(restoredBar->drawnText(i), addedBar->drawnText(i));
        QCOMPARE(restoredBar->tabRect(i), addedBar->tabRect(i));
    }
    QVERIFY(restoredBar->drawnText(1).contains(QChar(0x2026)));
}

// A long list of restored tabs: at the first frame every tab in view has its close button, the
// others get theirs soon after, and each button closes its own tab.
void TestLazyPages::closeButtonsOfManyTabs()
{
    const int profiles = 2 * TitleTabBar::FewTabs;
    const int current = profiles / 2;
    writeProfiles(profiles, current);
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    QTabBar *bar = window.tabs->tabBar();

    // The tabs in view as the bar paints its first frame, and those of them with a button.
    QList<int> inView;
    QList<int> withButtons;
    bool painted = false;
    EventWatcher firstPaint([&](const QEvent *event) {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            for (int i = 0; i < bar->count(); ++i) {
                if (bar->tabRect(i).intersects(bar->rect())) {
                    inView.append(i);
                    if (closeButton(bar, i) && closeButton(bar, i)->isVisible()) {
                        withButtons.append(i);
                    }
                }
            }
        }
    });
    bar->installEventFilter(&firstPaint);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(painted);
    QVERIFY(inView.contains(current));
    QVERIFY(!inView.contains(0));
    QCOMPARE(withButtons, inView);

    QTRY_VERIFY(bar->tabsClosable());
    for (int i = 0; i < profiles; ++i) {
        QVERIFY2(closeButton(bar, i), qPrintable(QStringLiteral("tab %1").arg(i)));
    }
    // A button made for the first frame goes with its tab, and closes it, then one made after.
    QAbstractButton *early = closeButton(bar, current);
    bar->moveTab(current, 1);
    QCOMPARE(closeButton(bar, 1), early);
    early->click();
    QCOMPARE(window.tabs->count(), profiles - 1);
    QCOMPARE(window.tabs->tabTitle(1), QStringLiteral("Profile 1"));
    QCOMPARE(window.tabs->tabTitle(current), QStringLiteral("Profile %1").arg(current + 1));
    closeButton(bar, 0)->click();
    QCOMPARE(window.tabs->count(), profiles - 2);
    QCOMPARE(window.tabs->tabTitle(0), QStringLiteral("Profile 1"));
    // A tab added now gets its button as the toolkit gives it.
    addTabs(window, 1);
    QCOMPARE(window.tabs->count(), profiles - 1);
    QVERIFY(closeButton(bar, window.tabs->currentIndex()));
}

// A window restored and never shown gives its tabs their close buttons all the same.
void TestLazyPages::closeButtonsOfManyTabsNeverShown()
{
    const int profiles = 2 * TitleTabBar::FewTabs;
    writeProfiles(profiles, 0);
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    QTabBar *bar = window.tabs->tabBar();
    QTRY_VERIFY(bar->tabsClosable());
    for (int i = 0; i < profiles; ++i) {
        QVERIFY2(closeButton(bar, i), qPrintable(QStringLiteral("tab %1").arg(i)));
    }
}

QTEST_MAIN(TestLazyPages)
#include "tst_lazypages.moc"
