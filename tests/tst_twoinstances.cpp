#include "singleinstance.h"
#include "testhelpers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Two starts of the program on one settings file, each a process of the saver. The first holds
// the file's lock for its whole run; the second, whether it comes while the first is open or at
// the same moment, hands over to it and ends without having opened the file. So only the first
// writes the file, once, at its end, and the file then holds all of its profiles.
class TestTwoInstances : public QObject
{
    Q_OBJECT

private slots:
    void secondStartHandsOver_data();
    void secondStartHandsOver();
    void lockOfThisComputerIsJudged();
};

namespace {

// What the home's file holds before either start: one profile of an earlier run.
const QByteArray earlierSave = "[main]\ntab_count=1\nprofile_count=1\n\n[tab_0]\nname=Earlier\n";

// Every key of the file with its value as text, so that two states compare as a whole. The
// profiles' identifiers, new in each run that makes a profile, are left out.
QMap<QString, QString> contents(QSettings &settings)
{
    QMap<QString, QString> values;
    for (const QString &key : settings.allKeys()) {
        if (key.endsWith(QLatin1String("/id"))) {
            continue;
        }
        const QVariant value = settings.value(key);
        QString text = value.toString();
        if (value.typeId() == QMetaType::QPoint) {
            text = QStringLiteral("%1,%2").arg(value.toPoint().x()).arg(value.toPoint().y());
        } else if (value.typeId() == QMetaType::QSize) {
            text = QStringLiteral("%1x%2").arg(value.toSize().width()).arg(value.toSize().height());
        }
        values.insert(key, text);
    }
    return values;
}

// The file as the saver of state "a" or "b" leaves it: the earlier profile and two new ones.
QMap<QString, QString> expected(bool a)
{
    QMap<QString, QString> values;
    values.insert(QStringLiteral("main/tab_count"), QStringLiteral("3"));
    values.insert(QStringLiteral("main/profile_count"), QStringLiteral("3"));
    values.insert(QStringLiteral("main/current_tab"), QStringLiteral("2"));
    values.insert(QStringLiteral("main/maximized"), QStringLiteral("false"));
    values.insert(QStringLiteral("main/position"),
                  a ? QStringLiteral("10,10") : QStringLiteral("20,20"));
    values.insert(QStringLiteral("main/size"),
                  a ? QStringLiteral("500x400") : QStringLiteral("600x450"));
    for (int i = 0; i < 3; ++i) {
        const QString group = QStringLiteral("tab_%1/").arg(i);
        values.insert(group + QStringLiteral("name"),
                      (a ? QStringLiteral("A%1") : QStringLiteral("B%1")).arg(i));
        values.insert(group + QStringLiteral("initial_date"),
                      QDate(a ? 1980 : 1990, 1 + i, 1 + i).toString(Qt::ISODate));
        values.insert(group + QStringLiteral("end_date"),
                      QDate::currentDate().toString(Qt::ISODate));
    }
    return values;
}

// The saver's first line: "ready" or "handed over". The line may come in parts, or be there
// already; a saver that ends first says how.
QByteArray firstLine(QProcess &saver)
{
    const QDeadlineTimer deadline(20000);
    while (!saver.canReadLine() && saver.state() != QProcess::NotRunning
           && !deadline.hasExpired()) {
        saver.waitForReadyRead(int(deadline.remainingTime()));
    }
    if (!saver.canReadLine()) {
        return QStringLiteral("nothing: %1, exit code %2, %3")
                .arg(saver.state() != QProcess::NotRunning ? QStringLiteral("still running")
                                                           : QStringLiteral("ended"))
                .arg(saver.exitCode())
                .arg(saver.errorString())
                .toUtf8();
    }
    return saver.readLine().trimmed();
}

} // namespace

