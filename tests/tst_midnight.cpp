#include "mainwindow.h"
#include "tavrinwidget.h"
#include "testhelpers.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/types.h>

// The built program left open across midnight. libfaketime makes its clock start a few seconds
// before midnight, and the program is watched as the day moves on under it: the end dates that
// showed today show the new day, and the tab of the profile whose anniversary it is gets its
// mark. Its screenshots, before and after midnight, are left in the build directory. Then its
// clock is set back while a change waits to be saved.
class TestMidnight : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void acrossMidnight();
    void clockSetBackWhileASaveWaits();

private:
    // The program's environment on the home, with libfaketime preloaded: its wall clock comes
    // from the settings given, its monotonic clock stays the real one.
    static QProcessEnvironment fakedClock(const QString &home);
};

namespace {

const QString tavrinPath = QStringLiteral(TAVRIN_EXECUTABLE);
const QString fakeTimeLibrary = QStringLiteral(FAKETIME_LIBRARY);
const QString artefactDir = QStringLiteral(ARTEFACT_DIR);

// Seconds from the program's start to midnight on its clock.
constexpr int lead = 10;

} // namespace

void TestMidnight::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY2(QFile::exists(tavrinPath), qPrintable(tavrinPath));
    QVERIFY2(!fakeTimeLibrary.isEmpty() && QFile::exists(fakeTimeLibrary),
             "libfaketime is needed (faketime in scripts/debian-packages.txt)");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(),
             "xdotool is needed (scripts/debian-packages.txt)");
}

// Two restored profiles, whose end dates are today: 11 March 2024 at the start, 12 March once
// the program's clock has passed midnight. The first one's anniversary is on the 12th.
void TestMidnight::acrossMidnight()
{
    QTemporaryDir home;
    QTemporaryDir workDir;
    QVERIFY(home.isValid() && workDir.isValid());
    const QString iniPath = home.filePath(QStringLiteral(".tavrin/tavrin.ini"));
    {
        QSettings settings(iniPath, QSettings::IniFormat);
        settings.setValue(QStringLiteral("main/tab_count"), 2);
        settings.setValue(QStringLiteral("tab_0/name"), QStringLiteral("Birthday"));
        settings.setValue(QStringLiteral("tab_0/initial_date"), QDate(1990, 3, 12));
        settings.setValue(QStringLiteral("tab_1/name"), QStringLiteral("Other"));
        settings.setValue(QStringLiteral("tab_1/initial_date"), QDate(1980, 3, 15));
    }

    QProcessEnvironment environment = fakedClock(home.path());
    // The faked clock starts at the given moment when the program starts and runs from there.
    environment.insert(QStringLiteral("FAKETIME"),
                       QStringLiteral("@2024-03-11 23:59:%1").arg(60 - lead));

    QProcess tavrin;
    tavrin.setProcessEnvironment(environment);
    tavrin.setWorkingDirectory(workDir.path());
    tavrin.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer sinceStart;
    sinceStart.start();
    tavrin.start(tavrinPath, {});
    QVERIFY(tavrin.waitForStarted());
    const QString window = waitForWindow(tavrin, int((lead - 2) * 1000 - sinceStart.elapsed()));
    QVERIFY2(!window.isEmpty(), "no window of the program appeared before its midnight");
    waitForServer(home.path(), int((lead - 1) * 1000 - sinceStart.elapsed()));
    QVERIFY2(sinceStart.elapsed() < (lead - 1) * 1000, "the program's midnight came too soon");
    // The new day shows first in the current page's end date, found where a window of the
    // test's own, laid out alike, has it.
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString oracleFile = scratch.filePath(QStringLiteral("oracle.ini"));
    QVERIFY(QFile::copy(iniPath, oracleFile));
    QSettings oracleSettings(oracleFile, QSettings::IniFormat);
    MainWindow oracle(&oracleSettings);
    oracle.setAttribute(Qt::WA_DontShowOnScreen);
    oracle.show();
    QCoreApplication::processEvents();
    const QWidget *endDate = page(oracle, oracle.tabs->currentIndex())->end_date_edit;
    const QRect endDateArea(endDate->mapTo(&oracle, QPoint()), endDate->size());

    // The day before, once the window has drawn its end date: the server may listen before
    // the first frame is on the screen.
    const auto dateDrawn = [&endDateArea](const QImage &shot) {
        const QImage area = shot.copy(endDateArea);
        for (int y = 0; y < area.height(); ++y) {
            for (int x = 0; x < area.width(); ++x) {
                if (qGray(area.pixel(x, y)) < 100) {
                    return true;
                }
            }
        }
        return false;
    };
    const QImage before
            = grabWindowUntil(window, dateDrawn, (lead - 1) * 1000 - int(sinceStart.elapsed()));
    QVERIFY2(dateDrawn(before), "the window showed no end date before its midnight");
    QVERIFY2(sinceStart.elapsed() < (lead - 1) * 1000, "the program's midnight came too soon");
    // The first tab gets the mark of its anniversary with the new day.
    const QTabBar *bar = oracle.tabs->tabBar();
    const QRect firstTab(bar->mapTo(&oracle, bar->tabRect(0).topLeft()), bar->tabRect(0).size());
    const auto changed = [&before](const QImage &shot, const QRect &area) {
        return shot.copy(area) != before.copy(area);
    };
    const QImage after = grabWindowUntil(
            window,
            [&](const QImage &shot) {
                return changed(shot, endDateArea) && changed(shot, firstTab);
            },
            (lead + 20) * 1000 - int(sinceStart.elapsed()));
    QVERIFY(before.save(artefactDir + QStringLiteral("/midnight-before.png")));
    QVERIFY(after.save(artefactDir + QStringLiteral("/midnight-after.png")));
    QVERIFY2(changed(after, endDateArea), "the end date did not move to the new day");
    QVERIFY2(changed(after, firstTab), "the first tab was not marked at midnight");

    // The termination signal saves the profiles, end dates included, as closing the window does.
    tavrin.terminate();
    QVERIFY2(tavrin.waitForFinished(20000), "the program did not end");
    QCOMPARE(tavrin.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tavrin.exitCode(), 0);
    QSettings saved(iniPath, QSettings::IniFormat);
    QCOMPARE(saved.value(QStringLiteral("tab_0/end_date")).toDate(), QDate(2024, 3, 12));
    QCOMPARE(saved.value(QStringLiteral("tab_1/end_date")).toDate(), QDate(2024, 3, 12));
}

