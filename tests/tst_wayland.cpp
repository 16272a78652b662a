#include "mainwindow.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Under a real Wayland compositor (weston, started around the test by run_in_weston.sh), where a
// client neither learns nor sets its windows' positions.
class TestWayland : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void appIdNamesTheDesktopEntry();
    void storedPositionIsKept_data();
    void storedPositionIsKept();
};

void TestWayland::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName().startsWith(QLatin1String("wayland")),
             qPrintable(QGuiApplication::platformName()));
}

// The program itself, with the protocol log on: the app id its window announces is the name of
// the desktop entry, which is how docks and task switchers find its icon.
void TestWayland::appIdNamesTheDesktopEntry()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcess tavrin;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("1"));
    tavrin.setProcessEnvironment(environment);
    tavrin.setWorkingDirectory(home.path());
    tavrin.start(QStringLiteral(TAVRIN_EXECUTABLE), {});
    QVERIFY(tavrin.waitForStarted());

    static const QRegularExpression request(
            QStringLiteral("xdg_toplevel@\\d+\\.set_app_id\\(\"([^\"]*)\"\\)"));
    QByteArray log;
    QString appId;
    for (int tries = 0; tries < 200 && appId.isNull(); ++tries) {
        tavrin.waitForReadyRead(100);
        log += tavrin.readAllStandardError();
        const QRegularExpressionMatch match = request.match(QString::fromUtf8(log));
        if (match.hasMatch()) {
            appId = match.captured(1);
        }
    }
    tavrin.kill();
    tavrin.waitForFinished();
    QCOMPARE(appId, QStringLiteral("org.tavrinworks.Tavrin"));
}

void TestWayland::storedPositionIsKept_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("written by an earlier Wayland session") << QByteArray("position=@Point(-3 -30)");
    QTest::newRow("written on X11") << QByteArray("position=@Point(300 200)");
    QTest::newRow("missing") << QByteArray();
}

// No move is attempted, and the file keeps the position it held, for the next X11 session.
void TestWayland::storedPositionIsKept()
{
    QFETCH(QByteArray, line);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fileName = dir.filePath(QStringLiteral("tavrin.ini"));
    {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[main]\nsize=@Size(500 420)\n" + line + "\n");
    }
    {
        QSettings settings(fileName, QSettings::IniFormat);
        MainWindow window(&settings);
        QVERIFY(!window.testAttribute(Qt::WA_Moved));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.size(), QSize(500, 420));
        window.resize(520, 440);
        QTRY_COMPARE(window.size(), QSize(520, 440));
    }
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QCOMPARE(text.contains("position="), !line.isEmpty());
    QVERIFY2(text.contains(line + '\n'), text.constData());
    QVERIFY2(text.contains("size=@Size(520 440)\n"), text.constData());
    QVERIFY2(text.contains("maximized=false\n"), text.constData());
}

QTEST_MAIN(TestWayland)
#include "tst_wayland.moc"