void TestTwoInstances::secondStartHandsOver_data()
{
    QTest::addColumn<bool>("together");
    // Which saver is started first: a or b.
    QTest::addColumn<bool>("aFirst");
    // How long the first waits before it makes its window, in milliseconds.
    QTest::addColumn<int>("delay");
    QTest::newRow("b started while a is open") << false << true << 0;
    QTest::newRow("a started while b is open") << false << false << 0;
    QTest::newRow("both at the same moment, a started first") << true << true << 0;
    QTest::newRow("both at the same moment, b started first") << true << false << 0;
    QTest::newRow("b started while a, slower than an answer, makes its window")
            << false << true << SingleInstance::AnswerTimeout + 2000;
}

void TestTwoInstances::secondStartHandsOver()
{
    QFETCH(bool, together);
    QFETCH(bool, aFirst);
    QFETCH(int, delay);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString folder = home.filePath(QStringLiteral(".tavrin"));
    const QString file = folder + QStringLiteral("/tavrin.ini");
    QVERIFY(QDir().mkpath(folder));
    writeFile(file, earlierSave);

    QProcess savers[2];
    const auto start = [&](int i) {
        savers[i].setProcessChannelMode(QProcess::ForwardedErrorChannel);
        savers[i].start(QStringLiteral(SAVER_EXECUTABLE),
                        {(i == 0) == aFirst ? QStringLiteral("a") : QStringLiteral("b"), file,
                         QString::number(i == 0 ? delay : 0)});
    };
    start(0);
    if (delay > 0) {
        // The second comes once the first holds the lock, long before it listens.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(folder + QStringLiteral("/running.lock")),
                                 20000);
    } else if (!together) {
        QCOMPARE(firstLine(savers[0]), QByteArray("ready"));
    }
    start(1);
    // Together, either may take the lock.
    QByteArray lines[2];
    if (together || delay > 0) {
        lines[0] = firstLine(savers[0]);
    }
    lines[1] = firstLine(savers[1]);
    const int first = together && lines[1] == "ready" ? 1 : 0;
    QProcess &running = savers[first];
    QProcess &second = savers[1 - first];
    if (together || delay > 0) {
        QCOMPARE(lines[first], QByteArray("ready"));
    }
    QCOMPARE(lines[1 - first], QByteArray("handed over"));
    // It may have ended already while its line was read.
    QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 20000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // The second start left the file as it was, and nothing beside it but the first's lock.
    QCOMPARE(readFile(file), earlierSave);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             QStringList({QStringLiteral("running.lock"), QStringLiteral("tavrin.ini")}));
    QCOMPARE(running.state(), QProcess::Running);

    running.write("go\n");
    QVERIFY(running.waitForBytesWritten(20000));
    QVERIFY(running.waitForFinished(20000));
    QCOMPARE(running.exitStatus(), QProcess::NormalExit);
    QCOMPARE(running.exitCode(), 0);
    QSettings settings(file, QSettings::IniFormat);
    QCOMPARE(settings.status(), QSettings::NoError);
    const bool a = (first == 0) == aFirst;
    QCOMPARE(contents(settings), expected(a));
    // Neither a lock nor a half-written copy stays behind.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), {QStringLiteral("tavrin.ini")});
}

// A start that finds the lock taken before the first's server listens judges the lock's owner.
// A lock written here, by the system's own lock file, is of this computer: the start then waits
// for the first rather than giving up on a lock it cannot judge.
void TestTwoInstances::lockOfThisComputerIsJudged()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString file = home.filePath(QStringLiteral(".tavrin/tavrin.ini"));
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    QLockFile held(QFileInfo(file).absolutePath() + QStringLiteral("/running.lock"));
    QVERIFY(held.tryLock(0));

    const SingleInstance::Owner owner = SingleInstance(file).owner();
    QCOMPARE(owner.pid, QCoreApplication::applicationPid());
    QVERIFY(!owner.host.isEmpty());
    QVERIFY(!owner.elsewhere);
    QVERIFY(!owner.otherProgram);
}

QTEST_MAIN(TestTwoInstances)
#include "tst_twoinstances.moc"
