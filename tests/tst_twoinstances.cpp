#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Two instances of the program that end at the same moment both write the one settings file.
// The settings object takes a lock and replaces the file in one step, so the file that remains
// parses and holds all of one instance's profiles and none of the other's.
class TestTwoInstances : public QObject
{
    Q_OBJECT

private slots:
    void savingAtTheSameMoment();
};

namespace {

// Every key of the file with its value as text, so that two states compare as a whole.
QMap<QString, QString> contents(QSettings &settings)
{
    QMap<QString, QString> values;
    for (const QString &key : settings.allKeys()) {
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

} // namespace

void TestTwoInstances::savingAtTheSameMoment()
{
    int wonByA = 0;
    for (int round = 0; round < 12; ++round) {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString file = home.filePath(QStringLiteral(".tavrin/tavrin.ini"));
        QProcess instances[2];
        for (int i = 0; i < 2; ++i) {
            instances[i].setProcessChannelMode(QProcess::ForwardedErrorChannel);
            instances[i].start(QStringLiteral(SAVER_EXECUTABLE),
                               {i == 0 ? QStringLiteral("a") : QStringLiteral("b"), file});
        }
        for (QProcess &instance : instances) {
            // The line may come in parts, or be there already; a saver that ends first says how.
            const QDeadlineTimer deadline(20000);
            while (!instance.canReadLine() && instance.state() != QProcess::NotRunning
                   && !deadline.hasExpired()) {
                instance.waitForReadyRead(int(deadline.remainingTime()));
            }
            QVERIFY2(instance.canReadLine(),
                     qPrintable(QStringLiteral("no \"ready\" from a saver: %1, exit code %2, %3")
                                        .arg(instance.state() != QProcess::NotRunning
                                                     ? QStringLiteral("still running")
                                                     : QStringLiteral("ended"))
                                        .arg(instance.exitCode())
                                        .arg(instance.errorString())));
            QCOMPARE(instance.readLine().trimmed(), QByteArray("ready"));
        }
        // Alternate who is told first, so that each gets to write last in some rounds.
        for (int i = 0; i < 2; ++i) {
            QProcess &instance = instances[(i + round) % 2];
            instance.write("go\n");
            instance.waitForBytesWritten();
        }
        for (QProcess &instance : instances) {
            QVERIFY(instance.waitForFinished(20000));
            QCOMPARE(instance.exitStatus(), QProcess::NormalExit);
            QCOMPARE(instance.exitCode(), 0);
        }

        QSettings settings(file, QSettings::IniFormat);
        QCOMPARE(settings.status(), QSettings::NoError);
        const auto values = contents(settings);
        const bool a = values.value(QStringLiteral("tab_0/name")) == QLatin1String("A0");
        QCOMPARE(values, expected(a));
        wonByA += a ? 1 : 0;
        // Neither the lock nor a half-written copy stays behind.
        QCOMPARE(QDir(home.filePath(QStringLiteral(".tavrin")))
                         .entryList(QDir::Files | QDir::Hidden),
                 {QStringLiteral("tavrin.ini")});
    }
    qInfo("instance a wrote last in %d of 12 rounds", wonByA);
}

QTEST_MAIN(TestTwoInstances)
#include "tst_twoinstances.moc"
