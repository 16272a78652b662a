#include "clock.h"
#include "daywatcher.h"
#include "editabletabwidget.h"
#include "mainwindow.h"
#include "profilelistbutton.h"
#include "tavrinwidget.h"
#include "testhelpers.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>

namespace {

// A row of the open list as it reads: its title, and the date and the countdown beside it.
QString rowText(const QTreeWidgetItem *row)
{
    QStringList parts = {row->text(0)};
    for (int column : {1, 2}) {
        if (!row->text(column).isEmpty()) {
            parts.append(row->text(column));
        }
    }
    return parts.join(QLatin1String(" | "));
}

using Profiles = QList<std::pair<QString, QDate>>;

} // namespace

// The list of all profiles beside the tabs: what it holds when it opens, the countdowns and the
// profiles coming up beside the titles, filtering by typing, and choosing from it, by mouse and
// by keyboard.
class TestProfileListButton : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void entries_data();
    void entries();
    void filledWhenOpened();
    void choosingMakesCurrent_data();
    void choosingMakesCurrent();
    void filtering_data();
    void filtering();
    void exportCommand_data();
    void exportCommand();
    void manyProfiles();
    void comingUp_data();
    void comingUp();
    void followsTheDay();
    void inTheMainWindow();

private:
    // The two ways of choosing, as a table's rows.
    static void mouseOrKeyboard();
    void showTabs(const QStringList &titles, int current);
    QWidget *open(QToolButton *from = nullptr);
    QTreeWidget *list() const;
    QLineEdit *searchField() const;
    // The rows the list shows, in order; a heading stands in square brackets.
    QStringList shownRows() const;
    QString highlighted() const;

    std::unique_ptr<QWidget> window;
    EditableTabWidget *tabs = nullptr;
    ProfileListButton *button = nullptr;
};

void TestProfileListButton::cleanup()
{
    if (QWidget *popup = QApplication::activePopupWidget()) {
        popup->close();
    }
    window.reset();
    Clock::setNow(QDateTime());
}

void TestProfileListButton::showTabs(const QStringList &titles, int current)
{
    window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    tabs = new EditableTabWidget;
    layout->addWidget(tabs);
    for (const QString &title : titles) {
        auto *page = new QWidget;
        new QLineEdit(page);
        page->setFocusProxy(page->findChild<QLineEdit *>());
        tabs->setTabTitle(tabs->addTab(page, QString()), title);
    }
    tabs->setCurrentIndex(current);
    button = new ProfileListButton(tabs);
    tabs->setCornerWidget(button, Qt::TopLeftCorner);
    window->resize(400, 200);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

QWidget *TestProfileListButton::open(QToolButton *from)
{
    QTest::mouseClick(from ? from : button, Qt::LeftButton);
    QWidget *popup = QApplication::activePopupWidget();
    [&] {
        QVERIFY(popup);
        QTRY_VERIFY(popup->isVisible());
        // Typing goes to the search field at once.
        QTRY_COMPARE(QApplication::focusWidget(), searchField());
    }();
    return popup;
}

QTreeWidget *TestProfileListButton::list() const
{
    QWidget *popup = QApplication::activePopupWidget();
    return popup ? popup->findChild<QTreeWidget *>() : nullptr;
}

QLineEdit *TestProfileListButton::searchField() const
{
    QWidget *popup = QApplication::activePopupWidget();
    return popup ? popup->findChild<QLineEdit *>() : nullptr;
}

QStringList TestProfileListButton::shownRows() const
{
    QStringList rows;
    const QTreeWidget *tree = list();
    for (int i = 0; tree && i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = tree->topLevelItem(i);
        if (!row->isHidden()) {
            const bool heading = row->flags() == Qt::ItemIsEnabled;
            rows.append(heading ? QLatin1Char('[') + row->text(0) + QLatin1Char(']')
                                : rowText(row));
        }
    }
    return rows;
}

QString TestProfileListButton::highlighted() const
{
    const QTreeWidgetItem *row = list() ? list()->currentItem() : nullptr;
    return row ? rowText(row) : QString();
}

void TestProfileListButton::entries_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("expected");

    const QStringList family
            = {QStringLiteral("Mum"), QStringLiteral("Dad"), QStringLiteral("Grandma Rosa")};
    QTest::newRow("one profile") << QStringList {QStringLiteral("New profile")} << 0
                                 << QStringList {QStringLiteral("New profile")};
    QTest::newRow("three, the last current") << family << 2 << family;
    // Neither makes a mnemonic, markup stays text, and a tab or a line break stays on the line.
    const QStringList odd
            = {QStringLiteral("Tom & Jerry"), QStringLiteral("&Salt"), QStringLiteral("<b>x</b>"),
               QStringLiteral("one\ttwo"),    QStringLiteral("a\nb"),  QString()};
    QTest::newRow("ampersands, markup, a tab, a line break, an empty title")
            << odd << 1 << QStringList {odd.at(0),
                                        odd.at(1),
                                        odd.at(2),
                                        QStringLiteral("one two"),
                                        QStringLiteral("a b"),
                                        QString()};
}

