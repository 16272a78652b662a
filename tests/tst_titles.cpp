#include "editabletabwidget.h"
#include "mainwindow.h"
#include "profilestore.h"
#include "titletabbar.h"

#include <QAccessible>
#include <QFile>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLineEdit>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QWindow>

#include <memory>

namespace {

// The text the tab bar shows for a tab, as it tells assistive technology: with the mnemonic
// marks taken out, as they are when drawn.
QString shownText(QTabBar *bar, int index)
{
    QAccessibleInterface *tabBar = QAccessible::queryAccessibleInterface(bar);
    return tabBar && tabBar->child(index) ? tabBar->child(index)->text(QAccessible::Name)
                                          : QString();
}

// The tool tip as the user reads it: markup is shown rendered, anything else as it is.
QString shownToolTip(const QString &toolTip)
{
    if (!Qt::mightBeRichText(toolTip)) {
        return toolTip;
    }
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}

const QString longTitle = QStringLiteral("Grandmother's ninetieth birthday & the whole family's "
                                         "reunion at the lake house, summer of 2026");

const QChar ellipsis(0x2026);

// A title as a tab's text holds it, its every "&" doubled so that it shows as itself.
QString tabTextOf(QString title)
{
    return title.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// A tab bar whose sizes and style options a test can read.
template<class Bar>
class OpenBar : public Bar
{
public:
    using Bar::initStyleOption;
    using Bar::tabSizeHint;
};

// The text the tab bar paints for a tab, from its own style option.
QString drawnText(QTabBar *bar, int index)
{
    return static_cast<TitleTabBar *>(bar)->drawnText(index);
}

// Whether the whole tab lies in the part of the tab bar that its scroll buttons leave free.
bool inView(QTabBar *bar, int index)
{
    QRect free = bar->rect();
    for (const QToolButton *button : bar->findChildren<QToolButton *>()) {
        if (button->isVisible()) {
            const QRect covered = button->geometry();
            if (covered.left() > free.center().x()) {
                free.setRight(qMin(free.right(), covered.left() - 1));
            } else {
                free.setLeft(qMax(free.left(), covered.right() + 1));
            }
        }
    }
    return free.contains(bar->tabRect(index));
}

} // namespace

// Profile titles through the main window: typed into the rename editor, shown in the tab bar,
// opened again for renaming, saved and restored by a restart, always exactly as typed.
class TestTitles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void asTyped_data();
    void asTyped();
    void earlierFileReadsBack();
    void longTitleElidedInTheMiddle();
    void shortTitlesDrawnWhole_data();
    void shortTitlesDrawnWhole();
    void longTitlesKeepTheirEnds_data();
    void longTitlesKeepTheirEnds();
    void longTitlesDrawnAsTheToolkitDraws_data();
    void longTitlesDrawnAsTheToolkitDraws();
    void currentTabStaysInView();

private:
    std::unique_ptr<MainWindow> showWindow();
    std::unique_ptr<MainWindow> showProfiles(const QStringList &titles, int current);
    void rename(EditableTabWidget *tabs, int index, const QString &title);

    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    QString fileName;
};

void TestTitles::init()
{
    QVERIFY(dir.isValid());
    fileName = dir.filePath(QString::fromLatin1(QTest::currentTestFunction())
                            + QString::number(qHash(QString::fromUtf8(QTest::currentDataTag())))
                            + QStringLiteral(".ini"));
    settings = std::make_unique<QSettings>(fileName, QSettings::IniFormat);
}

std::unique_ptr<MainWindow> TestTitles::showWindow()
{
    auto window = std::make_unique<MainWindow>(settings.get());
    window->show();
    window->activateWindow();
    [&] {
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }();
    return window;
}

std::unique_ptr<MainWindow> TestTitles::showProfiles(const QStringList &titles, int current)
{
    settings->setValue(QStringLiteral("main/tab_count"), titles.size());
    settings->setValue(QStringLiteral("main/current_tab"), current);
    for (int i = 0; i < titles.size(); ++i) {
        settings->setValue(QStringLiteral("tab_%1/name").arg(i), titles.at(i));
    }
    return showWindow();
}

