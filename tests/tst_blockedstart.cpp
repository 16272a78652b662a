/*
 * Tests how a start that finds the settings file's lock in its way describes the lock's owner and
 * acts on the answers given. Before each data row, init() clears the lock file and descriptor that
 * the rows share, then writeLock() puts the row's own lock in place. claimed() checks what is
 * found and offered; settled() goes on from such a claim into BlockedStart::settle(), with
 * scripted answers or with no one to ask. Both compare the lock file's bytes at the end wherever
 * the start does not run.
 */
#include "blockedstart.h"
#include "singleinstance.h"
#include "testhelpers.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// A start that finds the settings file's lock held and cannot hand over: what it makes of the
// lock, what the user is told and may choose, and what each answer does to the lock. The lock's
// owner is played by the test, which writes the lock file and holds the system's lock on it as a
// live owner does.
class TestBlockedStart : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each data row, not once per function, so no row inherits the lock
    // of the one before.
    void init();
    void claimed_data();
    void claimed();
    void settled_data();
    void settled();

private:
    // Writes the lock file; with held, keeps the system's lock on it until the test ends.
    void writeLock(const QByteArray &content, bool held);

    QTemporaryDir home;
    QString settingsFile;
    QString lockFile;
    // The descriptor that carries the test's system lock, or -1 when there is none.
    int holder = -1;
};

namespace {

const QByteArray otherComputer = "4242\ntavrin\nelsewhere.example\n";

// Process, program and host, one to a line, as in otherComputer. The process number is the test's
// own, so the lock names a process that is running.
QByteArray thisComputerLock(const QString &program)
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' + program.toUtf8() + '\n'
           + QSysInfo::machineHostName().toUtf8() + '\n';
}

QString thisProgram()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// Answers from a list, in order, and notes what it was asked.
class ScriptedAsker : public BlockedStart::Asker
{
public:
    explicit ScriptedAsker(const QStringList &answers)
        : answers(answers)
    { }

    // Takes the next answer off the list. An empty list or an unknown answer means quit, so a loop
    // that asks more often than scripted still ends, and the extra question shows in asked.
    BlockedStart::Choice choose(const BlockedStart &start) override
    {
        asked.append(QStringLiteral("choose"));
        situations.append(start.situation());
        const QString answer = answers.isEmpty() ? QStringLiteral("quit") : answers.takeFirst();
        if (answer == QLatin1String("take over")) {
            return BlockedStart::Choice::TakeOver;
        }
        if (answer == QLatin1String("try again")) {
            return BlockedStart::Choice::TryAgain;
        }
        return BlockedStart::Choice::Quit;
    }
    // Draws on the same list as choose(), so a row gives its answers in the order of both kinds of
    // question. Nothing but "yes" confirms.
    bool confirmTakeOver(const BlockedStart &) override
    {
        asked.append(QStringLiteral("confirm"));
        return !answers.isEmpty() && answers.takeFirst() == QLatin1String("yes");
    }
    void tellTakeOverFailed(const BlockedStart &) override
    {
        asked.append(QStringLiteral("failed"));
    }

    QStringList answers;
    QStringList asked;
    QStringList situations;
};

} // namespace

void TestBlockedStart::init()
{
    QVERIFY(home.isValid());
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral(".tavrin"))));
    settingsFile = home.filePath(QStringLiteral(".tavrin/tavrin.ini"));
    lockFile = home.filePath(QStringLiteral(".tavrin/running.lock"));
    // This is the only descriptor for the lock, so closing it releases the lock; removing the file
    // alone would not.
    if (holder != -1) {
        ::close(holder);
        holder = -1;
    }
    QFile::remove(lockFile);
}

void TestBlockedStart::writeLock(const QByteArray &content, bool held)
{
    writeFile(lockFile, content);
    // Written long enough ago that its owner would have started by now.
    QFile written(lockFile);
    // ReadWrite keeps the content just written, which WriteOnly alone would truncate, and
    // setFileTime() needs the file open.
    QVERIFY(written.open(QIODevice::ReadWrite));
    QVERIFY(written.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                QFileDevice::FileModificationTime));
    written.close();
    if (held) {
        // A flock() lock belongs to the open file description, so it stands against another open
        // of the file even within one process. That lets the test play the owner without a second
        // process.
        holder = ::open(QFile::encodeName(lockFile).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(holder != -1);
        // LOCK_NB makes a lock already taken fail the check at once instead of hanging the test.
        QCOMPARE(::flock(holder, LOCK_EX | LOCK_NB), 0);
    }
}

void TestBlockedStart::claimed_data()
{
    QTest::addColumn<QByteArray>("lock");
    QTest::addColumn<bool>("held");
    QTest::addColumn<int>("expected");
    // What the user is told names the owner: these, and the time the lock was written.
    QTest::addColumn<QStringList>("named");
    QTest::addColumn<bool>("takeOverOffered");

    const QString pid = QString::number(QCoreApplication::applicationPid());
    // Nobody holds this lock, yet the start does not simply take it, because the host it names is
    // not this one.
    QTest::newRow("another computer's, which no one here can answer for")
            << otherComputer << false << int(SingleInstance::Start::Unjudged)
            << QStringList {QStringLiteral("tavrin (process 4242) on another computer, "
                                           "elsewhere.example")}
            << true;
    // The process is alive, but the program's name is not this executable's, which gives Unjudged
    // where the next row gives NoAnswer.
    QTest::newRow("another program's, held while it runs")
            << thisComputerLock(QStringLiteral("something")) << true
            << int(SingleInstance::Start::Unjudged)
            << QStringList {QStringLiteral("another program, something (process %1)").arg(pid)}
            << true;
    // The name matches this executable and the lock is held: the one row where taking over is not
    // among the choices.
    QTest::newRow("this program's, held, with no one answering")
            << thisComputerLock(thisProgram()) << true << int(SingleInstance::Start::NoAnswer)
            << QStringList {QStringLiteral("does not answer"),
                            QStringLiteral("It is process %1").arg(pid)}
            << false;
}