// Every tab by its title, in tab order, the current one highlighted and in bold, no other.
// Without countdowns there are neither headings nor notes.
void TestProfileListButton::entries()
{
    QFETCH(QStringList, titles);
    QFETCH(int, current);
    QFETCH(QStringList, expected);

    showTabs(titles, current);
    QVERIFY(button->isVisible());
    QCOMPARE(button->accessibleName(), QStringLiteral("All profiles"));
    QVERIFY(!button->toolTip().isEmpty());
    QVERIFY(open());
    QCOMPARE(shownRows(), expected);
    QCOMPARE(list()->currentItem(), list()->topLevelItem(current));
    for (int i = 0; i < titles.size(); ++i) {
        QCOMPARE(list()->topLevelItem(i)->font(0).bold(), i == current);
    }
}

// The list is made at the first click and filled when it opens, from the tabs as they are
// then: none of their changes before costs anything, and every change shows.
void TestProfileListButton::filledWhenOpened()
{
    showTabs({QStringLiteral("Mum"), QStringLiteral("Dad")}, 0);
    QVERIFY(!button->findChild<QTreeWidget *>());
    QWidget *popup = open();
    QVERIFY(popup);
    QCOMPARE(shownRows(), QStringList({QStringLiteral("Mum"), QStringLiteral("Dad")}));
    popup->close();

    tabs->setTabTitle(tabs->addTab(new QWidget, QString()), QStringLiteral("Pablo"));
    tabs->setTabTitle(0, QStringLiteral("Mother"));
    tabs->tabBar()->moveTab(2, 1);
    tabs->setCurrentIndex(2);
    delete tabs->widget(1);
    tabs->setTabTitle(tabs->addTab(new QWidget, QString()), QStringLiteral("Lucía"));
    QVERIFY(open());
    QCOMPARE(shownRows(), QStringList({QStringLiteral("Mother"), QStringLiteral("Dad"),
                                       QStringLiteral("Lucía")}));
    QCOMPARE(highlighted(), QStringLiteral("Dad"));
}

void TestProfileListButton::mouseOrKeyboard()
{
    QTest::addColumn<bool>("keyboard");
    QTest::newRow("with the mouse") << false;
    QTest::newRow("from the keyboard") << true;
}

void TestProfileListButton::choosingMakesCurrent_data()
{
    mouseOrKeyboard();
}