void TestTitles::rename(EditableTabWidget *tabs, int index, const QString &title)
{
    QTabBar *bar = tabs->tabBar();
    QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    auto *editor = tabs->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(editor && editor->isVisible());
    QTest::keyClicks(editor, title);
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(!editor->isVisible());
}

void TestTitles::asTyped_data()
{
    QTest::addColumn<QString>("title");

    QTest::newRow("ampersand between words") << QStringLiteral("Tom & Jerry");
    QTest::newRow("ampersand before a letter") << QStringLiteral("Tom &Jerry");
    QTest::newRow("doubled ampersand") << QStringLiteral("Salt && Pepper");
    QTest::newRow("ampersand alone") << QStringLiteral("&");
    QTest::newRow("trailing ampersand") << QStringLiteral("R&");
    QTest::newRow("markup") << QStringLiteral("<b>x</b>");
    QTest::newRow("long") << longTitle;
    QTest::newRow("as long as a title may be, with ampersands")
            << QStringLiteral("Tom & Jerry, &Spike, ")
                       .repeated(20)
                       .left(ProfileStore::MaxTitleLength);
}

void TestTitles::asTyped()
{
    QFETCH(QString, title);

    {
        const auto window = showWindow();
        EditableTabWidget *tabs = window->tabs;
        QTabBar *bar = tabs->tabBar();
        // A second tab, current, so that a mnemonic of the first would be seen switching to it.
        qobject_cast<QToolButton *>(tabs->cornerWidget())->click();
        QCOMPARE(tabs->currentIndex(), 1);
        rename(tabs, 0, title);
        QCOMPARE(tabs->tabTitle(0), title);
        QCOMPARE(shownText(bar, 0), title);
        QCOMPARE(shownToolTip(bar->tabToolTip(0)), title);
        QVERIFY(QKeySequence::mnemonic(bar->tabText(0)).isEmpty());

        tabs->setCurrentIndex(1);
        for (qsizetype at = title.indexOf(QLatin1Char('&')); at >= 0 && at + 1 < title.size();
             at = title.indexOf(QLatin1Char('&'), at + 1)) {
            const QChar next = title.at(at + 1);
            if (next.isLetter()) {
                QTest::keyClick(window.get(), next.toLower().toLatin1(), Qt::AltModifier);
            }
        }
        QCOMPARE(tabs->currentIndex(), 1);

        // Opened again, the editor holds the title as typed; Escape commits it unchanged.
        QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        auto *editor = tabs->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(editor->text(), title);
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(tabs->tabTitle(0), title);
    }
    settings->sync();
    QCOMPARE(QSettings(fileName, QSettings::IniFormat).value("tab_0/name").toString(), title);

    const auto restarted = showWindow();
    QCOMPARE(restarted->tabs->count(), 2);
    QCOMPARE(restarted->tabs->tabTitle(0), title);
    QCOMPARE(shownText(restarted->tabs->tabBar(), 0), title);
    QCOMPARE(shownToolTip(restarted->tabs->tabBar()->tabToolTip(0)), title);
}

// A file written before titles were kept apart from the tab bar's mnemonics holds the same
// titles, as typed; they come back as they were typed.
void TestTitles::earlierFileReadsBack()
{
    {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[main]\ntab_count=3\n"
                   "[tab_0]\nname=Tom & Jerry\n"
                   "[tab_1]\nname=Salt && Pepper\n"
                   "[tab_2]\nname=<b>x</b>\n");
    }
    settings = std::make_unique<QSettings>(fileName, QSettings::IniFormat);
    const QStringList titles = {QStringLiteral("Tom & Jerry"), QStringLiteral("Salt && Pepper"),
                                QStringLiteral("<b>x</b>")};
    {
        const auto window = showWindow();
        QCOMPARE(window->tabs->count(), titles.size());
        for (int i = 0; i < titles.size(); ++i) {
            QCOMPARE(window->tabs->tabTitle(i), titles.at(i));
            QCOMPARE(shownText(window->tabs->tabBar(), i), titles.at(i));
        }
    }
    settings->sync();
    QSettings saved(fileName, QSettings::IniFormat);
    for (int i = 0; i < titles.size(); ++i) {
        QCOMPARE(saved.value(QStringLiteral("tab_%1/name").arg(i)).toString(), titles.at(i));
    }
}

