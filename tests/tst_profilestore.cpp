#include "mainwindow.h"
#include "tavrinwidget.h"

#include <QFile>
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
    void size_data();
    void size();
    void position_data();
    void position();
    void positionOnTwoScreens_data();
    void positionOnTwoScreens();

private:
    void writeFile(const QByteArray &text) const;
    QByteArray readFile() const;

    QTemporaryDir dir;
    QString fileName;
};

namespace {

// QSettings ends the lines of the files it writes as the platform does.
#ifdef Q_OS_WIN
const QByteArray eol = QByteArrayLiteral("\r\n");
#else
const QByteArray eol = QByteArrayLiteral("\n");
#endif

TavrinWidget *page(const MainWindow &window, int index)
{
    return static_cast<TavrinWidget *>(window.tabs->widget(index));
}

bool paneIsEmpty(const MainWindow &window, int index)
{
    return page(window, index)->output->toPlainText().isEmpty();
}

// Three profiles, A (15 March 1980), B (29 February 2000) and C (4 June 2011), and a counter
// of seven, beneath the lines of the "main" group that a test supplies.
QByteArray threeProfiles(const QByteArray &mainLines)
{
    return "[main]\n" + mainLines
           + "profile_count=7\n"
             "[tab_0]\nname=A\ninitial_date=@Variant(\\0\\0\\0\\xe\\0%L\\x1a)\n"
             "[tab_1]\nname=B\ninitial_date=@Variant(\\0\\0\\0\\xe\\0%h\\x94)\n"
             "[tab_2]\nname=C\ninitial_date=@Variant(\\0\\0\\0\\xe\\0%x\\xa5)\n";
}

const QDate epoch(1970, 1, 1);

} // namespace

void TestProfileStore::init()
{
    QVERIFY(dir.isValid());
    fileName
            = dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('_')
                           + QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".ini"));
}

void TestProfileStore::writeFile(const QByteArray &text) const
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(text), text.size());
}

QByteArray TestProfileStore::readFile() const
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestProfileStore::firstStartWritesOneProfile()
{
    {
        QSettings settings(fileName, QSettings::IniFormat);
        {
            MainWindow window(&settings);
            QCOMPARE(settings.group(), QString());
            QVERIFY(settings.allKeys().isEmpty());
        }
        QCOMPARE(settings.group(), QString());
    }

    QSettings file(fileName, QSettings::IniFormat);
    QCOMPARE(file.childGroups(), QStringList({"main", "tab_0"}));
    QCOMPARE(file.value("main/tab_count").toInt(), 1);
    QCOMPARE(file.value("main/profile_count").toInt(), 1);
    QCOMPARE(file.value("main/size").toSize(), QSize(477, 394));
    QCOMPARE(file.value("main/position").toPoint(), QPoint(0, 0));
    QCOMPARE(file.value("tab_0/name").toString(), QStringLiteral("New profile"));
    QCOMPARE(file.value("tab_0/initial_date").toDate(), epoch);
    QCOMPARE(file.value("tab_0/end_date").toDate(), QDate::currentDate());
}

void TestProfileStore::profilesSurviveARestart()
{
    const QString birthday = QStringLiteral("Cumpleaños de María");
    {
        QSettings settings(fileName, QSettings::IniFormat);
        MainWindow window(&settings);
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
            page(window, i)->setEndDate(QDate(2030, 1, 1 + i));
        }
        // Dragging the first tab to the end.
        window.tabs->tabBar()->moveTab(0, 2);
        window.tabs->setCurrentIndex(1);
        window.move(40, 30);
        window.resize(600, 500);
    }

    const QByteArray text = readFile();
    QVERIFY(text.contains("name=" + birthday.toUtf8() + eol));
    // The form Tavrin's Qt 4 releases wrote too: type 14 and a 32-bit Julian day.
    QVERIFY(text.contains("initial_date=@Variant(\\0\\0\\0\\xe\\0%L\\x1a)" + eol));
    {
        QSettings file(fileName, QSettings::IniFormat);
        QCOMPARE(file.value("tab_2/end_date").toDate(), QDate(2030, 1, 1));
    }

    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    QCOMPARE(settings.group(), QString());
    QCOMPARE(window.tabs->count(), 3);
    QCOMPARE(window.tabs->currentIndex(), 0);
    QCOMPARE(window.profileCount(), 3);
    QCOMPARE(window.pos(), QPoint(40, 30));
    QCOMPARE(window.size(), QSize(600, 500));
    const QStringList titles
            = {QStringLiteral("Nuevo perfil"), QStringLiteral("Wedding"), birthday};
    const QList<QDate> dates = {QDate(2000, 2, 29), QDate(2011, 6, 4), QDate(1980, 3, 15)};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(window.tabs->tabText(i), titles.at(i));
        QCOMPARE(page(window, i)->initialDate(), dates.at(i));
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
    writeFile(text);
    {
        QSettings settings(fileName, QSettings::IniFormat);
        MainWindow window(&settings);
        QCOMPARE(window.tabs->count(), 5);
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
        QVERIFY(file.contains("tab_1/end_date"));
        for (int i = 2; i < 5; ++i) {
            QCOMPARE(file.value(QStringLiteral("tab_%1/name").arg(i)).toString(),
                     QStringLiteral("old %1").arg(i));
            QVERIFY(!file.contains(QStringLiteral("tab_%1/end_date").arg(i)));
        }
    }

    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    QCOMPARE(window.tabs->count(), 2);
    QCOMPARE(window.tabs->tabText(1), QStringLiteral("new 1"));
}

