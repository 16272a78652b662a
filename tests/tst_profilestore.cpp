/*
 * Checks that profiles, window placement and the current tab survive in an INI file, and that
 * damaged values fall back to usable ones. A test writes the file by hand, or lets a MainWindow or
 * a ProfileStore write it, and then looks at the result through a fresh QSettings object or a
 * fresh window. The window saves when it is destroyed, and the QSettings object writes out what is
 * pending when it goes in turn, so writers sit in a block of their own that ends before the file
 * is read. Within such a block the settings object comes first, as the window uses it to the last.
 * Tests that use the store alone see values as they are loaded, before the window adapts them to
 * the screens and tabs.
 */
#include "dateedit.h"
#include "mainwindow.h"
#include "profileid.h"
#include "profilestore.h"
#include "tavrinwidget.h"
#include "testhelpers.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// What the main window keeps in its settings file between runs, read and written through a
// QSettings object on a file of each test's own.
class TestProfileStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void firstStartWritesOneProfile();
    void profilesSurviveARestart();
    void savingFewerTabsKeepsTheOldGroups();
    void tabCount_data();
    void tabCount();
    void valuesThatDoNotConvert();
    void qt4File_data();
    void qt4File();
    // QTest finds the rows of a test by its name with "_data" added, so sharing a table needs a
    // slot of that name that fills it. Both readings of the Qt 4 file thus run with both line
    // ends.
    void qt4FileThroughTheStore_data() { qt4File_data(); }
    void qt4FileThroughTheStore();
    void storeRoundTrip();
    void storeGivesIdentifiers_data();
    void storeGivesIdentifiers();
    void windowKeepsIdentifiers();
    void storeKeepsAnUnknownPosition();
    void storeDatesAreTheEditors();
    void storeReportsAFileItCannotUse();
    void storeReportsAFileItCannotRead();
    void size_data();
    void size();
    void position_data();
    void position();
    void positionOnTwoScreens_data();
    void positionOnTwoScreens();
    void currentTab_data();
    void currentTab();
    void maximized_data();
    void maximized();
    void closingMaximizedKeepsTheNormalGeometry();

private:
    // Lives as long as the test object, so files of earlier tests and rows stay in it until the
    // run ends; only their distinct names keep them apart.
    QTemporaryDir dir;
    // Set by init() before each test function and each data row; a value from one row does not
    // carry over to the next.
    QString fileName;
};

namespace {

// QSettings ends the lines of the files it writes as the platform does.
#ifdef Q_OS_WIN
const QByteArray eol = QByteArrayLiteral("\r\n");
#else
const QByteArray eol = QByteArrayLiteral("\n");
#endif

// An empty report is how the tests recognise a page whose initial date was never set or could not
// be used; a page with a real date has text here. The index must be that of an existing tab.
bool paneIsEmpty(const MainWindow &window, int index)
{
    return page(window, index)->output->toPlainText().isEmpty();
}

// Three profiles, A (15 March 1980), B (29 February 2000) and C (4 June 2011), and a counter
// of seven, beneath the lines of the "main" group that a test supplies.
QByteArray threeProfiles(const QByteArray &mainLines)
{
    // The supplied lines go straight before profile_count, so they must be empty or end in a line
    // break: "tab_count=3" without one would run into the next key and spoil both.
    return "[main]\n" + mainLines
           + "profile_count=7\n"
             "[tab_0]\nname=A\ninitial_date=@Variant(\\0\\0\\0\\xe\\0%L\\x1a)\n"
             "[tab_1]\nname=B\ninitial_date=@Variant(\\0\\0\\0\\xe\\0%h\\x94)\n"
             "[tab_2]\nname=C\ninitial_date=@Variant(\\0\\0\\0\\xe\\0%x\\xa5)\n";
}

// The lines of a file as Tavrin's releases on Qt 4 wrote it, put together by hand after that
// version's rules: dates as QDataStream (Qt_4_0) data, one byte after another, of the type number
// 14 and the Julian day in 32 bits; every character outside ASCII as a "\x" escape of its code, and
// a hex digit right after such an escape escaped as well; quotes around values with a comma or an
// equals sign; keys in alphabetical order; CRLF line ends on Windows.
QByteArrayList qt4Lines()
{
    // The raw strings need the extra "*" in their delimiter because a quoted date ends in a
    // parenthesis and a quote, which would close a plain raw string early. The lines carry no line
    // ends, so that the tests can join them with either kind.
    return {
            R"*([main])*",
            R"*(position=@Point(-8 -30))*",
            R"*(profile_count=9)*",
            R"*(size=@Size(520 430))*",
            R"*(tab_count=3)*",
            R"*()*",
            R"*([tab_0])*",
            R"*(end_date=@Variant(\0\0\0\xe\0%x\xa5))*",
            R"*(initial_date=@Variant(\0\0\0\xe\0%L\x1a))*",
            R"*(name=Cumplea\xf1os de Mar\xed\x61)*",
            R"*()*",
            R"*([tab_1])*",
            R"*(end_date=@Variant(\0\0\0\xe\0%\x8dR))*",
            R"*(initial_date=@Variant(\0\0\0\xe\0%h\x94))*",
            R"*(name="Boda de Bego\xf1\x61, \xcd\xf1igo")*",
            R"*()*",
            R"*([tab_2])*",
            R"*(end_date=@Variant(\0\0\0\xe\0%hX))*",
            R"*(initial_date="@Variant(\0\0\0\xe\0%=\x8c)")*",
            R"*(name=Precio \x20ac\x31\x30)*",
    };
}

// The date a page starts with and keeps when the file gives it no usable one. A profile with this
// date counts as not set: its report stays empty.
const QDate epoch(1970, 1, 1);

} // namespace

