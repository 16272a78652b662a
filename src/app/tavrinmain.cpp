#include "tavrinmain.h"

#include "blockedstart.h"
#include "blockedstartdialog.h"
#include "closeiconstyle.h"
#include "commandline.h"
#include "consoleoutput.h"
#include "mainwindow.h"
#include "profilestore.h"
#include "savereport.h"
#include "shutdownwatcher.h"
#include "singleinstance.h"
#include "translators.h"

#ifdef Q_OS_LINUX
#include "fontwarmup.h"
#endif
#ifdef Q_OS_WIN
#include "installermark.h"
#endif

#include <QApplication>
#include <QFile>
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
#ifdef Q_OS_LINUX
    FontWarmUp fontWarmUp;
#endif
    QApplication app(argc, argv);
    // The Wayland app id and the X11 hints that tie the window to its desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tavrinworks.Tavrin"));
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, &QCoreApplication::quit);
    // The same close buttons on the tabs, without the image-format plugins at the first paint.
    if (CloseIconStyle::covers(QApplication::style())) {
        QApplication::setStyle(new CloseIconStyle);
    }

    QTranslator programTranslator;
    QTranslator qtTranslator;
    installTranslators(programTranslator, qtTranslator);
    if (const std::optional<int> status = CommandLine::answer(QCoreApplication::arguments())) {
        return *status;
    }

    // Logout and termination signals end the loop as closing the window does. Declared before
    // the settings, so that it still stands while the file is written.
    ShutdownWatcher shutdownWatcher;

    // Held until the settings file is written: a start in the meantime waits for it.
    const QString settingsFile = ProfileStore::defaultFileName();
    SingleInstance instance(settingsFile);
    // Where the user sees no window, the question goes to standard error as a statement.
    BlockedStartDialog dialog;
    const bool display = BlockedStart::hasDisplay(QGuiApplication::platformName());
    switch (BlockedStart::settle(instance, instance.claim(), settingsFile,
                                 display ? &dialog : nullptr)) {
    case SingleInstance::Start::First:
        break;
    case SingleInstance::Start::HandedOver:
        return EXIT_SUCCESS;
    case SingleInstance::Start::NoAnswer:
    case SingleInstance::Start::Unjudged:
        return EXIT_FAILURE;
    }
    // From here this instance alone writes the file, so a lock of the settings object's beside it
    // is one left by a run killed while it saved. Killed as it made the lock, it left it empty,
    // which the toolkit takes for stale only after 30 s, holding every save until then.
    QFile::remove(settingsFile + QStringLiteral(".lock"));

    // Declared after the translators and before the window, so that it outlives the window,
    // which saves into it, and the file is written while the translators are still there.
    QSettings settings(settingsFile, QSettings::IniFormat);
    int status = 0;
    MainWindow::ClosingSave closingSave = MainWindow::ClosingSave::NotMade;
#ifdef Q_OS_WIN
    // Outlives the window and the save, so that an installer waits for the end of both.
    std::optional<InstallerMark> installerMark;
#endif
    {
#ifdef Q_OS_LINUX
        fontWarmUp.wait();
#endif
        MainWindow window(&settings);
        window.show();
        // Later starts that come before the server listens wait for it.
        instance.serve(&window);
        ConsoleOutput::detach();
#ifdef Q_OS_WIN
        installerMark.emplace(&window);
#endif
        status = app.exec();
        closingSave = window.closingSave();
    }
    switch (closingSave) {
    case MainWindow::ClosingSave::Written:
        return status;
    case MainWindow::ClosingSave::Discarded:
        return EXIT_FAILURE;
    case MainWindow::ClosingSave::NotMade:
        break;
    }
    // The run ended with the window open (a signal, the session's end): the window put the
    // profiles into the settings when it was destroyed.
    return saveUnattended(settings) ? status : EXIT_FAILURE;
}

bool saveUnattended(QSettings &settings)
{
    const QString message = SaveReport::writeOut(settings);
    if (message.isEmpty()) {
        return true;
    }
    ConsoleOutput::write(stderr, message + QLatin1Char('\n'));
    return false;
}