void TestTitles::longTitleElidedInTheMiddle()
{
    const auto window = showWindow();
    EditableTabWidget *tabs = window->tabs;
    QTabBar *bar = tabs->tabBar();
    rename(tabs, 0, longTitle);
    QTRY_VERIFY(bar->tabRect(0).width() < QFontMetrics(bar->font()).horizontalAdvance(longTitle));
    QCOMPARE(tabs->elideMode(), Qt::ElideMiddle);
    // The whole tab stays in view, the "New" button beside it.
    QVERIFY(bar->geometry().right() <= tabs->cornerWidget()->geometry().left());
    QCOMPARE(bar->tabToolTip(0), longTitle);
}

void TestTitles::shortTitlesDrawnWhole_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("current");

    const QStringList family = {QStringLiteral("Mum"),          QStringLiteral("Dad"),
                                QStringLiteral("Grandma Rosa"), QStringLiteral("Our wedding"),
                                QStringLiteral("Lucía"),        QStringLiteral("Pablo")};
    QTest::newRow("six everyday titles") << family << 0;
    QTest::newRow("six, the last current") << family << 5;
    QStringList thirty;
    for (int i = 0; i < 30; ++i) {
        thirty.append(family.at(i % family.size()) + QStringLiteral(" %1").arg(i + 1));
    }
    QTest::newRow("thirty, one in the middle current") << thirty << 17;
    QTest::newRow("twenty characters with wide letters")
            << QStringList {QStringLiteral("WWWWWWWWWWWWWWWWWWWW"), QStringLiteral("Tom && Jerry"),
                            QStringLiteral("Mum")}
            << 0;
}

// At the first-start size every title of up to twenty characters is drawn whole, the tab bar
// scrolling to show them, and the current tab is in view.
void TestTitles::shortTitlesDrawnWhole()
{
    QFETCH(QStringList, titles);
    QFETCH(int, current);

    const auto window = showProfiles(titles, current);
    QCOMPARE(window->size(), QSize(477, 394));
    QTabBar *bar = window->tabs->tabBar();
    QCOMPARE(bar->currentIndex(), current);
    for (int i = 0; i < titles.size(); ++i) {
        QCOMPARE(drawnText(bar, i), bar->tabText(i));
        QCOMPARE(shownText(bar, i), titles.at(i));
    }
    QVERIFY(inView(bar, current));
}

void TestTitles::longTitlesKeepTheirEnds_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<bool>("elided");

    // At the first-start width the bar lacks room for the longest; a wider window has it.
    QTest::newRow("words") << longTitle << 0 << true;
    QTest::newRow("words, a window wide enough") << longTitle << 1200 << false;
    QTest::newRow("twenty-one characters") << QStringLiteral("Twenty-one characters") << 0 << false;
    QTest::newRow("wide letters") << QString(40, QLatin1Char('W')) << 0 << true;
    QTest::newRow("narrow letters") << QString(40, QLatin1Char('i')) << 0 << false;
    QTest::newRow("ampersands") << QStringLiteral("Tom & Jerry & Spike & Tyke & Butch & Nibbles")
                                << 0 << true;
    QTest::newRow("as long as a title may be")
            << QString(ProfileStore::MaxTitleLength, QLatin1Char('x')) << 0 << true;
    QTest::newRow("as long as a title may be, ampersands")
            << QStringLiteral("Tom & Jerry & ").repeated(30).left(ProfileStore::MaxTitleLength) << 0
            << true;
    QTest::newRow("as long as a title may be, narrow letters, a window wide enough")
            << QString(ProfileStore::MaxTitleLength, QLatin1Char('i')) << 0 << false;
}