// QTest calls it before every test function and, where there is a table, before every row. The
// name joins function and row, as in "size_zero width.ini"; without a table the tag is null and
// adds nothing, as in "storeRoundTrip_.ini". A new row therefore needs a tag of its own that is
// also valid in a file name.
void TestProfileStore::init()
{
    QVERIFY(dir.isValid());
    fileName
            = dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('_')
                           + QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".ini"));
}

void TestProfileStore::firstStartWritesOneProfile()
{
    {
        // The settings object outlives the window by one block, so that its state can be looked at
        // after the window has saved through it.
        QSettings settings(fileName, QSettings::IniFormat);
        {
            MainWindow window(&settings);
            QCOMPARE(settings.group(), QString());
            // Opening a window on a missing file stores nothing; the keys checked below come from
            // its destruction.
            QVERIFY(settings.allKeys().isEmpty());
        }
        // An open beginGroup() would put every later key under the wrong prefix, so loading and
        // saving must both end with the group they opened closed again.
        QCOMPARE(settings.group(), QString());
    }

    QSettings file(fileName, QSettings::IniFormat);
    // Exactly one numbered group stands beside "main": with no profiles stored, the window starts
    // with one new profile and saves it like any other.
    QCOMPARE(file.childGroups(), QStringList({"main", "tab_0"}));
    QCOMPARE(file.value("main/tab_count").toInt(), 1);
    QCOMPARE(file.value("main/profile_count").toInt(), 1);
    QCOMPARE(file.value("main/size").toSize(), QSize(477, 394));
    QCOMPARE(file.value("main/position").toPoint(), QPoint(0, 0));
    QCOMPARE(file.value("tab_0/name").toString(), QStringLiteral("New profile"));
    QCOMPARE(file.value("tab_0/initial_date").toDate(), epoch);
    // The end date is written although a later start does not take it back:
    // profilesSurviveARestart() stores dates in 2030 and finds today's in the pages.
    QCOMPARE(file.value("tab_0/end_date").toDate(), QDate::currentDate());
}

void TestProfileStore::profilesSurviveARestart()
{
    const QString birthday = QStringLiteral("Cumpleaños de María");
    {
        QSettings settings(fileName, QSettings::IniFormat);
        MainWindow window(&settings);
        // The corner widget on the right is the New button; clicking it twice beside the profile
        // of a first start makes three tabs.
        auto *newButton
                = qobject_cast<QToolButton *>(window.tabs->cornerWidget(Qt::TopRightCorner));
        QVERIFY(newButton);
        newButton->click();
        newButton->click();
        QCOMPARE(window.tabs->count(), 3);
        window.tabs->setTabText(0, birthday);
        window.tabs->setTabText(1, QStringLiteral("Nuevo perfil"));
        window.tabs->setTabText(2, QStringLiteral("Wedding"));
        page(window, 0)->setInitialDate(QDate(1980, 3, 15));
        page(window, 1)->setInitialDate(QDate(2000, 2, 29));
        page(window, 2)->setInitialDate(QDate(2011, 6, 4));
        for (int i = 0; i < 3; ++i) {
            // Each page gets a different end date, 1, 2 and 3 January 2030, so that the file shows
            // which page went into which group after the move below.
            page(window, i)->setEndDate(QDate(2030, 1, 1 + i));
        }
        // Dragging the first tab to the end.
        window.tabs->tabBar()->moveTab(0, 2);
        // Set after the move, so that index 1 means the order as it will be saved: "Nuevo perfil",
        // "Wedding", birthday. The wedding is current.
        window.tabs->setCurrentIndex(1);
        window.move(40, 30);
        window.resize(600, 500);
    }

    // Read as bytes, because QSettings would decode both the title and the date and so hide the
    // form they have on disk. The title must stand there as plain UTF-8, without escapes.
    const QByteArray text = readFile(fileName);
    QVERIFY(text.contains("name=" + birthday.toUtf8() + eol));
    // The form Tavrin's Qt 4 releases wrote too: type 14 and a 32-bit Julian day.
    QVERIFY(text.contains("initial_date=@Variant(\\0\\0\\0\\xe\\0%L\\x1a)" + eol));
    {
        QSettings file(fileName, QSettings::IniFormat);
        // Groups are numbered by the order of the tabs at saving, not by the order in which they
        // were made: the first page, ending on 1 January, was moved to the end and so lands in
        // tab_2.
        QCOMPARE(file.value("tab_2/end_date").toDate(), QDate(2030, 1, 1));
    }

    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    QCOMPARE(settings.group(), QString());
    QCOMPARE(window.tabs->count(), 3);
    QCOMPARE(window.tabs->currentIndex(), 1);
    // The count equals the number of profiles made so far, one at the first start and two by the
    // button; restoring three tabs adds nothing to it.
    QCOMPARE(window.profileCount(), 3);
    QCOMPARE(window.pos(), QPoint(40, 30));
    QCOMPARE(window.size(), QSize(600, 500));
    const QStringList titles
            = {QStringLiteral("Nuevo perfil"), QStringLiteral("Wedding"), birthday};
    const QList<QDate> dates = {QDate(2000, 2, 29), QDate(2011, 6, 4), QDate(1980, 3, 15)};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(window.tabs->tabText(i), titles.at(i));
        QCOMPARE(page(window, i)->initialDate(), dates.at(i));
        // The stored 2030 dates are not restored: a page starts with today as its end date.
        QCOMPARE(page(window, i)->endDate(), QDate::currentDate());
        QVERIFY(!paneIsEmpty(window, i));
    }
}

