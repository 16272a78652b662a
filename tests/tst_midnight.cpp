#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/types.h>

// The built program left open across midnight. libfaketime makes its clock start a few seconds
// before midnight, and the program is watched as the day moves on under it: the end dates that
// showed today show the new day, and the window is painted again. Its screenshots, before and
// after midnight, are left in the build directory.
class TestMidnight : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void acrossMidnight();

private:
    QString visibleWindow(const QProcess &tavrin);

    QString xdotool;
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
    xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    QVERIFY2(!xdotool.isEmpty(), "xdotool is needed (scripts/debian-packages.txt)");
}

QString TestMidnight::visibleWindow(const QProcess &tavrin)
{
    QProcess search;
    // --all: a window of this process that has this name, not a window of either.
    search.start(xdotool, {QStringLiteral("search"), QStringLiteral("--all"),
                           QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                           QString::number(tavrin.processId()), QStringLiteral("--name"),
                           QStringLiteral("^Tavrin$")});
    search.waitForFinished();
    return QString::fromLatin1(search.readAllStandardOutput()).section(u'\n', 0, 0).trimmed();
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

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC0"));
    // The faked clock starts at the given moment when the program starts and runs from there;
    // the monotonic clock, which the toolkit's timers count on, stays the real one.
    environment.insert(QStringLiteral("LD_PRELOAD"), fakeTimeLibrary);
    environment.insert(QStringLiteral("FAKETIME"),
                       QStringLiteral("@2024-03-11 23:59:%1").arg(60 - lead));
    environment.insert(QStringLiteral("DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
    // Under AddressSanitizer the preloaded library comes before the sanitizer's runtime.
    if (environment.contains(QStringLiteral("ASAN_OPTIONS"))) {
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS"))
                                   + QStringLiteral(":verify_asan_link_order=0"));
    }

    QProcess tavrin;
    tavrin.setProcessEnvironment(environment);
    tavrin.setWorkingDirectory(workDir.path());
    tavrin.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer sinceStart;
    sinceStart.start();
    tavrin.start(tavrinPath, {});
    QVERIFY(tavrin.waitForStarted());
    QString window;
    while (window.isEmpty() && sinceStart.elapsed() < (lead - 2) * 1000) {
        QTest::qWait(100);
        window = visibleWindow(tavrin);
    }
    QVERIFY2(!window.isEmpty(), "no window of the program appeared before its midnight");
    // Let the first paint settle.
    QTest::qWait(300);
    QVERIFY2(sinceStart.elapsed() < (lead - 1) * 1000, "the program's midnight came too soon");
    QScreen *screen = QGuiApplication::primaryScreen();
    const QPixmap before = screen->grabWindow(window.toULongLong());

    QTest::qWait(int((lead + 2) * 1000 - sinceStart.elapsed()));
    const QPixmap after = screen->grabWindow(window.toULongLong());
    QVERIFY(before.save(artefactDir + QStringLiteral("/midnight-before.png")));
    QVERIFY(after.save(artefactDir + QStringLiteral("/midnight-after.png")));
    QVERIFY2(before.toImage() != after.toImage(), "the window was not painted again");

    // The termination signal saves the profiles, end dates included, as closing the window does.
    tavrin.terminate();
    QVERIFY2(tavrin.waitForFinished(20000), "the program did not end");
    QCOMPARE(tavrin.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tavrin.exitCode(), 0);
    QSettings saved(iniPath, QSettings::IniFormat);
    QCOMPARE(saved.value(QStringLiteral("tab_0/end_date")).toDate(), QDate(2024, 3, 12));
    QCOMPARE(saved.value(QStringLiteral("tab_1/end_date")).toDate(), QDate(2024, 3, 12));
}

QTEST_MAIN(TestMidnight)
#include "tst_midnight.moc"