QProcessEnvironment TestMidnight::fakedClock(const QString &home)
{
    QProcessEnvironment environment = programEnvironment(home);
    environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC0"));
    // The toolkit's timers count on the monotonic clock.
    environment.insert(QStringLiteral("LD_PRELOAD"), fakeTimeLibrary);
    environment.insert(QStringLiteral("DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
    // Under AddressSanitizer the preloaded library comes before the sanitizer's runtime.
    if (environment.contains(QStringLiteral("ASAN_OPTIONS"))) {
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS"))
                                   + QStringLiteral(":verify_asan_link_order=0"));
    }
    return environment;
}

// The clock set back by a day just after a change: the change is saved a couple of seconds
// later all the same, as the delay before a save runs on the monotonic clock. (On a delay
// counted by the wall clock it would come a day late.)
void TestMidnight::clockSetBackWhileASaveWaits()
{
    QTemporaryDir home;
    QTemporaryDir workDir;
    QVERIFY(home.isValid() && workDir.isValid());
    const QString iniPath = home.filePath(QStringLiteral(".tavrin/tavrin.ini"));
    writeProfiles(iniPath, 2);
    // The program reads its wall clock from this file at every look, so that the test can
    // set it while the program runs.
    const QString clockFile = workDir.filePath(QStringLiteral("clock"));
    writeFile(clockFile, "@2024-03-11 12:00:00\n");
    QProcessEnvironment environment = fakedClock(home.path());
    environment.insert(QStringLiteral("FAKETIME_TIMESTAMP_FILE"), clockFile);
    environment.insert(QStringLiteral("FAKETIME_NO_CACHE"), QStringLiteral("1"));

    QProcess tavrin;
    tavrin.setProcessEnvironment(environment);
    tavrin.setWorkingDirectory(workDir.path());
    tavrin.setProcessChannelMode(QProcess::ForwardedChannels);
    tavrin.start(tavrinPath, {});
    QVERIFY(tavrin.waitForStarted());
    const QString window = waitForWindow(tavrin, 60000);
    QVERIFY2(!window.isEmpty(), "no window of the program appeared");
    QVERIFY(waitForServer(home.path(), 20000));
    // No window manager here: the focus is given by hand.
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    QCOMPARE(QProcess::execute(xdotool, {QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                                         window, QStringLiteral("key"), QStringLiteral("ctrl+t")}),
             0);
    writeFile(clockFile, "@2024-03-10 12:00:00\n");

    const auto tabsSaved = [&iniPath] {
        return QSettings(iniPath, QSettings::IniFormat)
                .value(QStringLiteral("main/tab_count"))
                .toInt();
    };
    QTRY_COMPARE_WITH_TIMEOUT(tabsSaved(), 3, 30000);
    // The program's clock was set back indeed: a profile made now ends on the day before.
    QCOMPARE(QProcess::execute(xdotool, {QStringLiteral("key"), QStringLiteral("ctrl+t")}), 0);
    QTRY_COMPARE_WITH_TIMEOUT(tabsSaved(), 4, 30000);
    QCOMPARE(QSettings(iniPath, QSettings::IniFormat)
                     .value(QStringLiteral("tab_3/end_date"))
                     .toDate(),
             QDate(2024, 3, 10));
    tavrin.terminate();
    QVERIFY2(tavrin.waitForFinished(20000), "the program did not end");
    QCOMPARE(tavrin.exitCode(), 0);
}

QTEST_MAIN(TestMidnight)
#include "tst_midnight.moc"