void TestProfileStore::savingFewerTabsKeepsTheOldGroups()
{
    QByteArray text = "[main]\ntab_count=5\nprofile_count=5\n";
    for (int i = 0; i < 5; ++i) {
        text += QStringLiteral("[tab_%1]\nname=old %1\n").arg(i).toLatin1();
    }
    writeFile(fileName, text);
    {
        QSettings settings(fileName, QSettings::IniFormat);
        MainWindow window(&settings);
        QCOMPARE(window.tabs->count(), 5);
        // Closed from the last to the first, since closing a tab shifts those after it: going up
        // from 2, the second signal would name the wrong tab and the third none at all.
        for (int i = 4; i >= 2; --i) {
            emit window.tabs->tabCloseRequested(i);
        }
        window.tabs->setTabText(1, QStringLiteral("new 1"));
    }

    {
        QSettings file(fileName, QSettings::IniFormat);
        QCOMPARE(file.value("main/tab_count").toInt(), 2);
        QCOMPARE(file.value("tab_0/name").toString(), QStringLiteral("old 0"));
        QCOMPARE(file.value("tab_1/name").toString(), QStringLiteral("new 1"));
        // The hand-written groups have no end_date, so its presence marks a group that the save
        // wrote, and its absence in tab_2 to tab_4 below shows that those were left untouched.
        QVERIFY(file.contains("tab_1/end_date"));
        for (int i = 2; i < 5; ++i) {
            QCOMPARE(file.value(QStringLiteral("tab_%1/name").arg(i)).toString(),
                     QStringLiteral("old %1").arg(i));
            QVERIFY(!file.contains(QStringLiteral("tab_%1/end_date").arg(i)));
        }
    }

    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    // The groups left over from the five tabs do no harm, because tab_count alone decides how many
    // are read.
    QCOMPARE(window.tabs->count(), 2);
    QCOMPARE(window.tabs->tabText(1), QStringLiteral("new 1"));
}

void TestProfileStore::tabCount_data()
{
    // The "tabs" column is the number of profiles restored, not of tabs shown: 0 stands for a
    // count that gives none, where the window opens with a new profile instead.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("tabs");

    QTest::newRow("as many as the groups") << QByteArray("tab_count=3\n") << 3;
    QTest::newRow("fewer than the groups") << QByteArray("tab_count=2\n") << 2;
    QTest::newRow("more than the groups") << QByteArray("tab_count=5\n") << 5;
    QTest::newRow("missing") << QByteArray() << 0;
    QTest::newRow("zero") << QByteArray("tab_count=0\n") << 0;
    QTest::newRow("negative") << QByteArray("tab_count=-2\n") << 0;
    QTest::newRow("not a number") << QByteArray("tab_count=three\n") << 0;
    // A fraction is not rounded or cut to 2; the text does not convert to an int as a whole, and
    // so counts as 0.
    QTest::newRow("a fraction") << QByteArray("tab_count=2.5\n") << 0;
    // The limit itself is still allowed, while the row after it, the largest int, is cut down to
    // it. Without the limit, one damaged number would make the window try to open two thousand
    // million tabs.
    QTest::newRow("at the limit")
            << QStringLiteral("tab_count=%1\n").arg(MainWindow::MaxRestoredProfiles).toLatin1()
            << MainWindow::MaxRestoredProfiles;
    QTest::newRow("huge") << QByteArray("tab_count=2147483647\n")
                          << MainWindow::MaxRestoredProfiles;
}

void TestProfileStore::tabCount()
{
    QFETCH(QByteArray, line);
    QFETCH(int, tabs);
    writeFile(fileName, threeProfiles(line));

    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    QCOMPARE(settings.group(), QString());
    if (tabs == 0) {
        QCOMPARE(window.tabs->count(), 1);
        QCOMPARE(window.tabs->tabText(0), QStringLiteral("New profile"));
        // The new profile is counted on top of the stored counter, 7 + 1 = 8. Where profiles are
        // restored, as below, the counter stays at 7 whatever the number of tabs.
        QCOMPARE(window.profileCount(), 8);
        return;
    }
    QCOMPARE(window.tabs->count(), tabs);
    QCOMPARE(window.tabs->currentIndex(), 0);
    QCOMPARE(window.profileCount(), 7);
    QCOMPARE(window.tabs->tabText(0), QStringLiteral("A"));
    QCOMPARE(page(window, 0)->initialDate(), QDate(1980, 3, 15));
    QVERIFY(!paneIsEmpty(window, 0));
    QCOMPARE(window.tabs->tabText(1), QStringLiteral("B"));
    // The file has groups 0 to 2 only. With tab_count=5, tabs 3 and 4 still open, with an empty
    // title, the starting date and no report; with 2 or 3 the loop has nothing to check.
    for (int i = 3; i < tabs; ++i) {
        QCOMPARE(window.tabs->tabText(i), QString());
        QCOMPARE(page(window, i)->initialDate(), epoch);
        QVERIFY(paneIsEmpty(window, i));
    }
}

