#include "localchannel.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

// The Unix socket between two starts: what a later start is told by one that answers, ends or
// is frozen; a socket file only its user can connect to, in place of whatever was left at the
// path, and gone after the run.
class TestLocalChannel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void answered();
    void notAnswered_data();
    void notAnswered();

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

QTEST_GUILESS_MAIN(TestLocalChannel)
#include "tst_localchannel.moc"