// Choosing an entry makes its tab current and puts the focus in its page; the keyboard opens
// the list from the focused button with Space, on the current tab's entry, and chooses with the
// arrows and Return while the focus stays in the search field.
void TestProfileListButton::choosingMakesCurrent()
{
    QFETCH(bool, keyboard);

    showTabs({QStringLiteral("Mum"), QStringLiteral("Dad"), QStringLiteral("Grandma Rosa")}, 0);
    QWidget *popup = nullptr;
    if (keyboard) {
        button->setFocus();
        QTRY_VERIFY(button->hasFocus());
        QTest::keyClick(button, Qt::Key_Space);
        popup = QApplication::activePopupWidget();
        QVERIFY(popup);
        QTRY_VERIFY(popup->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), searchField());
        QCOMPARE(highlighted(), QStringLiteral("Mum"));
        // Up from the first entry stays there; Down past the last stays on it.
        QTest::keyClick(searchField(), Qt::Key_Up);
        QCOMPARE(highlighted(), QStringLiteral("Mum"));
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(searchField(), Qt::Key_Down);
        }
        QCOMPARE(highlighted(), QStringLiteral("Grandma Rosa"));
        QCOMPARE(QApplication::focusWidget(), searchField());
        QTest::keyClick(searchField(), Qt::Key_Return);
    } else {
        popup = open();
        QVERIFY(popup);
        QTreeWidget *tree = list();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(tree->topLevelItem(2)).center());
    }
    QTRY_VERIFY(!popup->isVisible());
    QCOMPARE(tabs->currentIndex(), 2);
    QTRY_COMPARE(QApplication::focusWidget(), tabs->widget(2)->focusProxy());

    // Escape closes the list and changes nothing.
    popup = open();
    QVERIFY(popup);
    QCOMPARE(highlighted(), QStringLiteral("Grandma Rosa"));
    QTest::keyClick(searchField(), Qt::Key_Down);
    QTest::keyClick(searchField(), Qt::Key_Escape);
    QTRY_VERIFY(!popup->isVisible());
    QCOMPARE(tabs->currentIndex(), 2);
}

void TestProfileListButton::filtering_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("chosen");

    QTest::newRow("nothing typed: all, Return on the current")
            << QString()
            << QStringList {QStringLiteral("Mum"), QStringLiteral("Grandma Rosa"),
                            QStringLiteral("Rosa's wedding"), QStringLiteral("1+1 (a.k.a. *)")}
            << 1;
    QTest::newRow("in any case, anywhere in the title, Return on the first")
            << QStringLiteral("ROSA")
            << QStringList {QStringLiteral("Grandma Rosa"), QStringLiteral("Rosa's wedding")} << 1;
    QTest::newRow("the current one filtered out")
            << QStringLiteral("m")
            << QStringList {QStringLiteral("Mum"), QStringLiteral("Grandma Rosa")} << 0;
    QTest::newRow("signs are only text")
            << QStringLiteral("(a.k.a. *") << QStringList {QStringLiteral("1+1 (a.k.a. *)")} << 3;
    QTest::newRow("no match: a note, and Return chooses nothing")
            << QStringLiteral("Rosa.*") << QStringList {QStringLiteral("No profile matches")} << -1;
}

// Typing filters the list by title and highlights the first match; Return goes there. Deleting
// the text brings every entry back.
void TestProfileListButton::filtering()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    QFETCH(int, chosen);

    showTabs({QStringLiteral("Mum"), QStringLiteral("Grandma Rosa"),
              QStringLiteral("Rosa's wedding"), QStringLiteral("1+1 (a.k.a. *)")},
             1);
    QWidget *popup = open();
    QVERIFY(popup);
    QTest::keyClicks(searchField(), typed);
    QCOMPARE(shownRows(), shown);
    QCOMPARE(highlighted(), chosen == -1 ? QString() : tabs->tabTitle(chosen));
    // The arrows move only through what is shown.
    if (shown.size() == 2) {
        QTest::keyClick(searchField(), Qt::Key_Down);
        QCOMPARE(highlighted(), shown.at(1));
        QTest::keyClick(searchField(), Qt::Key_Up);
    }
    QTest::keyClick(searchField(), Qt::Key_Return);
    if (chosen == -1) {
        QVERIFY(popup->isVisible());
        searchField()->clear();
        QCOMPARE(shownRows().size(), 4);
        QTest::keyClick(searchField(), Qt::Key_Escape);
        QTRY_VERIFY(!popup->isVisible());
        QCOMPARE(tabs->currentIndex(), 1);
    } else {
        QTRY_VERIFY(!popup->isVisible());
        QCOMPARE(tabs->currentIndex(), chosen);
    }
    // The next opening starts afresh.
    QVERIFY(open());
    QVERIFY(searchField()->text().isEmpty());
    QCOMPARE(shownRows().size(), 4);
}