void TestProfileStore::valuesThatDoNotConvert()
{
    // Each value is either text where another type is due, or a well-formed variant of the wrong
    // type. Both must end in the default of the type wanted, without stopping the load.
    writeFile(fileName, "[main]\ntab_count=2\nposition=here\nsize=big\nprofile_count=many\n"
                        "[tab_0]\nname=@Point(1 2)\ninitial_date=yesterday\n"
                        "[tab_1]\nname=@Invalid()\ninitial_date=@Size(3 4)\n");

    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    QCOMPARE(window.pos(), QPoint(0, 0));
    // WA_Moved shows that the origin was applied as a position: a key that is present but
    // unreadable converts to (0, 0), unlike a place off every screen, which leaves the attribute
    // unset (see position()).
    QVERIFY(window.testAttribute(Qt::WA_Moved));
    QCOMPARE(window.size(), QSize(477, 394));
    // The unreadable counter reads as 0, and the two tabs restored from the file do not raise it.
    QCOMPARE(window.profileCount(), 0);
    QCOMPARE(window.tabs->count(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(window.tabs->tabText(i), QString());
        // The date editor ignores the invalid date, so the page keeps its own.
        QCOMPARE(page(window, i)->initialDate(), epoch);
        QVERIFY(paneIsEmpty(window, i));
    }
}

// Either line end, as a file may have been carried from one system to the other.
void TestProfileStore::qt4File_data()
{
    QTest::addColumn<QByteArray>("eol");
    QTest::newRow("Windows line ends") << QByteArray("\r\n");
    QTest::newRow("Unix line ends") << QByteArray("\n");
}

void TestProfileStore::qt4File()
{
    // Hides the constant of the same name on purpose of the table: here the line end comes from
    // the row, not from the platform the test runs on.
    QFETCH(QByteArray, eol);
    writeFile(fileName, qt4Lines().join(eol) + eol);

    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    QCOMPARE(settings.status(), QSettings::NoError);
    // The title bar is brought down onto the screen.
    QCOMPARE(window.pos(), QPoint(-8, 0));
    QCOMPARE(window.tabs->currentIndex(), 0);
    QCOMPARE(window.size(), QSize(520, 430));
    QCOMPARE(window.profileCount(), 9);
    QCOMPARE(window.tabs->count(), 3);
    QCOMPARE(window.tabs->tabText(0), QStringLiteral("Cumpleaños de María"));
    QCOMPARE(window.tabs->tabText(1), QStringLiteral("Boda de Begoña, Íñigo"));
    QCOMPARE(window.tabs->tabText(2), QStringLiteral("Precio €10"));
    QCOMPARE(page(window, 0)->initialDate(), QDate(1980, 3, 15));
    QCOMPARE(page(window, 1)->initialDate(), QDate(2000, 2, 29));
    QCOMPARE(page(window, 2)->initialDate(), epoch);
    // The third profile was stored with the starting date, so it has a title but no report, like
    // one whose date was never set.
    QVERIFY(paneIsEmpty(window, 2));
    // The stored end dates are readable, so the pages show today below by rule and not because the
    // old form failed to convert. The window is still open here and has not yet saved over them.
    QCOMPARE(settings.value("tab_0/end_date").toDate(), QDate(2011, 6, 4));
    QCOMPARE(settings.value("tab_1/end_date").toDate(), QDate(2025, 11, 30));
    QCOMPARE(settings.value("tab_2/end_date").toDate(), QDate(1999, 12, 31));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(page(window, i)->endDate(), QDate::currentDate());
    }
}

// The same file read by the store alone: the values as stored, before the window fits its
// place to the screens.
void TestProfileStore::qt4FileThroughTheStore()
{
    QFETCH(QByteArray, eol);
    writeFile(fileName, qt4Lines().join(eol) + eol);

    QSettings settings(fileName, QSettings::IniFormat);
    // The position comes back as the file has it, (-8, -30), whereas qt4File() sees (-8, 0):
    // fitting to the screens is the window's part. The end dates come back null, as the store does
    // not load them.
    const ProfileStore::Contents contents = ProfileStore(settings).load();
    QCOMPARE(settings.status(), QSettings::NoError);
    QCOMPARE(settings.group(), QString());
    QCOMPARE(contents.placement.position, std::optional<QPoint>(QPoint(-8, -30)));
    QCOMPARE(contents.placement.size, QSize(520, 430));
    QCOMPARE(contents.placement.maximized, false);
    QCOMPARE(contents.profileCount, 9);
    QCOMPARE(contents.currentTab, 0);
    const QList<Profile> profiles = {
            {QStringLiteral("Cumpleaños de María"), QDate(1980, 3, 15), QDate()},
            {QStringLiteral("Boda de Begoña, Íñigo"), QDate(2000, 2, 29), QDate()},
            {QStringLiteral("Precio €10"), epoch, QDate()},
    };
    // The file holds no identifiers: storeGivesIdentifiers() checks those made for it.
    QList<Profile> read = contents.profiles;
    for (Profile &profile : read) {
        profile.id.clear();
    }
    QCOMPARE(read, profiles);
}

void TestProfileStore::storeRoundTrip()
{
    ProfileStore::Contents saved;
    // Titles with the signs that mean something in an INI file, quotes, an equals sign, a
    // semicolon, brackets and a backslash, and with control characters, and an empty one. The
    // dates must lie within the range the store allows, or they would not come back as they went
    // in.
    saved.profiles = {
            {QStringLiteral("<b>Markup</b> & \"quotes\" = [x]; a\\b"), QDate(1752, 9, 14),
             QDate(2030, 1, 1), ProfileId::create()},
            {QString(), QDate(9999, 12, 31), QDate(2014, 6, 1), ProfileId::create()},
            {QStringLiteral("Line\nbreak\ttab\x1b[31m"), QDate(2000, 2, 29), QDate(2000, 2, 29),
             ProfileId::create()},
    };
    // Not the number of profiles, so that a store deriving the counter from the list, 3 instead of
    // 12, would be noticed.
    saved.profileCount = 12;
    saved.currentTab = 2;
    saved.placement = {QPoint(-20, 5), QSize(640, 480), true};
    // Two more closed than are kept: the two closed first are dropped.
    for (int i = 0; i < ProfileStore::MaxClosedProfiles + 2; ++i) {
        // Title, year and number differ from entry to entry, so that the comparison below notices
        // a wrong order or entries dropped at the wrong end. The list runs from the one closed
        // first to the one closed last.
        saved.closedProfiles.append({{QStringLiteral("closed %1, \"quoted\"").arg(i),
                                      QDate(1900 + i, 1, 2), QDate(2020, 1, 1)},
                                     i % 4});
    }
    {
        QSettings settings(fileName, QSettings::IniFormat);
        ProfileStore store(settings);
        store.save(saved);
        QCOMPARE(settings.group(), QString());
        // writeOut() returns an empty text when the file was written, and otherwise the message to
        // show.
        QCOMPARE(store.writeOut(), QString());
    }
    QSettings settings(fileName, QSettings::IniFormat);
    // The end date does reach the file; it is load() that leaves it out, which is why the expected
    // contents have it cleared.
    QCOMPARE(settings.value("tab_2/end_date").toDate(), QDate(2000, 2, 29));
    ProfileStore::Contents expected = saved;
    for (Profile &profile : expected.profiles) {
        profile.endDate = QDate();
    }
    // With the limit at n, entries 0 to n + 1 were saved, and 2 to n + 1 must come back.
    expected.closedProfiles.remove(0, 2);
    for (ProfileStore::ClosedProfile &closed : expected.closedProfiles) {
        closed.profile.endDate = QDate();
    }
    QCOMPARE(ProfileStore(settings).load(), expected);
    // Older builds read "main" and the profile groups, which hold what they always did; the
    // closed profiles are a group of their own beside them, gone once none is left.
    QCOMPARE(settings.childGroups(),
             QStringList({"closed_tabs", "main", "tab_0", "tab_1", "tab_2"}));
    QCOMPARE(settings.value("main/tab_count").toInt(), 3);
    expected.closedProfiles.clear();
    // Saving over the same file must remove the old group and not merely write no new entries, or
    // closed profiles would return at the next start.
    ProfileStore(settings).save(expected);
    QCOMPARE(settings.childGroups(), QStringList({"main", "tab_0", "tab_1", "tab_2"}));
}

