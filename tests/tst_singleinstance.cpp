#include "singleinstance.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The name by which the running instance is found: one name per settings file however its path
// is written, another for every other file, and short whatever the home's path is.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void serverName();
};

void TestSingleInstance::serverName()
{
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString home = base.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home + QStringLiteral("/.tavrin")));
    QVERIFY(QFile::link(home, base.filePath(QStringLiteral("link"))));
    const QString name = SingleInstance::serverName(home + QStringLiteral("/.tavrin/tavrin.ini"));

    QCOMPARE(SingleInstance::serverName(base.filePath(QStringLiteral("link/.tavrin/tavrin.ini"))),
             name);
    QCOMPARE(SingleInstance::serverName(home + QStringLiteral("/./.tavrin/../.tavrin/tavrin.ini")),
             name);
    QVERIFY(SingleInstance::serverName(home + QStringLiteral("/.tavrin/other.ini")) != name);
    QVERIFY(SingleInstance::serverName(
                    base.filePath(QStringLiteral("elsewhere/.tavrin/tavrin.ini")))
            != name);

    const QString longHome = base.filePath(QStringLiteral("Ñandú ホーム/") + QString(200, u'ý'));
    const QString longName
            = SingleInstance::serverName(longHome + QStringLiteral("/.tavrin/tavrin.ini"));
    QVERIFY(longName != name);
    QCOMPARE(longName.size(), name.size());
    QVERIFY(!longName.contains(QStringLiteral("Ñandú")));
    // A Unix socket's path has room for 107 bytes.
    QVERIFY2(QFile::encodeName(longName).size() < 108, qPrintable(longName));
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