void TestProfileListButton::exportCommand_data()
{
    mouseOrKeyboard();
}

// "Export to Calendar…" stands at the list's foot whatever is typed, and asks for the export
// once, after the list has closed; the keyboard reaches it with Tab from the search field and
// chooses it with Return.
void TestProfileListButton::exportCommand()
{
    QFETCH(bool, keyboard);

    showTabs({QStringLiteral("Mum"), QStringLiteral("Dad")}, 0);
    QSignalSpy requested(button, &ProfileListButton::exportCalendarRequested);
    QWidget *popup = open();
    QVERIFY(popup);
    QTest::keyClicks(searchField(), QStringLiteral("nobody"));
    QToolButton *command = nullptr;
    for (QToolButton *candidate : popup->findChildren<QToolButton *>()) {
        if (candidate->text() == QStringLiteral("Export to Calendar…")) {
            command = candidate;
        }
    }
    QVERIFY(command);
    QVERIFY(command->isVisible());
    bool closedFirst = false;
    connect(button, &ProfileListButton::exportCalendarRequested, this,
            [&] { closedFirst = !popup->isVisible(); });
    if (keyboard) {
        QTest::keyClick(searchField(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), command);
        QTest::keyClick(command, Qt::Key_Return);
    } else {
        QTest::mouseClick(command, Qt::LeftButton);
    }
    QCOMPARE(requested.count(), 1);
    QVERIFY(closedFirst);
    QCOMPARE(tabs->currentIndex(), 0);
}

// The most profiles the window holds make one column that scrolls within the screen, with the
// current one in view; a very long title is elided rather than widen the list past the screen.
void TestProfileListButton::manyProfiles()
{
    QStringList titles;
    for (int i = 0; i < MainWindow::MaxRestoredProfiles; ++i) {
        titles.append(QStringLiteral("Profile %1").arg(i + 1));
    }
    titles[7] = QString(1000, QLatin1Char('w'));
    showTabs(titles, 250);
    QWidget *popup = open();
    QVERIFY(popup);
    const QRect screen = popup->screen()->availableGeometry();
    // The window's frame as the platform has it: the widget leaves a pop-up's frame out.
    QVERIFY2(screen.contains(popup->windowHandle()->frameGeometry()),
             "the list does not fit on the screen");
    const int averageChar = QFontMetrics(list()->font()).averageCharWidth();
    QVERIFY(popup->width() < averageChar * (ProfileListPopup::LongestEntry + 30));
    QTreeWidget *tree = list();
    QCOMPARE(tree->columnCount(), 3);
    QVERIFY(tree->verticalScrollBar()->isVisible());
    QCOMPARE(highlighted(), QStringLiteral("Profile 251"));
    QVERIFY(tree->viewport()->rect().contains(tree->visualItemRect(tree->currentItem())));
    // Page Down moves by about a screenful of the list, and then the end is reached.
    QTest::keyClick(searchField(), Qt::Key_PageDown);
    QVERIFY(highlighted() != QStringLiteral("Profile 251")
            && highlighted() != QStringLiteral("Profile 252"));
    for (int i = 0; i < 30; ++i) {
        QTest::keyClick(searchField(), Qt::Key_PageDown);
    }
    QCOMPARE(highlighted(), QStringLiteral("Profile 300"));
    QVERIFY(tree->viewport()->rect().contains(tree->visualItemRect(tree->currentItem())));
    QTest::keyClicks(searchField(), QStringLiteral("Profile 29"));
    QCOMPARE(shownRows().size(), 11);
}

