#include "groupednumber.h"

#include <QLocale>
#include <QString>
#include <QStringList>

namespace {

// Digits are counted as characters: some locales write digits outside the Basic
// Multilingual Plane, two UTF-16 units each.
qsizetype digitCount(QStringView digits)
{
    return digits.toUcs4().size();
}

// The size of the groups between the leading and the last one, read from the toolkit's text
// of a number long enough to have several: those groups it writes correctly. Zero when the
// locale does not group so long a number. The last locale's answer is kept, as every count of
// a report asks for the same one (the program formats on the GUI thread alone).
qsizetype innerGroupSize(const QLocale &locale)
{
    static QLocale cachedLocale(QLocale::C);
    static qsizetype cachedSize = -1;
    if (cachedSize < 0 || locale != cachedLocale) {
        const QStringList groups = locale.toString(Q_INT64_C(1000000000000000000))
                                           .split(locale.groupSeparator(), Qt::SkipEmptyParts);
        cachedLocale = locale;
        cachedSize = groups.size() >= 3 ? digitCount(groups.at(groups.size() - 2)) : 0;
    }
    return cachedSize;
}

} // namespace

QString groupedNumber(qint64 count, const QLocale &locale)
{
    const QString text = locale.toString(qlonglong(count));
    const QString separator = locale.groupSeparator();
    if (separator.isEmpty()) {
        return text;
    }
    const qsizetype firstSeparator = text.indexOf(separator);
    if (firstSeparator < 0) {
        return text;
    }
    const QStringView leading = QStringView(text).left(firstSeparator);
    const qsizetype groupSize = innerGroupSize(locale);
    if (groupSize <= 0 || digitCount(leading) <= groupSize) {
        return text;
    }

    // Split the leading digits from their end, a group at a time, keeping surrogate pairs
    // whole.
    const QList<uint> digits = leading.toUcs4();
    QString regrouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % groupSize == 0) {
            regrouped += separator;
        }
        const char32_t digit = digits.at(i);
        regrouped += QString::fromUcs4(&digit, 1);
    }
    regrouped += QStringView(text).mid(firstSeparator);
    return regrouped;
}
