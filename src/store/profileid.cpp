#include "profileid.h"

#include <QUuid>

namespace {

// The namespace of the name-based identifiers: made once for this program, and never changed,
// since files and calendars keep what was derived in it.
const QUuid derivedNamespace(QStringLiteral("28b70da5-aafa-4813-b3ae-b83f286fc124"));

} // namespace

QString ProfileId::create()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString ProfileId::derived(int index, const QString &title, const QDate &initialDate, int attempt)
{
    const QString name = QStringLiteral("%1\n%2\n%3\n%4")
                                 .arg(index)
                                 .arg(initialDate.toString(Qt::ISODate))
                                 .arg(attempt)
                                 .arg(title);
    return QUuid::createUuidV5(derivedNamespace, name).toString(QUuid::WithoutBraces);
}

bool ProfileId::isWellFormed(const QString &text)
{
    return text.size() == 36 && !QUuid::fromString(text).isNull();
}
