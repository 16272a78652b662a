#include "tavrinmain.h"

#include "commandline.h"
#include "mainwindow.h"
#include "translators.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

namespace {

// The folder that holds the settings file; created by QSettings when it first writes.
QString configPath()
{
    return QDir::homePath() + QStringLiteral("/.tavrin");
}

} // namespace

int tavrinMain(int &argc, char **argv)
{
    if (const std::optional<int> status = CommandLine::answerBeforeToolkit(argc, argv)) {
        return *status;
    }
    QApplication app(argc, argv);
    // The Wayland app id and the X11 hints that tie the window to its desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tavrinworks.Tavrin"));
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, &QCoreApplication::quit);

    QTranslator programTranslator;
    QTranslator qtTranslator;
    loadTranslators(QLocale::system().name(), programTranslator, qtTranslator);
    QCoreApplication::installTranslator(&programTranslator);
    QCoreApplication::installTranslator(&qtTranslator);
    if (const std::optional<int> status = CommandLine::answer(QCoreApplication::arguments())) {
        return *status;
    }

    // Declared after the translators and before the window, so that it is destroyed after the
    // window has saved into it, writing the file, and before the translators go.
    QSettings settings(configPath() + QStringLiteral("/tavrin.ini"), QSettings::IniFormat);
    MainWindow window(&settings);
    window.show();
    return app.exec();
}