// A profile keeps its identifier; one without (a file of an older release), with one that is
// damaged, or with one that a group copied by hand repeats, gets one that every reading of the
// file gives alike until a save keeps it.
void TestProfileStore::storeGivesIdentifiers_data()
{
    QTest::addColumn<QByteArray>("content");
    // For each profile, the identifier that must be read as it stands, or none where a new one
    // is due.
    QTest::addColumn<QStringList>("kept");

    const QString first = QStringLiteral("0b6f3a52-3c4e-4d5f-9a0b-1c2d3e4f5a6b");
    const QString second = QStringLiteral("7e1d2c3b-4a59-4687-b5a4-c3d2e1f0a9b8");
    const QByteArray groups = "[main]\ntab_count=3\n[tab_0]\nname=A\ninitial_date=1980-03-15\n"
                              "%0[tab_1]\nname=B\ninitial_date=2000-02-29\n"
                              "%1[tab_2]\nname=A\ninitial_date=1980-03-15\n%2";
    // Each call fills a fresh copy, since replace() changes the array it is called on. An empty
    // argument leaves its group without an id line.
    const auto file = [&](const QByteArray &a, const QByteArray &b, const QByteArray &c) {
        return QByteArray(groups).replace("%0", a).replace("%1", b).replace("%2", c);
    };
    const QByteArray firstLine = "id=" + first.toLatin1() + '\n';
    const QByteArray secondLine = "id=" + second.toLatin1() + '\n';
    // Tabs 0 and 2 have the same title and date, and yet must get different identifiers: what is
    // made from a profile's values alone would not do.
    QTest::newRow("an older file, two profiles alike")
            << file("", "", "") << QStringList {QString(), QString(), QString()};
    // The third is the first in capitals. It is well formed, is kept as written and does not count
    // as a repetition, so the comparison heeds case.
    QTest::newRow("all kept") << file(firstLine, secondLine,
                                      "id=" + first.toUpper().toLatin1() + '\n')
                              << QStringList {first, second, first.toUpper()};
    // Where an identifier repeats, the first group in order keeps it and the later one gets a new
    // one.
    QTest::newRow("a group copied with its identifier")
            << file(firstLine, secondLine, firstLine) << QStringList {first, second, QString()};
    QTest::newRow("damaged and empty") << file("id=not an identifier\n", "id=\n", secondLine)
                                       << QStringList {QString(), QString(), second};
    // Braces make an otherwise good identifier unacceptable, and so does a single missing
    // character: the second has 35 where a whole one has 36.
    QTest::newRow("the braces of another writer")
            << file("id={" + first.toLatin1() + "}\n", "id=" + first.left(35).toLatin1() + "\n", "")
            << QStringList {QString(), QString(), QString()};
}

void TestProfileStore::storeGivesIdentifiers()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, kept);
    writeFile(fileName, content);

    QStringList ids;
    {
        QSettings settings(fileName, QSettings::IniFormat);
        ProfileStore store(settings);
        const ProfileStore::Contents contents = store.load();
        QCOMPARE(contents.profiles.size(), kept.size());
        for (int i = 0; i < kept.size(); ++i) {
            const QString id = contents.profiles.at(i).id;
            QVERIFY2(ProfileId::isWellFormed(id), qPrintable(id));
            // Checked against those gathered so far, so a new identifier may repeat neither a kept
            // one nor another new one.
            QVERIFY2(!ids.contains(id), qPrintable(id));
            if (!kept.at(i).isEmpty()) {
                QCOMPARE(id, kept.at(i));
            }
            ids.append(id);
        }
        // The copy is taken before the save, so it still lacks the identifiers that were made.
        // Under another name QSettings reads it from disk instead of sharing the data it holds for
        // the first file. Identifiers made at random, or from the file's name, would differ here.
        const QString copy = fileName + QStringLiteral(".copy");
        QVERIFY(QFile::copy(fileName, copy));
        QSettings again(copy, QSettings::IniFormat);
        for (int i = 0; i < kept.size(); ++i) {
            QCOMPARE(ProfileStore(again).load().profiles.at(i).id, ids.at(i));
        }
        // Only the save puts the new identifiers into the file; from then on they are read like
        // any other and no longer depend on what the file holds beside them.
        store.save(contents);
        QCOMPARE(store.writeOut(), QString());
    }
    QSettings settings(fileName, QSettings::IniFormat);
    for (int i = 0; i < kept.size(); ++i) {
        QCOMPARE(settings.value(QStringLiteral("tab_%1/id").arg(i)).toString(), ids.at(i));
    }
    const ProfileStore::Contents contents = ProfileStore(settings).load();
    for (int i = 0; i < kept.size(); ++i) {
        QCOMPARE(contents.profiles.at(i).id, ids.at(i));
    }
}

