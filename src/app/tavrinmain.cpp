#include "tavrinmain.h"

#include "commandline.h"
#include "consoleoutput.h"
#include "mainwindow.h"
#include "profilestore.h"
#include "savereport.h"
#include "shutdownwatcher.h"
#include "translators.h"

#ifdef Q_OS_WIN
#include "installermark.h"
#endif

#include <QApplication>
#include <QSettings>
#include <QTranslator>

#include <cstdlib>
#include <optional>

int tavrinMain(int &argc, char **argv)
{
    ConsoleOutput::attach();
    if (const std::optional<int> status = CommandLine::answerBeforeToolkit(argc, argv)) {
        return *status;
    }
    QApplication app(argc, argv);
    // The Wayland app id and the X11 hints that tie the window to its desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tavrinworks.Tavrin"));
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, &QCoreApplication::quit);

    QTranslator programTranslator;
    QTranslator qtTranslator;
    installTranslators(programTranslator, qtTranslator);
    if (const std::optional<int> status = CommandLine::answer(QCoreApplication::arguments())) {
        return *status;
    }

    // Logout and termination signals end the loop as closing the window does. Declared before
    // the settings, so that it still stands while the file is written.
    ShutdownWatcher shutdownWatcher;

    // Declared after the translators and before the window, so that it outlives the window,
    // which saves into it, and the file is written while the translators are still there.
    QSettings settings(ProfileStore::defaultFileName(), QSettings::IniFormat);
    int status = 0;
#ifdef Q_OS_WIN
    // Outlives the window and the save, so that an installer waits for the end of both.
    std::optional<InstallerMark> installerMark;
#endif
    {
        MainWindow window(&settings);
        window.show();
#ifdef Q_OS_WIN
        installerMark.emplace(&window);
#endif
        status = app.exec();
    }
    return SaveReport::settle(settings, shutdownWatcher.unattended()) ? status : EXIT_FAILURE;
}
