#include "localchannel.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// The Unix socket between two starts: what a later start is told by one that answers, ends or
// is frozen; a socket file only its user can connect to, in place of whatever was left at the
// path, and gone after the run. Peers that connect and say nothing, however many, and a process
// out of files cost the server few files and little time, and a request still gets through.
class TestLocalChannel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void answered();
    void notAnswered_data();
    void notAnswered();
    void silentPeerLetGo_data();
    void silentPeerLetGo();
    void flood();
    void outOfFiles();

private:
    struct Asked
    {
        LocalChannel::Outcome outcome;
        QByteArray answer;
    };

    // Asks from a thread of its own while this one serves.
    static Asked askWhileServing(const QString &path, const QByteArray &request);

    QTemporaryDir folder;
    QString path;
};

TestLocalChannel::Asked TestLocalChannel::askWhileServing(const QString &path,
                                                          const QByteArray &request)
{
    std::future<Asked> asked = std::async(std::launch::async, [&path, &request] {
        Asked result {LocalChannel::Outcome::Absent, {}};
        result.outcome = LocalChannel::ask(path, request, 10000, &result.answer);
        return result;
    });
    while (asked.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        QTest::qWait(5);
    }
    return asked.get();
}

namespace {

int openFiles()
{
    return int(QDir(QStringLiteral("/proc/self/fd"))
                       .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                       .size());
}

// Peers' sockets, closed at the end of the test.
struct Peers : QList<int>
{
    ~Peers()
    {
        for (const int peer : std::as_const(*this)) {
            ::close(peer);
        }
    }
};

// A peer's socket, made before it connects.
int peerSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

// Connects the peer to the channel at the path, serving while the system's queue is full;
// whether it got in.
bool connectPeer(int fd, const QString &path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    const QDeadlineTimer deadline(20000);
    while (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        if (errno != EAGAIN || deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents();
    }
    return true;
}

// Whether the server has closed the peer's connection.
bool closedByServer(int fd)
{
    char buffer[16];
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    return count == 0 || (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

// The processor time this process has used, in milliseconds.
qint64 processorTime()
{
    rusage usage = {};
    ::getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

QByteArray bringForward(const QByteArray &)
{
    return "done";
}

} // namespace

void TestLocalChannel::init()
{
    QVERIFY(folder.isValid());
    path = folder.filePath(QStringLiteral("channel"));
}

void TestLocalChannel::answered()
{
    {
        QFile left(path);
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.write("left by another run\n");
    }
    QByteArrayList requests;
    LocalChannel channel([&requests](const QByteArray &request) {
        requests.append(request);
        return QByteArray("answer ") + request;
    });
    // A world-writable umask would make anyone's socket connectable without the channel's mode.
    const mode_t umask = ::umask(0);
    const bool listening = channel.listen(path);
    ::umask(umask);
    QVERIFY2(listening, qPrintable(channel.errorString()));

    struct stat info = {};
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &info), 0);
    QVERIFY(S_ISSOCK(info.st_mode));
    QCOMPARE(info.st_mode & 0777, mode_t(S_IRWXU));
    QCOMPARE(info.st_uid, ::geteuid());

    for (const QByteArray &request : {QByteArray("bring-forward token"), QByteArray("second")}) {
        const Asked asked = askWhileServing(path, request);
        QCOMPARE(asked.outcome, LocalChannel::Outcome::Answered);
        QCOMPARE(asked.answer, "answer " + request);
    }
    QCOMPARE(requests, QByteArrayList({"bring-forward token", "second"}));
}

void TestLocalChannel::notAnswered_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("expected");
    QTest::newRow("nothing at the path")
            << QStringLiteral("none") << int(LocalChannel::Outcome::Absent);
    QTest::newRow("a plain file at the path")
            << QStringLiteral("file") << int(LocalChannel::Outcome::Absent);
    QTest::newRow("closed unanswered, as by a run that is ending")
            << QStringLiteral("closing") << int(LocalChannel::Outcome::Absent);
    QTest::newRow("a request too long for any of ours")
            << QStringLiteral("flood") << int(LocalChannel::Outcome::Absent);
    QTest::newRow("a frozen listener")
            << QStringLiteral("frozen") << int(LocalChannel::Outcome::Silent);
}

void TestLocalChannel::notAnswered()
{
    QFETCH(QString, situation);
    QFETCH(int, expected);
    bool asked = false;
    {
        LocalChannel channel([&asked](const QByteArray &) {
            asked = true;
            return QByteArray();
        });
        if (situation == QLatin1String("file")) {
            QFile plain(path);
            QVERIFY(plain.open(QIODevice::WriteOnly));
        } else if (situation != QLatin1String("none")) {
            QVERIFY2(channel.listen(path), qPrintable(channel.errorString()));
        }

        LocalChannel::Outcome outcome;
        if (situation == QLatin1String("frozen")) {
            // Nothing serves while this thread waits.
            constexpr qint64 timeout = 300;
            QByteArray answer;
            QElapsedTimer clock;
            clock.start();
            outcome = LocalChannel::ask(path, "bring-forward", timeout, &answer);
            QVERIFY(clock.elapsed() >= timeout);
        } else {
            const QByteArray request = situation == QLatin1String("flood")
                                               ? QByteArray(5000, 'x')
                                               : QByteArray("bring-forward");
            outcome = askWhileServing(path, request).outcome;
        }
        QCOMPARE(int(outcome), expected);
        QCOMPARE(asked, situation == QLatin1String("closing"));
    }
    QCOMPARE(QFile::exists(path), situation == QLatin1String("file"));
}

void TestLocalChannel::silentPeerLetGo_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("half a line") << QByteArray("bring-for");
}

