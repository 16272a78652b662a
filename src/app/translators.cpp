#include "translators.h"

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
    (void)toolkit.load(QStringLiteral("qt_") + localeName, translationsPath());
}
