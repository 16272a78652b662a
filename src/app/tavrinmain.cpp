#include "tavrinmain.h"

#include "mainwindow.h"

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

// Where the toolkit's own catalog is looked for, relative to the working directory.
QString translationsPath()
{
    return QStringLiteral("translations");
}

} // namespace

int tavrinMain(int &argc, char **argv)
{
    QApplication app(argc, argv);
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, &QCoreApplication::quit);

    const QString locale = QLocale::system().name();
    // A missing catalog only leaves the texts in English, so the results are not checked.
    QTranslator programTranslator;
    (void)programTranslator.load(QStringLiteral(":/translations/tavrin_") + locale);
    QTranslator qtTranslator;
    (void)qtTranslator.load(QStringLiteral("qt_") + locale, translationsPath());
    QCoreApplication::installTranslator(&programTranslator);
    QCoreApplication::installTranslator(&qtTranslator);

    // Declared after the translators and before the window, so that it is destroyed after the
    // window has saved into it, writing the file, and before the translators go.
    QSettings settings(configPath() + QStringLiteral("/tavrin.ini"), QSettings::IniFormat);
    MainWindow window(&settings);
    window.show();
    return app.exec();
}