void TestLocalChannel::silentPeerLetGo()
{
    QFETCH(QByteArray, sent);
    LocalChannel channel(bringForward);
    QVERIFY2(channel.listen(path), qPrintable(channel.errorString()));
    const int peer = peerSocket();
    const auto closePeer = qScopeGuard([peer] { ::close(peer); });
    QElapsedTimer clock;
    clock.start();
    QVERIFY(connectPeer(peer, path));
    QCOMPARE(::send(peer, sent.constData(), std::size_t(sent.size()), MSG_NOSIGNAL),
             ssize_t(sent.size()));
    QTRY_VERIFY_WITH_TIMEOUT(closedByServer(peer), 20000);
    // A second's grace, less the coarse timer's early turn.
    QVERIFY2(clock.elapsed() >= 900, qPrintable(QString::number(clock.elapsed())));
}

// Two hundred peers that say nothing and stay: the server holds a few of them at a time, and
// answers a later start in their midst.
void TestLocalChannel::flood()
{
    LocalChannel channel(bringForward);
    QVERIFY2(channel.listen(path), qPrintable(channel.errorString()));
    const int filesBefore = openFiles();
    Peers peers;
    for (int i = 0; i < 200; ++i) {
        peers.append(peerSocket());
        QVERIFY2(connectPeer(peers.last(), path), qPrintable(QString::number(i)));
    }
    QCoreApplication::processEvents();
    const int held = openFiles() - filesBefore - int(peers.size());
    QVERIFY2(held <= 8, qPrintable(QString::number(held)));

    const Asked asked = askWhileServing(path, "bring-forward");
    QCOMPARE(asked.outcome, LocalChannel::Outcome::Answered);
    QCOMPARE(asked.answer, QByteArray("done"));
}

// With no file left for it, the server turns away the waiting peers rather than waking for
// them without end, and answers again once files are there.
void TestLocalChannel::outOfFiles()
{
    LocalChannel channel(bringForward);
    QVERIFY2(channel.listen(path), qPrintable(channel.errorString()));
    Peers peers;
    for (int i = 0; i < 20; ++i) {
        peers.append(peerSocket());
    }
    // The system gives the lowest free number to a new file, and refuses one at the limit.
    const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    QVERIFY(lowestFree != -1);
    ::close(lowestFree);
    rlimit limit = {};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlimit lowered = {rlim_t(lowestFree), limit.rlim_max};
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    const auto restore = qScopeGuard([&limit] { ::setrlimit(RLIMIT_NOFILE, &limit); });

    const qint64 timeBefore = processorTime();
    QElapsedTimer clock;
    clock.start();
    for (const int peer : std::as_const(peers)) {
        QVERIFY(connectPeer(peer, path));
    }
    for (const int peer : std::as_const(peers)) {
        QTRY_VERIFY_WITH_TIMEOUT(closedByServer(peer), 20000);
    }
    // Nothing is left to do: a server that wakes without end spends the whole wait.
    QTest::qWait(1000);
    const qint64 spent = processorTime() - timeBefore;
    QVERIFY2(spent < clock.elapsed() / 4,
             qPrintable(QStringLiteral("%1 ms of %2").arg(spent).arg(clock.elapsed())));

    ::setrlimit(RLIMIT_NOFILE, &limit);
    const Asked asked = askWhileServing(path, "bring-forward");
    QCOMPARE(asked.outcome, LocalChannel::Outcome::Answered);
    QCOMPARE(asked.answer, QByteArray("done"));
}

QTEST_GUILESS_MAIN(TestLocalChannel)
#include "tst_localchannel.moc"
