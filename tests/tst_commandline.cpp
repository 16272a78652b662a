#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The built program's command line, run as a user runs it. Whatever it answers, it opens no
// window and leaves the settings file alone. Without a display the toolkit would abort on
// start, so an answer given without one shows that no graphical application was made.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
};

namespace {

const QString executable = QStringLiteral(TAVRIN_EXECUTABLE);

QString help(bool spanish)
{
    const QStringList lines
            = spanish ? QStringList {QStringLiteral("Muestra el tiempo entre dos fechas de siete "
                                                    "maneras a "
                                                    "la vez, un perfil por pestaña."),
                                     QString(), QStringLiteral("Opciones:"),
                                     QStringLiteral(
                                             "  -h, --help     Muestra esta ayuda y termina."),
                                     QStringLiteral(
                                             "  -v, --version  Muestra la versión y termina.")}
                      : QStringList {
                              QStringLiteral("Shows the time between two dates seven ways at once, "
                                             "one profile per tab."),
                              QString(), QStringLiteral("Options:"),
                              QStringLiteral("  -h, --help     Show this help and exit."),
                              QStringLiteral("  -v, --version  Show the version and exit.")};
    // The headings are the toolkit's own texts, from its installed Spanish catalog.
    const QString usage = spanish ? QStringLiteral("Uso: %1 [opciones]\n")
                                  : QStringLiteral("Usage: %1 [options]\n");
    return usage.arg(executable) + lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString mistake(const QString &message)
{
    return QStringLiteral("tavrin: ") + message + QStringLiteral("\n\n") + help(false);
}

} // namespace

void TestCommandLine::answers_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Whether the toolkit finds a display (the offscreen one) without being told on the line.
    QTest::addColumn<bool>("display");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("standardOutput");
    QTest::addColumn<QString>("standardError");

    const QString english = QStringLiteral("en_US.UTF-8");
    const QString version = QStringLiteral("Tavrin " TAVRIN_VERSION "\n");
    QTest::newRow("--help without a display") << QStringList {QStringLiteral("--help")} << false
                                              << english << 0 << help(false) << QString();
    QTest::newRow("-h without a display") << QStringList {QStringLiteral("-h")} << false << english
                                          << 0 << help(false) << QString();
    QTest::newRow("--version without a display") << QStringList {QStringLiteral("--version")}
                                                 << false << english << 0 << version << QString();
    QTest::newRow("-v without a display")
            << QStringList {QStringLiteral("-v")} << false << english << 0 << version << QString();
    QTest::newRow("help in Spanish")
            << QStringList {QStringLiteral("--help")} << false << QStringLiteral("es_MX.UTF-8") << 0
            << help(true) << QString();
    QTest::newRow("own option misused, without a display")
            << QStringList {QStringLiteral("--version=2")} << false << english << 1 << QString()
            << mistake(QStringLiteral("Unexpected value after '--version'."));
    QTest::newRow("unknown long option")
            << QStringList {QStringLiteral("--bogus")} << true << english << 1 << QString()
            << mistake(QStringLiteral("Unknown option 'bogus'."));
    QTest::newRow("unknown short option beside --help")
            << QStringList {QStringLiteral("-x"), QStringLiteral("--help")} << true << english << 1
            << QString() << mistake(QStringLiteral("Unknown option 'x'."));
    // The platform named on the line is the only display there is.
    QTest::newRow("toolkit's -platform")
            << QStringList {QStringLiteral("-platform"), QStringLiteral("offscreen"),
                            QStringLiteral("--version")}
            << false << english << 0 << version << QString();
    QTest::newRow("toolkit's -style")
            << QStringList {QStringLiteral("-style"), QStringLiteral("fusion"),
                            QStringLiteral("--help")}
            << true << english << 0 << help(false) << QString();
    QTest::newRow("toolkit's option, then an unknown one")
            << QStringList {QStringLiteral("-platform"), QStringLiteral("offscreen"),
                            QStringLiteral("--bogus")}
            << false << english << 1 << QString()
            << mistake(QStringLiteral("Unknown option 'bogus'."));
}

void TestCommandLine::answers()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, display);
    QFETCH(QString, locale);
    QFETCH(int, status);
    QFETCH(QString, standardOutput);
    QFETCH(QString, standardError);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    QVERIFY(QDir(home.path()).mkdir(QStringLiteral(".tavrin")));
    const QString settingsFile = home.filePath(QStringLiteral(".tavrin/tavrin.ini"));
    const QByteArray settings = "[main]\ntab_count=1\n\n[tab_0]\nname=Kept\n";
    {
        QFile file(settingsFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(settings), settings.size());
    }
    const QDateTime written = QFileInfo(settingsFile).lastModified();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANG", "LANGUAGE", "LC_MESSAGES"}) {
        environment.remove(QLatin1String(name));
    }
    if (display) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("LC_ALL"), locale);

    QProcess tavrin;
    tavrin.setProcessEnvironment(environment);
    tavrin.start(executable, arguments);
    // A window would wait for someone to close it.
    QVERIFY2(tavrin.waitForFinished(20000), "still running: a window is open");
    QCOMPARE(QString::fromUtf8(tavrin.readAllStandardError()), standardError);
    QCOMPARE(QString::fromUtf8(tavrin.readAllStandardOutput()), standardOutput);
    QCOMPARE(tavrin.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tavrin.exitCode(), status);

    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             {QStringLiteral(".tavrin")});
    QCOMPARE(QDir(home.filePath(QStringLiteral(".tavrin")))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             {QStringLiteral("tavrin.ini")});
    QFile file(settingsFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), settings);
    QCOMPARE(QFileInfo(settingsFile).lastModified(), written);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