void TestProfileListButton::comingUp_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<Profiles>("profiles");
    QTest::addColumn<QStringList>("rows");

    const auto profile = [](const char *title, const QDate &date) {
        return std::pair<QString, QDate>(QString::fromUtf8(title), date);
    };
    // Those of the new year come after the old year's last days, and a date after today has
    // no anniversary yet. The one of today heads the list.
    QTest::newRow("across the year's end")
            << QDate(2026, 12, 20)
            << Profiles {profile("Ana", QDate(1990, 1, 5)),   profile("Ben", QDate(1985, 12, 20)),
                         profile("Cai", QDate(2000, 12, 31)), profile("Dee", QDate(1970, 6, 1)),
                         profile("Eve", QDate(2030, 1, 1)),   profile("Fay", QDate(1999, 1, 19))}
            << QStringList {QStringLiteral("[Coming up]"),
                            QStringLiteral("Ben | 12/20/2026 | today"),
                            QStringLiteral("Cai | 12/31/2026 | in 11 days"),
                            QStringLiteral("Ana | 1/5/2027 | in 16 days"),
                            QStringLiteral("Fay | 1/19/2027 | in 30 days"),
                            QStringLiteral("[All profiles]"),
                            QStringLiteral("Ana | in 16 days"),
                            QStringLiteral("Ben | today"),
                            QStringLiteral("Cai | in 11 days"),
                            QStringLiteral("Dee | in 163 days"),
                            QStringLiteral("Eve"),
                            QStringLiteral("Fay | in 30 days")};
    // In a common year the 29th counts to 1 March, with those born that day, in tab order.
    QTest::newRow("29 February in a common year")
            << QDate(2027, 2, 20)
            << Profiles {profile("Leap", QDate(2000, 2, 29)), profile("March", QDate(1999, 3, 1)),
                         profile("Eve of", QDate(2000, 2, 28)),
                         profile("Too far", QDate(1999, 3, 23))}
            << QStringList {QStringLiteral("[Coming up]"),
                            QStringLiteral("Eve of | 2/28/2027 | in 8 days"),
                            QStringLiteral("Leap | 3/1/2027 | in 9 days"),
                            QStringLiteral("March | 3/1/2027 | in 9 days"),
                            QStringLiteral("[All profiles]"),
                            QStringLiteral("Leap | in 9 days"),
                            QStringLiteral("March | in 9 days"),
                            QStringLiteral("Eve of | in 8 days"),
                            QStringLiteral("Too far | in 31 days")};
    QTest::newRow("29 February in a leap year")
            << QDate(2028, 2, 28)
            << Profiles {profile("March", QDate(1999, 3, 1)), profile("Leap", QDate(2000, 2, 29))}
            << QStringList {QStringLiteral("[Coming up]"),
                            QStringLiteral("Leap | 2/29/2028 | tomorrow"),
                            QStringLiteral("March | 3/1/2028 | in 2 days"),
                            QStringLiteral("[All profiles]"),
                            QStringLiteral("March | in 2 days"),
                            QStringLiteral("Leap | tomorrow")};
    // A new profile's page shows no report, and so no countdown, until a date is set.
    QTest::newRow("none coming up, a profile never set")
            << QDate(2026, 12, 20)
            << Profiles {profile("Dee", QDate(1970, 6, 1)), profile("New", QDate(1970, 1, 1))}
            << QStringList {QStringLiteral("Dee | in 163 days"), QStringLiteral("New")};
}

