#include "testhelpers.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <csignal>
#include <sys/types.h>
#include <thread>

// The built program killed with SIGKILL at random moments while it ends and writes a large
// state. Whatever the moment, the settings file holds either the old state or the new one,
// complete, and nothing but locks and the copy being written is left beside it.
class TestInterruptedSave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void killedWhileSaving();
    void emptyLockLeftBehind();

private:
    // Starts the program on the home and waits until its window is shown.
    static bool start(QProcess &tavrin, const QString &home);
    static bool terminate(QProcess &tavrin);
};

namespace {

const QString tavrinPath = QStringLiteral(TAVRIN_EXECUTABLE);
constexpr int profiles = 300;
constexpr int rounds = 40;
// Longer than any end of a busy machine, in microseconds.
constexpr qint64 maxEnd = 10'000'000;

} // namespace

void TestInterruptedSave::initTestCase()
{
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(),
             "xdotool is needed (scripts/debian-packages.txt)");
    QVERIFY2(QFile::exists(tavrinPath), qPrintable(tavrinPath));
}

bool TestInterruptedSave::start(QProcess &tavrin, const QString &home)
{
    tavrin.setProcessEnvironment(programEnvironment(home));
    tavrin.setProcessChannelMode(QProcess::ForwardedChannels);
    tavrin.start(tavrinPath, {});
    // Only a window of this instance counts: the window of one just killed stays until the X
    // server has noticed.
    return tavrin.waitForStarted() && !waitForWindow(tavrin, 60000).isEmpty();
}

// Ends the program as a session ends it and waits until it has ended of itself.
bool TestInterruptedSave::terminate(QProcess &tavrin)
{
    return ::kill(pid_t(tavrin.processId()), SIGTERM) == 0 && tavrin.waitForFinished(60000)
           && tavrin.exitStatus() == QProcess::NormalExit && tavrin.exitCode() == 0;
}

