#include "translators.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTranslator>

QString translationsPath()
{
    return QStringLiteral("translations");
}

void loadTranslators(const QString &localeName, QTranslator &program, QTranslator &toolkit)
{
    // A missing catalog only leaves the texts in English, so the results are not checked.
    (void)program.load(QStringLiteral(":/translations/tavrin_") + localeName);
    // The base module's catalog alone: the toolkit's catalog of a whole language also names
    // those of modules the program does not use, and loads only when they are all there.
    const QString toolkitCatalog = QStringLiteral("qtbase_") + localeName;
    QStringList folders = {translationsPath()};
    // Beside the executable, where the Windows packages put them, whatever folder a shortcut,
    // Win+R or a console starts the program in.
    if (QCoreApplication::instance()) {
        folders.append(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                       + translationsPath());
    }
    // Most starts have no such folder: one look for it spares the six names tried inside it.
    for (const QString &folder : std::as_const(folders)) {
        if (QFileInfo(folder).isDir() && toolkit.load(toolkitCatalog, folder)) {
            return;
        }
    }
    (void)toolkit.load(toolkitCatalog, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

void installTranslators(QTranslator &program, QTranslator &toolkit)
{
    loadTranslators(QLocale::system().name(), program, toolkit);
    QCoreApplication::installTranslator(&program);
    QCoreApplication::installTranslator(&toolkit);
}