// The window gives the list each profile's countdown, from the clock's today, and those coming
// within 30 days first, soonest first, with their dates as the date editors write them; no page
// is built for it. Filtering keeps the heading only over what it still heads.
void TestProfileListButton::comingUp()
{
    QFETCH(QDate, today);
    QFETCH(Profiles, profiles);
    QFETCH(QStringList, rows);

    Clock::setNow(QDateTime(today, QTime(12, 0)));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tavrin.ini"));
    {
        QSettings settings(file, QSettings::IniFormat);
        settings.setValue(QStringLiteral("main/tab_count"), profiles.size());
        for (int i = 0; i < profiles.size(); ++i) {
            settings.setValue(QStringLiteral("tab_%1/name").arg(i), profiles.at(i).first);
            settings.setValue(QStringLiteral("tab_%1/initial_date").arg(i), profiles.at(i).second);
        }
    }
    QSettings settings(file, QSettings::IniFormat);
    MainWindow main(&settings);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    auto *corner = qobject_cast<ProfileListButton *>(main.tabs->cornerWidget(Qt::TopLeftCorner));
    QVERIFY(corner);
    QVERIFY(open(corner));
    QCOMPARE(shownRows(), rows);
    // The tab whose anniversary is today is marked from the start.
    for (int i = 0; i < main.tabs->count(); ++i) {
        QCOMPARE(!main.tabs->tabIcon(i).isNull(),
                 rows.contains(main.tabs->tabTitle(i) + QStringLiteral(" | today")));
    }
    for (int i = 1; i < main.tabs->count(); ++i) {
        QVERIFY(!static_cast<TavrinWidget *>(main.tabs->widget(i))->isBuilt());
    }
    // Return on the first entry coming up goes to its tab.
    if (rows.first() == QStringLiteral("[Coming up]")) {
        const QString first = rows.at(1).section(QLatin1String(" | "), 0, 0);
        QTest::keyClicks(searchField(), first);
        QCOMPARE(shownRows().first(), QStringLiteral("[Coming up]"));
        QCOMPARE(highlighted(), rows.at(1));
        QTest::keyClick(searchField(), Qt::Key_Return);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(main.tabs->tabTitle(main.tabs->currentIndex()), first);
    }
}

// A list open across midnight counts from the new day.
void TestProfileListButton::followsTheDay()
{
    Clock::setNow(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("tavrin.ini")), QSettings::IniFormat);
    MainWindow main(&settings);
    page(main, 0)->setInitialDate(QDate(2000, 1, 1));
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QVERIFY(open(qobject_cast<QToolButton *>(main.tabs->cornerWidget(Qt::TopLeftCorner))));
    QCOMPARE(shownRows().at(1), QStringLiteral("New profile | 1/1/2027 | tomorrow"));
    QTest::keyClicks(searchField(), QStringLiteral("new"));
    Clock::setNow(QDateTime(QDate(2027, 1, 1), QTime(0, 0, 1)));
    auto *watcher = main.findChild<DayWatcher *>();
    QVERIFY(watcher);
    watcher->check();
    QCOMPARE(shownRows().at(1), QStringLiteral("New profile | 1/1/2027 | today"));
    QCOMPARE(searchField()->text(), QStringLiteral("new"));
}

// The window has it in the corner where the tabs begin, and Tab reaches it between the tab bar
// and New.
void TestProfileListButton::inTheMainWindow()
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("tavrin.ini")), QSettings::IniFormat);
    MainWindow main(&settings);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    auto *corner = qobject_cast<ProfileListButton *>(main.tabs->cornerWidget(Qt::TopLeftCorner));
    QVERIFY(corner);
    QVERIFY(corner->isVisible());
    QVERIFY(corner->focusPolicy() & Qt::TabFocus);
    // What Tab reaches next: the following widget in the chain that takes the focus itself.
    const auto next = [](QWidget *from) {
        QWidget *widget = from->nextInFocusChain();
        while (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisible()
               || widget->focusProxy()) {
            widget = widget->nextInFocusChain();
        }
        return widget;
    };
    QCOMPARE(next(main.tabs->tabBar()), corner);
    QCOMPARE(next(corner), main.tabs->cornerWidget(Qt::TopRightCorner));
}

QTEST_MAIN(TestProfileListButton)
#include "tst_profilelistbutton.moc"
