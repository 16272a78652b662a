#include "unixsignalwatcher.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

// Termination signals reach the program as one Qt signal from the event loop, and the handlers
// that were there before come back when the watcher goes.
class TestUnixSignalWatcher : public QObject
{
    Q_OBJECT

private slots:
    void announcedOnce_data();
    void announcedOnce();
    void previousHandlerRestored();
    void ignoredStaysIgnored_data();
    void ignoredStaysIgnored();
};

namespace {

volatile std::sig_atomic_t previousHandlerCalls = 0;

void previousHandler(int)
{
    previousHandlerCalls = previousHandlerCalls + 1;
}

} // namespace

void TestUnixSignalWatcher::announcedOnce_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("SIGTERM, from kill or the session") << int(SIGTERM);
    QTest::newRow("SIGINT, Ctrl+C in the terminal") << int(SIGINT);
    QTest::newRow("SIGHUP, the terminal closed") << int(SIGHUP);
}

// Raised before the event loop runs, as when a signal comes during start-up, and again while
// the first is being handled: one announcement, of the first.
void TestUnixSignalWatcher::announcedOnce()
{
    QFETCH(int, number);
    UnixSignalWatcher watcher;
    QSignalSpy spy(&watcher, &UnixSignalWatcher::signalReceived);
    QCOMPARE(watcher.receivedSignal(), 0);
    QCOMPARE(std::raise(number), 0);
    QCOMPARE(spy.count(), 0);
    connect(&watcher, &UnixSignalWatcher::signalReceived, this, [] { std::raise(SIGTERM); });

    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), number);
    QTest::qWait(50);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(watcher.receivedSignal(), number);
}

void TestUnixSignalWatcher::previousHandlerRestored()
{
    struct sigaction mine = {};
    mine.sa_handler = previousHandler;
    sigemptyset(&mine.sa_mask);
    struct sigaction original = {};
    QCOMPARE(sigaction(SIGHUP, &mine, &original), 0);
    {
        UnixSignalWatcher watcher;
        QCOMPARE(std::raise(SIGHUP), 0);
        QCOMPARE(int(previousHandlerCalls), 0);
        QTRY_COMPARE(watcher.receivedSignal(), int(SIGHUP));
    }
    QCOMPARE(std::raise(SIGHUP), 0);
    QCOMPARE(int(previousHandlerCalls), 1);
    QCOMPARE(sigaction(SIGHUP, &original, nullptr), 0);
}

void TestUnixSignalWatcher::ignoredStaysIgnored_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("SIGHUP under nohup") << int(SIGHUP);
    QTest::newRow("SIGINT in a background job") << int(SIGINT);
}

// A signal ignored at start passes the program by, with the watcher and after it; the others
// are still announced.
void TestUnixSignalWatcher::ignoredStaysIgnored()
{
    QFETCH(int, number);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction original = {};
    QCOMPARE(sigaction(number, &ignore, &original), 0);
    {
        UnixSignalWatcher watcher;
        QCOMPARE(std::raise(number), 0);
        QTest::qWait(50);
        QCOMPARE(watcher.receivedSignal(), 0);
        QCOMPARE(std::raise(SIGTERM), 0);
        QTRY_COMPARE(watcher.receivedSignal(), int(SIGTERM));
    }
    struct sigaction after = {};
    QCOMPARE(sigaction(number, &original, &after), 0);
    QVERIFY(after.sa_handler == SIG_IGN);
}

QTEST_GUILESS_MAIN(TestUnixSignalWatcher)
#include "tst_unixsignalwatcher.moc"