void TestTitles::longTitlesDrawnAsTheToolkitDraws_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<Qt::TextElideMode>("mode");

    const qsizetype length = ProfileStore::MaxTitleLength;
    const QList<std::pair<QString, QString>> titles = {
            {QStringLiteral("words"),
             QStringLiteral("The long weekend in Lisbon, 1984; ").repeated(10).left(length)},
            {QStringLiteral("ampersands"), QStringLiteral("Tom & Jerry &Spike && ").repeated(14)},
            {QStringLiteral("kerning pairs"),
             QStringLiteral("AVAWATAYToTyVaWaYo.LT'").repeated(14)},
            {QStringLiteral("accents"),
             QStringLiteral("Cumpleaños de María, Íñigo y Begoña. ").repeated(9).left(length)},
            {QStringLiteral("combining marks"),
             QStringLiteral("Cumplean\u0303os de Mari\u0301a. ").repeated(10).left(length)},
            {QStringLiteral("right to left among left to right"),
             QStringLiteral("Boda \u05d3\u05d5\u05d3 y Ana (2026) ").repeated(12).left(length)},
            {QStringLiteral("surrogate pairs"),
             QStringLiteral("Fiesta \U0001f389 de Ana ").repeated(16).left(length)},
            {QStringLiteral("tab characters"), QStringLiteral("Ana\tBob\tCarla ").repeated(24)},
            {QStringLiteral("spaces at the end"),
             QStringLiteral("The long weekend in Lisbon ").repeated(11) + QStringLiteral("   ")},
    };
    for (const auto &[name, title] : titles) {
        QTest::newRow(qPrintable(name + QStringLiteral(", in the middle")))
                << title << Qt::ElideMiddle;
        QTest::newRow(qPrintable(name + QStringLiteral(", at the end"))) << title << Qt::ElideRight;
        QTest::newRow(qPrintable(name + QStringLiteral(", at the start")))
                << title << Qt::ElideLeft;
    }
}

// The tab bar keeps a long title beside the toolkit's tab and elides it from its ends; at every
// width, the tab asks for the size the toolkit asks for the whole title, and draws what the
// toolkit draws of it in the text room it has.
void TestTitles::longTitlesDrawnAsTheToolkitDraws()
{
    QFETCH(QString, title);
    QFETCH(Qt::TextElideMode, mode);

    const QString text = tabTextOf(title);
    QVERIFY(text.size() > TitleTabBar::ToolkitTextLength);
    OpenBar<TitleTabBar> bar;
    bar.setElideMode(mode);
    bar.addTab(QString());
    bar.setWholeText(0, text);
    OpenBar<QTabBar> plain;
    plain.addTab(text);
    QCOMPARE(bar.wholeText(0), text);
    QCOMPARE(bar.tabSizeHint(0), plain.tabSizeHint(0));
    bar.show();
    const QFontMetrics metrics = bar.fontMetrics();
    bool elided = false;
    bool whole = false;
    // Every seventh width, and each width around the one at which the whole title just fits.
    const int fits = plain.tabSizeHint(0).width();
    QList<int> widths;
    for (int width = 40; width < fits + 40; width += 7) {
        widths.append(width);
    }
    for (int width = fits - 4; width <= fits + 4; ++width) {
        widths.append(width);
    }
    for (int width : widths) {
        bar.resize(width, bar.sizeHint().height());
        QStyleOptionTab option;
        bar.initStyleOption(&option, 0);
        QStyleOptionTab asWhole = option;
        asWhole.text = text;
        const int room
                = bar.style()->subElementRect(QStyle::SE_TabBarTabText, &asWhole, &bar).width();
        QCOMPARE(option.text, metrics.elidedText(text, mode, room, Qt::TextShowMnemonic));
        elided = elided || option.text != text;
        whole = whole || option.text == text;
    }
    QVERIFY(elided);
    // The toolkit sizes a tab for tab characters wider than it finds them when eliding.
    QVERIFY(whole || title.contains(QLatin1Char('\t')));
}