void TestProfileStore::tabCount_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("tabs");

    QTest::newRow("as many as the groups") << QByteArray("tab_count=3\n") << 3;
    QTest::newRow("fewer than the groups") << QByteArray("tab_count=2\n") << 2;
    QTest::newRow("more than the groups") << QByteArray("tab_count=5\n") << 5;
    QTest::newRow("missing") << QByteArray() << 0;
    QTest::newRow("zero") << QByteArray("tab_count=0\n") << 0;
    QTest::newRow("negative") << QByteArray("tab_count=-2\n") << 0;
    QTest::newRow("not a number") << QByteArray("tab_count=three\n") << 0;
    QTest::newRow("a fraction") << QByteArray("tab_count=2.5\n") << 0;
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
    writeFile(threeProfiles(line));

    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    QCOMPARE(settings.group(), QString());
    if (tabs == 0) {
        QCOMPARE(window.tabs->count(), 1);
        QCOMPARE(window.tabs->tabText(0), QStringLiteral("New profile"));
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
    for (int i = 3; i < tabs; ++i) {
        QCOMPARE(window.tabs->tabText(i), QString());
        QCOMPARE(page(window, i)->initialDate(), epoch);
        QVERIFY(paneIsEmpty(window, i));
    }
}

void TestProfileStore::valuesThatDoNotConvert()
{
    writeFile("[main]\ntab_count=2\nposition=here\nsize=big\nprofile_count=many\n"
              "[tab_0]\nname=@Point(1 2)\ninitial_date=yesterday\n"
              "[tab_1]\nname=@Invalid()\ninitial_date=@Size(3 4)\n");

    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    QCOMPARE(window.pos(), QPoint(0, 0));
    QVERIFY(window.testAttribute(Qt::WA_Moved));
    QCOMPARE(window.size(), QSize(477, 394));
    QCOMPARE(window.profileCount(), 0);
    QCOMPARE(window.tabs->count(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(window.tabs->tabText(i), QString());
        // The date editor ignores the invalid date, so the page keeps its own.
        QCOMPARE(page(window, i)->initialDate(), epoch);
        QVERIFY(paneIsEmpty(window, i));
    }
}

// A file as Tavrin's releases on Qt 4 wrote it, put together by hand after that version's
// rules: dates as QDataStream (Qt_4_0) data, one byte after another, of the type number 14 and
// the Julian day in 32 bits; every character outside ASCII as a "\x" escape of its code, and a
// hex digit right after such an escape escaped as well; quotes around values with a comma or
// an equals sign; keys in alphabetical order; CRLF line ends on Windows.
void TestProfileStore::qt4File_data()
{
    QTest::addColumn<QByteArray>("eol");
    QTest::newRow("Windows line ends") << QByteArray("\r\n");
    QTest::newRow("Unix line ends") << QByteArray("\n");
}

void TestProfileStore::qt4File()
{
    QFETCH(QByteArray, eol);
    const QByteArrayList lines = {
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
    writeFile(lines.join(eol) + eol);

    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    QCOMPARE(settings.status(), QSettings::NoError);
    QCOMPARE(window.pos(), QPoint(-8, -30));
    QCOMPARE(window.size(), QSize(520, 430));
    QCOMPARE(window.profileCount(), 9);
    QCOMPARE(window.tabs->count(), 3);
    QCOMPARE(window.tabs->tabText(0), QStringLiteral("Cumpleaños de María"));
    QCOMPARE(window.tabs->tabText(1), QStringLiteral("Boda de Begoña, Íñigo"));
    QCOMPARE(window.tabs->tabText(2), QStringLiteral("Precio €10"));
    QCOMPARE(page(window, 0)->initialDate(), QDate(1980, 3, 15));
    QCOMPARE(page(window, 1)->initialDate(), QDate(2000, 2, 29));
    QCOMPARE(page(window, 2)->initialDate(), epoch);
    QVERIFY(paneIsEmpty(window, 2));
    QCOMPARE(settings.value("tab_0/end_date").toDate(), QDate(2011, 6, 4));
    QCOMPARE(settings.value("tab_1/end_date").toDate(), QDate(2025, 11, 30));
    QCOMPARE(settings.value("tab_2/end_date").toDate(), QDate(1999, 12, 31));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(page(window, i)->endDate(), QDate::currentDate());
    }
}

void TestProfileStore::size_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QSize>("expected");

    const QSize form(477, 394);
    QTest::newRow("larger than the form") << QByteArray("size=@Size(800 600)\n") << QSize(800, 600);
    QTest::newRow("smaller than the form")
            << QByteArray("size=@Size(300 200)\n") << QSize(300, 200);
    QTest::newRow("missing") << QByteArray() << form;
    QTest::newRow("not a size") << QByteArray("size=@Point(800 600)\n") << form;
    QTest::newRow("invalid") << QByteArray("size=@Size(-1 -1)\n") << form;
    QTest::newRow("zero") << QByteArray("size=@Size(0 0)\n") << form;
    QTest::newRow("zero width") << QByteArray("size=@Size(0 600)\n") << form;
    QTest::newRow("negative height") << QByteArray("size=@Size(800 -5)\n") << form;
}