// The window keeps each profile's identifier through a move of its tab, a close and a
// reopening; a new profile gets one no other has.
void TestProfileStore::windowKeepsIdentifiers()
{
    writeFile(fileName,
              "[main]\ntab_count=2\n[tab_0]\nname=A\nid=0b6f3a52-3c4e-4d5f-9a0b-1c2d3e4f5a6b\n"
              "[tab_1]\nname=B\n");
    QString derived;
    {
        QSettings settings(fileName, QSettings::IniFormat);
        // B has no identifier in the file. Reading gives one without storing it, so the window
        // below has to arrive at the same one by itself and then save it.
        derived = ProfileStore(settings).load().profiles.at(1).id;
    }
    {
        QSettings settings(fileName, QSettings::IniFormat);
        MainWindow window(&settings);
        addTabs(window, 1);
        // From A, B, New the first move makes B, New, A and the second New, B, A. No profile is
        // where it started except B, which has been moved away and back.
        window.tabs->tabBar()->moveTab(0, 2);
        window.tabs->tabBar()->moveTab(0, 1);
        QCOMPARE(window.tabs->tabText(0), QStringLiteral("New profile"));
        emit window.tabs->tabCloseRequested(2);
        QCOMPARE(window.tabs->count(), 2);
        QAction *reopen = nullptr;
        // The action is found by its shortcut, Ctrl+Shift+T, so the test depends neither on its
        // text nor on where the window keeps it.
        for (QAction *action : window.findChildren<QAction *>()) {
            if (action->shortcut() == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T)) {
                reopen = action;
            }
        }
        QVERIFY(reopen);
        reopen->trigger();
        QCOMPARE(window.tabs->count(), 3);
    }
    QSettings settings(fileName, QSettings::IniFormat);
    const QList<Profile> profiles = ProfileStore(settings).load().profiles;
    QCOMPARE(profiles.size(), 3);
    QCOMPARE(profiles.at(1).title, QStringLiteral("B"));
    // Equal to what the store alone derived from the untouched file, although the tabs beside it
    // have changed: the identifier goes with the profile and is not derived anew when saving.
    QCOMPARE(profiles.at(1).id, derived);
    QCOMPARE(profiles.at(2).title, QStringLiteral("A"));
    QCOMPARE(profiles.at(2).id, QStringLiteral("0b6f3a52-3c4e-4d5f-9a0b-1c2d3e4f5a6b"));
    QVERIFY(ProfileId::isWellFormed(profiles.at(0).id));
    QVERIFY(profiles.at(0).id != derived);
}

// Where the window system does not tell a window's position, the one stored stays as it was.
void TestProfileStore::storeKeepsAnUnknownPosition()
{
    writeFile(fileName, "[main]\nposition=@Point(30 40)\ntab_count=1\n");
    {
        QSettings settings(fileName, QSettings::IniFormat);
        ProfileStore store(settings);
        ProfileStore::Contents contents = store.load();
        QCOMPARE(contents.placement.position, std::optional<QPoint>(QPoint(30, 40)));
        // An empty optional means "not known", which differs from (0, 0): save() must then leave
        // the key alone and neither remove nor overwrite it.
        contents.placement.position.reset();
        store.save(contents);
    }
    QSettings settings(fileName, QSettings::IniFormat);
    QCOMPARE(settings.value("main/position").toPoint(), QPoint(30, 40));
}

// The store brings a stored date into the range the page's editors can show, as they would,
// so that whatever reads the store sees the dates the window shows.
void TestProfileStore::storeDatesAreTheEditors()
{
    // Compared with a real page, so that a change to the editors' range or to the starting date on
    // one side only is noticed. The page is left as constructed, as its initial date must be the
    // unset one.
    const TavrinWidget page;
    QCOMPARE(ProfileStore::firstDate(), page.initial_date_edit->minimumDate());
    QCOMPARE(ProfileStore::lastDate(), page.initial_date_edit->maximumDate());
    QCOMPARE(ProfileStore::unsetDate(), page.initialDate());
}

// A folder where the file should be: nothing to read, and a save that says why it failed.
void TestProfileStore::storeReportsAFileItCannotUse()
{
    QVERIFY(QDir().mkpath(fileName));
    QSettings settings(fileName, QSettings::IniFormat);
    ProfileStore store(settings);
    QVERIFY(store.load().profiles.isEmpty());
    const QString folder = QStringLiteral("it is a folder, not a file");
    // readProblem() gives the bare reason, to be asked after load(); writeOut() puts the same
    // reason into a whole sentence with the path in the platform's spelling.
    QCOMPARE(store.readProblem(), folder);
    store.save(ProfileStore::Contents());
    QCOMPARE(store.writeOut(), QStringLiteral("The profiles could not be saved to %1: %2.")
                                       .arg(QDir::toNativeSeparators(fileName), folder));
    // The failed save must not have replaced the folder with a file.
    QVERIFY(QFileInfo(fileName).isDir());
}

// A file without read permission reads as no profiles, and says why. Permissions bind neither
// the superuser nor, through these calls, Windows.
void TestProfileStore::storeReportsAFileItCannotRead()
{
    writeFile(fileName, threeProfiles("tab_count=3\n"));
    // Writing stays allowed, so that reading alone fails. The contents are good and hold three
    // profiles, so an empty list can only come from the permission.
    QVERIFY(QFile::setPermissions(fileName, QFileDevice::WriteOwner));
    if (QFileInfo(fileName).isReadable()) {
        QSKIP("the file stays readable: permissions do not bind this user");
    }
    QSettings settings(fileName, QSettings::IniFormat);
    ProfileStore store(settings);
    QVERIFY(store.load().profiles.isEmpty());
    QCOMPARE(store.readProblem(), QStringLiteral("permission denied"));
}

