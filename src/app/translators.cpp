#include "translators.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>

QString translationsPath()
{
    return QStringLiteral("translations");
}

void loadTranslators(const QString &localeName, QTranslator &program, QTranslator &toolkit)
{
    // A missing catalog only leaves the texts in English, so the results are not checked.
    (void)program.load(QStringLiteral(":/translations/tavrin_") + localeName);
    const QString toolkitCatalog = QStringLiteral("qt_") + localeName;
    // Most starts have no such folder: one look for it spares the six names tried inside it.
    if (!QFileInfo(translationsPath()).isDir()
        || !toolkit.load(toolkitCatalog, translationsPath())) {
        (void)toolkit.load(toolkitCatalog, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    }
}

void installTranslators(QTranslator &program, QTranslator &toolkit)
{
    loadTranslators(QLocale::system().name(), program, toolkit);
    QCoreApplication::installTranslator(&program);
    QCoreApplication::installTranslator(&toolkit);
}