void TestInterruptedSave::killedWhileSaving()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString folder = home.filePath(QStringLiteral(".tavrin"));
    const QString fileName = folder + QStringLiteral("/tavrin.ini");
    // The old state: every profile with an end date of long ago, which the program replaces
    // with today's when it saves.
    writeProfiles(fileName, profiles);
    QSettings(fileName, QSettings::IniFormat)
            .setValue(QStringLiteral("main/profile_count"), profiles);
    const QByteArray oldState = readFile(fileName);

    // The new state, from an end that nothing interrupts, and how long that end takes.
    QProcess tavrin;
    QVERIFY2(start(tavrin, home.path()), "no window of the program appeared");
    QElapsedTimer ending;
    ending.start();
    QVERIFY2(terminate(tavrin), "the program did not end well on SIGTERM");
    const qint64 endingMicroseconds = ending.nsecsElapsed() / 1000;
    const QByteArray newState = readFile(fileName);
    {
        QSettings saved(fileName, QSettings::IniFormat);
        QCOMPARE(saved.value(QStringLiteral("main/tab_count")).toInt(), profiles);
        QCOMPARE(saved.value(QStringLiteral("tab_%1/end_date").arg(profiles - 1)).toDate(),
                 QDate::currentDate());
    }
    QVERIFY(newState != oldState);

    QRandomGenerator random(20261218);
    int oldKept = 0;
    int newWritten = 0;
    int staleLocks = 0;
    int copiesLeft = 0;
    // How long an end takes at most, as far as is known.
    qint64 longestEnd = endingMicroseconds;
    // Each round's kill and what it left, for the message of a failure.
    QStringList killsSeen;
    for (int round = 0; round < rounds; ++round) {
        {
            QFile file(fileName);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(file.write(oldState), oldState.size());
        }
        QVERIFY2(start(tavrin, home.path()), "no window of the program appeared");
        // Anywhere from the signal to well past the end measured above: on a busy machine one
        // end takes much longer than another, and the kills must also come after some saves.
        const auto delay = std::chrono::microseconds(random.bounded(2 * longestEnd));
        QCOMPARE(::kill(pid_t(tavrin.processId()), SIGTERM), 0);
        std::this_thread::sleep_for(delay);
        ::kill(pid_t(tavrin.processId()), SIGKILL);
        QVERIFY(tavrin.waitForFinished(60000));

        const QByteArray left = readFile(fileName);
        QVERIFY2(left == oldState || left == newState,
                 qPrintable(QStringLiteral("round %1, killed after %2 us: %3 bytes of neither "
                                           "state")
                                    .arg(round)
                                    .arg(delay.count())
                                    .arg(left.size())));
        (left == oldState ? oldKept : newWritten) += 1;
        killsSeen.append(
                QStringLiteral("%1 us: %2")
                        .arg(delay.count())
                        .arg(left == oldState ? QLatin1String("old") : QLatin1String("new")));
        // An end can take longer than the one measured, as on a busy machine: a kill that came
        // later than that and still found the old state shows a longer end. An end that takes
        // seconds is no end that a session waits for: the program did not save on SIGTERM.
        if (left == oldState && delay.count() >= longestEnd) {
            longestEnd = delay.count() + delay.count() / 2;
            QVERIFY2(longestEnd < maxEnd,
                     qPrintable(QStringLiteral("an end took over %1 us; the kills: %2")
                                        .arg(maxEnd)
                                        .arg(killsSeen.join(QLatin1String(", ")))));
        }
        // A kill while the file is locked against other instances leaves the lock behind, and
        // a kill while a stale lock is being taken over leaves the lock of that too; the next
        // save takes them over, as their owner is gone, and removes them. A kill while the new
        // state is being written leaves the copy it went into, which only the killed process
        // knew of: it is removed here, so that it is not counted again. A kill before the end
        // leaves the running instance's lock, which the next start takes over. Nothing else is
        // left.
        QStringList entries
                = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        entries.removeAll(QStringLiteral("running.lock"));
        QCOMPARE(entries.first(), QStringLiteral("tavrin.ini"));
        const QRegularExpression lock(
                QStringLiteral("^(tavrin\\.ini|running)\\.lock(\\.rmlock)*$"));
        const QRegularExpression copy(QStringLiteral("^tavrin\\.ini\\.[A-Za-z0-9]{6}$"));
        bool lockLeft = false;
        for (const QString &entry : entries.mid(1)) {
            if (copy.match(entry).hasMatch()) {
                QVERIFY(QFile::remove(folder + QLatin1Char('/') + entry));
                ++copiesLeft;
            } else {
                QVERIFY2(lock.match(entry).hasMatch(), qPrintable(entry));
                lockLeft = true;
            }
        }
        staleLocks += lockLeft ? 1 : 0;
    }
    qInfo("the end took %lld us, the kills came within %lld us; of %d kills, %d left the old "
          "state, %d the new, %d a stale lock, %d the copy being written",
          endingMicroseconds, 2 * longestEnd, rounds, oldKept, newWritten, staleLocks, copiesLeft);
    // Both outcomes, or the kills missed the save.
    QVERIFY(oldKept > 0);
    QVERIFY(newWritten > 0);

    QVERIFY2(start(tavrin, home.path()), "no window of the program appeared");
    QVERIFY2(terminate(tavrin), "the program did not end well on SIGTERM");
    QCOMPARE(readFile(fileName), newState);
    QCOMPARE(QDir(folder)
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                     .join(QLatin1String(", ")),
             QStringLiteral("tavrin.ini"));
}

// A run killed just as the settings object made its lock leaves the lock empty, which the
// toolkit takes for stale only after 30 s: the next run's save must not wait for that.
void TestInterruptedSave::emptyLockLeftBehind()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString fileName = home.filePath(QStringLiteral(".tavrin/tavrin.ini"));
    writeProfiles(fileName, 1);
    writeFile(fileName + QStringLiteral(".lock"), QByteArray());
    QProcess tavrin;
    QVERIFY2(start(tavrin, home.path()), "no window of the program appeared");
    QCOMPARE(::kill(pid_t(tavrin.processId()), SIGTERM), 0);
    const bool ended = tavrin.waitForFinished(int(maxEnd / 1000));
    if (!ended) {
        tavrin.kill();
        tavrin.waitForFinished();
    }
    QVERIFY2(ended, "the save waited for the lock left behind");
    QCOMPARE(QSettings(fileName, QSettings::IniFormat)
                     .value(QStringLiteral("tab_0/end_date"))
                     .toDate(),
             QDate::currentDate());
}

QTEST_GUILESS_MAIN(TestInterruptedSave)
#include "tst_interruptedsave.moc"