void TestProfileStore::size_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QSize>("expected");

    const QSize form(477, 394);
    QTest::newRow("larger than the form") << QByteArray("size=@Size(800 600)\n") << QSize(800, 600);
    // The form's own size is a default, not a minimum: a smaller stored size is applied as it is.
    QTest::newRow("smaller than the form")
            << QByteArray("size=@Size(300 200)\n") << QSize(300, 200);
    QTest::newRow("missing") << QByteArray() << form;
    QTest::newRow("not a size") << QByteArray("size=@Point(800 600)\n") << form;
    QTest::newRow("invalid") << QByteArray("size=@Size(-1 -1)\n") << form;
    // QSize counts 0 x 0 as valid, unlike -1 x -1, so a check for validity alone would let through
    // a window with no area; the rows after it do the same for one side at a time.
    QTest::newRow("zero") << QByteArray("size=@Size(0 0)\n") << form;
    QTest::newRow("zero width") << QByteArray("size=@Size(0 600)\n") << form;
    QTest::newRow("negative height") << QByteArray("size=@Size(800 -5)\n") << form;
    // Cut down to the primary screen's available area, since with no position stored no other
    // screen is meant. The largest int also shows that no sum with it overflows on the way.
    QTest::newRow("larger than every screen")
            << QByteArray("size=@Size(2147483647 2147483647)\n")
            << QGuiApplication::primaryScreen()->availableGeometry().size();
}

void TestProfileStore::size()
{
    QFETCH(QByteArray, line);
    QFETCH(QSize, expected);
    writeFile(fileName, "[main]\n" + line);

    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    QCOMPARE(window.size(), expected);
}

// The window, 477 x 394, against the screen the test runs on (offscreen: one screen). A title
// bar that cannot be reached comes down or in by as little as reaches it: 32 pixels of height
// and 100 of width on the screen. A window entirely off every screen is placed by the window
// system.
void TestProfileStore::position_data()
{
    QTest::addColumn<QPoint>("stored");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QPoint>("expected");

    // QRect's right() and bottom() are the last column and row inside, so "+ 1" in the rows below
    // gives the first one outside. With a screen starting at 0, 100 visible columns at the left
    // edge mean x = 0 - 477 + 100 = -377: the window covers -377 to 99.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int width = 477;
    const int height = 394;
    const auto row = [](const char *name, QPoint stored, QPoint expected) {
        QTest::newRow(name) << stored << true << expected;
    };
    const auto unchanged = [&](const char *name, QPoint stored) {
        row(name, stored, stored);
    };
    // For places that are given up: the window is not moved, WA_Moved stays unset, and an unshown
    // window then reports the origin.
    const auto placed = [](const char *name, QPoint stored) {
        QTest::newRow(name) << stored << false << QPoint(0, 0);
    };
    unchanged("top left", screen.topLeft());
    unchanged("in the middle", screen.center());
    unchanged("partly left", screen.topLeft() - QPoint(100, 0));
    unchanged("100 pixels of the title bar on the left edge",
              QPoint(screen.left() - width + 100, screen.top()));
    // The lowest place that is left alone: exactly 32 rows of the title bar are on the screen. Row
    // 10 above the bottom, further down, shows only 11 and is raised to this one.
    unchanged("title bar just above the bottom", QPoint(screen.left(), screen.bottom() + 1 - 32));
    row("partly above and left", screen.topLeft() - QPoint(100, 50),
        QPoint(screen.left() - 100, screen.top()));
    // The window reaches into the screen by its last row only, which is enough for it to be moved
    // rather than given up. One pixel higher, in "just above it", it touches nothing and is placed
    // by the window system.
    row("title bar above the screen, a sliver below it", QPoint(200, screen.top() - height + 1),
        QPoint(200, screen.top()));
    row("one column on the screen", QPoint(screen.left() - width + 1, screen.top()),
        QPoint(screen.left() - width + 100, screen.top()));
    row("beside the right edge", QPoint(screen.right() - 20, 100),
        QPoint(screen.right() + 1 - 100, 100));
    row("title bar at the bottom edge", QPoint(100, screen.bottom() - 10),
        QPoint(100, screen.bottom() + 1 - 32));
    // Short on both axes at once: one column and one row are visible, and each axis is corrected
    // by itself to 100 and 32.
    row("one pixel in the bottom right corner", screen.bottomRight(),
        QPoint(screen.right() + 1 - 100, screen.bottom() + 1 - 32));
    placed("just left of it", QPoint(screen.left() - width, screen.top()));
    placed("just above it", QPoint(screen.left(), screen.top() - height));
    placed("just right of it", QPoint(screen.right() + 1, screen.top()));
    placed("just below it", QPoint(screen.left(), screen.bottom() + 1));
    placed("on a monitor that is gone", QPoint(-3000, 200));
    // Adding the window's 477 pixels to this position goes beyond the largest int, 2147483647, so
    // a right edge worked out in int would overflow and might seem to lie on the screen.
    placed("far beyond int's corners", QPoint(2147483600, 2147483600));
}

void TestProfileStore::position()
{
    QFETCH(QPoint, stored);
    QFETCH(bool, applied);
    QFETCH(QPoint, expected);
    writeFile(fileName, QStringLiteral("[main]\nposition=@Point(%1 %2)\n")
                                .arg(stored.x())
                                .arg(stored.y())
                                .toLatin1());

    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    // Tells a window moved to the origin from one that was never moved, which the geometry alone
    // cannot.
    QCOMPARE(window.testAttribute(Qt::WA_Moved), applied);
    QCOMPARE(window.geometry(), QRect(expected, QSize(477, 394)));
}