// A longer title is drawn whole where the bar has room for it. Where it lacks room, the title
// is elided in the middle, keeping at least twelve of its characters from its two ends, however
// wide its letters are; the tool tip holds it whole.
void TestTitles::longTitlesKeepTheirEnds()
{
    QFETCH(QString, title);
    QFETCH(int, windowWidth);
    QFETCH(bool, elided);

    const auto window = showProfiles({QStringLiteral("Mum"), title, QStringLiteral("Dad")}, 1);
    QTabBar *bar = window->tabs->tabBar();
    if (windowWidth > 0) {
        window->resize(windowWidth, window->height());
        QTRY_COMPARE(window->width(), windowWidth);
    }
    // Whether the bar has room depends on the fonts, which differ between platforms: measured,
    // a row that wants room gets a window widened by what the bar lacks.
    const int lacking = bar->sizeHint().width() - bar->width();
    if (!elided) {
        if (lacking > 0) {
            window->resize(window->width() + lacking, window->height());
            QTRY_VERIFY(bar->width() >= bar->sizeHint().width());
        }
        QTRY_COMPARE(drawnText(bar, 1), tabTextOf(title));
        QVERIFY(inView(bar, 1));
        QCOMPARE(drawnText(bar, 0), QStringLiteral("Mum"));
        QCOMPARE(drawnText(bar, 2), QStringLiteral("Dad"));
        return;
    }
    QVERIFY(lacking > 0);
    const QString drawn = drawnText(bar, 1).replace(QLatin1String("&&"), QLatin1String("&"));
    // The ellipsis character, or three full stops with a font that has none.
    qsizetype at = drawn.indexOf(ellipsis);
    const qsizetype marks = at == -1 ? 3 : 1;
    if (at == -1) {
        at = drawn.indexOf(QLatin1String("..."));
    }
    QVERIFY2(at > 0, qPrintable(drawn));
    const QString left = drawn.left(at);
    const QString right = drawn.mid(at + marks);
    QVERIFY2(title.startsWith(left) && title.endsWith(right), qPrintable(drawn));
    QVERIFY2(left.size() + right.size() >= 12, qPrintable(drawn));
    QVERIFY2(qAbs(left.size() - right.size()) <= 1, qPrintable(drawn));
    QCOMPARE(shownToolTip(bar->tabToolTip(1)), title);
    QVERIFY(inView(bar, 1));
    // The tabs beside it are drawn whole.
    QCOMPARE(drawnText(bar, 0), QStringLiteral("Mum"));
    QCOMPARE(drawnText(bar, 2), QStringLiteral("Dad"));
}

// The current tab stays in view when its title grows and when the window narrows.
void TestTitles::currentTabStaysInView()
{
    QStringList titles;
    for (int i = 0; i < 12; ++i) {
        titles.append(QStringLiteral("Profile %1").arg(i + 1));
    }
    const auto window = showProfiles(titles, 11);
    EditableTabWidget *tabs = window->tabs;
    QTabBar *bar = tabs->tabBar();
    QVERIFY(inView(bar, 11));

    rename(tabs, 11, QStringLiteral("A much longer title"));
    QTRY_VERIFY(inView(bar, 11));
    QCOMPARE(drawnText(bar, 11), QStringLiteral("A much longer title"));

    tabs->setCurrentIndex(6);
    const int wide = bar->width();
    window->resize(window->minimumSizeHint().width(), window->height());
    QTRY_VERIFY(bar->width() < wide);
    QVERIFY(inView(bar, 6));
    QCOMPARE(drawnText(bar, 6), QStringLiteral("Profile 7"));
}

QTEST_MAIN(TestTitles)
#include "tst_titles.moc"