void TestProfileStore::size()
{
    QFETCH(QByteArray, line);
    QFETCH(QSize, expected);
    writeFile("[main]\n" + line);

    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    QCOMPARE(window.size(), expected);
}

// The window, 477 x 394, against the screen the test runs on (offscreen: one screen).
void TestProfileStore::position_data()
{
    QTest::addColumn<QPoint>("stored");
    QTest::addColumn<bool>("applied");

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int width = 477;
    const int height = 394;
    QTest::newRow("top left") << screen.topLeft() << true;
    QTest::newRow("in the middle") << screen.center() << true;
    QTest::newRow("partly above and left") << screen.topLeft() - QPoint(100, 50) << true;
    QTest::newRow("one column on the screen")
            << QPoint(screen.left() - width + 1, screen.top()) << true;
    QTest::newRow("one pixel in the bottom right corner") << screen.bottomRight() << true;
    QTest::newRow("just left of it") << QPoint(screen.left() - width, screen.top()) << false;
    QTest::newRow("just above it") << QPoint(screen.left(), screen.top() - height) << false;
    QTest::newRow("just right of it") << QPoint(screen.right() + 1, screen.top()) << false;
    QTest::newRow("just below it") << QPoint(screen.left(), screen.bottom() + 1) << false;
    QTest::newRow("on a monitor that is gone") << QPoint(-3000, 200) << false;
}

void TestProfileStore::position()
{
    QFETCH(QPoint, stored);
    QFETCH(bool, applied);
    writeFile(QStringLiteral("[main]\nposition=@Point(%1 %2)\n")
                      .arg(stored.x())
                      .arg(stored.y())
                      .toLatin1());

    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    QCOMPARE(window.testAttribute(Qt::WA_Moved), applied);
    QCOMPARE(window.pos(), applied ? stored : QPoint(0, 0));
}

// The layout of tests/offscreen-two-screens.json: a 1024 x 768 screen with an 800 x 600 one to
// its right, their tops aligned, so that the corner below the right screen is on neither.
void TestProfileStore::positionOnTwoScreens_data()
{
    if (QGuiApplication::screens().size() != 2) {
        QSKIP("runs on the two-screen offscreen layout only");
    }
    QTest::addColumn<QPoint>("stored");
    QTest::addColumn<bool>("applied");

    QTest::newRow("on the right screen") << QPoint(1200, 100) << true;
    QTest::newRow("across both") << QPoint(800, 100) << true;
    QTest::newRow("below the right screen, reaching the left one") << QPoint(600, 650) << true;
    QTest::newRow("below the right screen only") << QPoint(1100, 650) << false;
    QTest::newRow("right of the right screen") << QPoint(1824, 0) << false;
}

void TestProfileStore::positionOnTwoScreens()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QCOMPARE(screens.at(0)->availableGeometry(), QRect(0, 0, 1024, 768));
    QCOMPARE(screens.at(1)->availableGeometry(), QRect(1024, 0, 800, 600));
    position();
}

QTEST_MAIN(TestProfileStore)
#include "tst_profilestore.moc"