// The layout of tests/offscreen-two-screens.json: a 1024 x 768 screen with an 800 x 600 one to
// its right, their tops aligned, so that the corner below the right screen is on neither.
void TestProfileStore::positionOnTwoScreens_data()
{
    // A skip in the data function skips the whole test, so a run on one screen does not fail on
    // rows that make no sense there.
    if (QGuiApplication::screens().size() != 2) {
        QSKIP("runs on the two-screen offscreen layout only");
    }
    QTest::addColumn<QPoint>("stored");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QPoint>("expected");

    const auto row = [](const char *name, QPoint stored, QPoint expected) {
        QTest::newRow(name) << stored << true << expected;
    };
    const auto unchanged = [&](const char *name, QPoint stored) {
        row(name, stored, stored);
    };
    unchanged("on the right screen", QPoint(1200, 100));
    unchanged("across both", QPoint(800, 100));
    // The right screen ends at row 599, so at y = 650 only the left one counts. It shows columns
    // 600 to 1023 of the title bar, 424 of them, which is plenty.
    unchanged("below the right screen, title bar on the left one", QPoint(600, 650));
    // From x = 950 the left screen shows 1024 - 950 = 74 columns, so the window goes left by 26 to
    // show 100. Reaching the right screen instead would take 82 pixels upwards, to 568.
    row("below the right screen, too little of the title bar on the left one", QPoint(950, 650),
        QPoint(924, 650));
    row("title bar above the right screen", QPoint(1300, -200), QPoint(1300, 0));
    // The right screen ends at column 1823, so 20 columns are visible; 1824 - 100 = 1724 shows the
    // 100 needed.
    row("a screen beyond the right one is gone, 20 pixels left", QPoint(1804, 100),
        QPoint(1724, 100));
    // Ten rows are visible above the right screen's lower edge at 600; 600 - 32 = 568. The left
    // screen reaches lower, but the window is not on it.
    row("the left screen was taller, title bar below the right one", QPoint(1300, 590),
        QPoint(1300, 568));
    // Right of the left screen, which ends at column 1023, and below the right one: the rectangle
    // around both screens contains this point, so testing against that rectangle would wrongly
    // keep it.
    QTest::newRow("below the right screen only") << QPoint(1100, 650) << false << QPoint(0, 0);
    QTest::newRow("right of the right screen") << QPoint(1824, 0) << false << QPoint(0, 0);
}

void TestProfileStore::positionOnTwoScreens()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    // The rows hold fixed numbers, so another layout of two screens must fail here, with a clear
    // cause, and not in the rows.
    QCOMPARE(screens.at(0)->availableGeometry(), QRect(0, 0, 1024, 768));
    QCOMPARE(screens.at(1)->availableGeometry(), QRect(1024, 0, 800, 600));
    // Called as a plain function, position() fetches from the row of the test now running, so this
    // table needs the same three columns by name and type.
    position();
}

void TestProfileStore::currentTab_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("current");
    QTest::newRow("missing") << QByteArray() << 0;
    QTest::newRow("the last tab") << QByteArray("current_tab=2\n") << 2;
    QTest::newRow("the first tab") << QByteArray("current_tab=0\n") << 0;
    // Three tabs have the indexes 0 to 2. An index outside them leads to the first tab, not to the
    // nearest one.
    QTest::newRow("one past the last") << QByteArray("current_tab=3\n") << 0;
    QTest::newRow("negative") << QByteArray("current_tab=-1\n") << 0;
    QTest::newRow("not a number") << QByteArray("current_tab=second\n") << 0;
}

void TestProfileStore::currentTab()
{
    QFETCH(QByteArray, line);
    QFETCH(int, current);
    // No tab groups are needed: tab_count alone opens three tabs with empty titles.
    writeFile(fileName, "[main]\ntab_count=3\n" + line);
    {
        QSettings settings(fileName, QSettings::IniFormat);
        MainWindow window(&settings);
        QCOMPARE(window.tabs->count(), 3);
        QCOMPARE(window.tabs->currentIndex(), current);
    }
    QSettings file(fileName, QSettings::IniFormat);
    // What is saved is the tab really current, so an unusable stored index is replaced at the next
    // save.
    QCOMPARE(file.value("main/current_tab").toInt(), current);
}

void TestProfileStore::maximized_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("maximized");
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("true") << QByteArray("maximized=true\n") << true;
    QTest::newRow("false") << QByteArray("maximized=false\n") << false;
    // A size is used because almost any text converts to true: QVariant takes only an empty text,
    // "0" and "false" as false.
    QTest::newRow("not a boolean") << QByteArray("maximized=@Size(1 1)\n") << false;
}

// The stored place and size are applied either way: they are where a maximized window returns.
void TestProfileStore::maximized()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, maximized);
    writeFile(fileName, "[main]\nposition=@Point(30 40)\nsize=@Size(500 300)\n" + line);

    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    QCOMPARE(window.isMaximized(), maximized);
    // For a maximized window geometry() is not the place it returns to, so the comparison switches
    // to normalGeometry().
    QCOMPARE(maximized ? window.normalGeometry() : window.geometry(), QRect(30, 40, 500, 300));
}

void TestProfileStore::closingMaximizedKeepsTheNormalGeometry()
{
    {
        QSettings settings(fileName, QSettings::IniFormat);
        MainWindow window(&settings);
        window.move(30, 40);
        window.resize(500, 300);
        window.show();
        // The window must be on the screen with its normal geometry before it is maximized, as
        // that is the geometry to be remembered.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.showMaximized();
        // Waits until maximizing has taken effect. If the block ended earlier, the window could
        // still have its normal geometry, and the checks on place and size would pass without
        // proving anything.
        QTRY_COMPARE(window.frameGeometry(), QGuiApplication::primaryScreen()->availableGeometry());
    }
    QSettings file(fileName, QSettings::IniFormat);
    QCOMPARE(file.value("main/position").toPoint(), QPoint(30, 40));
    QCOMPARE(file.value("main/size").toSize(), QSize(500, 300));
    QCOMPARE(file.value("main/maximized").toBool(), true);
}

// Provides main() with a QApplication, which the windows and pages of these tests need.
QTEST_MAIN(TestProfileStore)
#include "tst_profilestore.moc"