void TestBlockedStart::claimed()
{
    QFETCH(QByteArray, lock);
    QFETCH(bool, held);
    QFETCH(int, expected);
    QFETCH(QStringList, named);
    QFETCH(bool, takeOverOffered);
    writeLock(lock, held);

    SingleInstance instance(settingsFile);
    const SingleInstance::Start start = instance.claim();
    QCOMPARE(int(start), expected);
    const BlockedStart blocked(start, settingsFile, instance.owner());
    const QString situation = blocked.situation();
    QVERIFY2(situation.contains(QDir::toNativeSeparators(settingsFile)), qPrintable(situation));
    for (const QString &name : std::as_const(named)) {
        QVERIFY2(situation.contains(name), qPrintable(situation));
    }
    // The expected time is the file's modification time, which writeLock() set a minute back, in
    // the default locale's short format.
    const QString since
            = QLocale().toString(QFileInfo(lockFile).lastModified(), QLocale::ShortFormat);
    QVERIFY2(situation.contains(since), qPrintable(situation));
    QCOMPARE(blocked.choices().contains(BlockedStart::Choice::TakeOver), takeOverOffered);
    // The first choice is the default; it never loses profiles.
    QVERIFY(blocked.choices().first() != BlockedStart::Choice::TakeOver);
    QVERIFY(blocked.choices().contains(BlockedStart::Choice::Quit));
    // A claim that does not run leaves the lock as it found it.
    QCOMPARE(readFile(lockFile), lock);
}

void TestBlockedStart::settled_data()
{
    QTest::addColumn<bool>("display");
    QTest::addColumn<bool>("held");
    QTest::addColumn<QStringList>("answers");
    // The exact sequence of calls that ScriptedAsker has to note.
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("runs");

    QTest::newRow("no display: told on standard error")
            << false << false << QStringList() << QStringList() << false;
    QTest::newRow("quit") << true << false << QStringList {QStringLiteral("quit")}
                          << QStringList {QStringLiteral("choose")} << false;
    // choose() takes "take over", confirmTakeOver() takes "no" and the second choose() takes
    // "quit": a refusal leads back to the choice.
    QTest::newRow("take over, not confirmed, then quit")
            << true << false
            << QStringList {QStringLiteral("take over"), QStringLiteral("no"),
                            QStringLiteral("quit")}
            << QStringList {QStringLiteral("choose"), QStringLiteral("confirm"),
                            QStringLiteral("choose")}
            << false;
    QTest::newRow("take over, confirmed")
            << true << false << QStringList {QStringLiteral("take over"), QStringLiteral("yes")}
            << QStringList {QStringLiteral("choose"), QStringLiteral("confirm")} << true;
    // Confirming is not enough while the lock is held. The failure is told once and the start ends
    // there, with no further choose().
    QTest::newRow("take over, confirmed, of a lock its owner still holds")
            << true << true << QStringList {QStringLiteral("take over"), QStringLiteral("yes")}
            << QStringList {QStringLiteral("choose"), QStringLiteral("confirm"),
                            QStringLiteral("failed")}
            << false;
}

void TestBlockedStart::settled()
{
    QFETCH(bool, display);
    QFETCH(bool, held);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, asked);
    QFETCH(bool, runs);
    writeLock(otherComputer, held);

    SingleInstance instance(settingsFile);
    const SingleInstance::Start claimed = instance.claim();
    QCOMPARE(claimed, SingleInstance::Start::Unjudged);
    const BlockedStart blocked(claimed, settingsFile, instance.owner());
    ScriptedAsker asker(answers);
    std::FILE *stream = std::tmpfile();
    QVERIFY(stream);
    // A failed QCOMPARE returns from the function, so the guard closes the stream on those paths
    // too.
    const auto closeStream = qScopeGuard([stream] { std::fclose(stream); });
    // A null asker stands for a missing display and sends the message to the stream instead.
    const SingleInstance::Start settled = BlockedStart::settle(instance, claimed, settingsFile,
                                                               display ? &asker : nullptr, stream);

    // Taking over turns the claim's Unjudged into First; otherwise the result stays what claim()
    // gave.
    QCOMPARE(settled, runs ? SingleInstance::Start::First : SingleInstance::Start::Unjudged);
    QCOMPARE(asker.asked, asked);
    for (const QString &situation : std::as_const(asker.situations)) {
        QCOMPARE(situation, blocked.situation());
    }
    // C requires a stream open for update to be repositioned between writing and reading.
    std::rewind(stream);
    char told[2048] = {};
    // Reads at most 2047 bytes, which leaves the last byte of the buffer zero.
    const std::size_t length = std::fread(told, 1, sizeof told - 1, stream);
    QCOMPARE(QString::fromLocal8Bit(told, qsizetype(length)),
             display ? QString()
                     : blocked.situation() + QLatin1Char(' ') + blocked.advice()
                               + QLatin1Char('\n'));
    // After a takeover the owner is this process on this host; without one the other computer's
    // lock is still there, byte for byte.
    if (runs) {
        QCOMPARE(instance.owner().pid, QCoreApplication::applicationPid());
        QCOMPARE(instance.owner().host, QSysInfo::machineHostName());
    } else {
        QCOMPARE(readFile(lockFile), otherComputer);
    }
}

// Runs on QCoreApplication, so even the rows that play a display need none.
QTEST_GUILESS_MAIN(TestBlockedStart)
#include "tst_blockedstart.moc"
