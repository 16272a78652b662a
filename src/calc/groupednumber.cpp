#include "groupednumber.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace {

// Digits are counted as characters: some locales write digits outside the Basic
// Multilingual Plane, two UTF-16 units each.
qsizetype digitCount(QStringView digits)
{
    return digits.toUcs4().size();
}

struct Grouping
{
    QString separator;
    // The size of the groups between the leading and the last one; zero when the locale does
    // not group.
    qsizetype size = 0;
};

// The locale's grouping, read from the toolkit's text of a number long enough to have several
// groups: those between the leading and the last one it writes correctly. The last locale's
// answer is kept, as every count of a report asks for the same one (the program formats on the
// GUI thread alone).
const Grouping &grouping(const QLocale &locale)
{
    static std::optional<QLocale> cachedLocale;
    static Grouping cached;
    if (cachedLocale != locale) {
        cached.separator = locale.groupSeparator();
        const QStringList groups = locale.toString(Q_INT64_C(1000000000000000000))
                                           .split(cached.separator, Qt::SkipEmptyParts);
        cached.size = !cached.separator.isEmpty() && groups.size() >= 3
                              ? digitCount(groups.at(groups.size() - 2))
                              : 0;
        cachedLocale = locale;
    }
    return cached;
}

} // namespace

QString groupedNumber(qint64 count, const QLocale &locale)
{
    const QString text = locale.toString(qlonglong(count));
    const Grouping &groups = grouping(locale);
    if (groups.size == 0) {
        return text;
    }
    const qsizetype firstSeparator = text.indexOf(groups.separator);
    // A leading group no longer than a group in UTF-16 units is no longer in digits either.
    if (firstSeparator <= groups.size) {
        return text;
    }
    const QList<uint> digits = QStringView(text).left(firstSeparator).toUcs4();
    if (digits.size() <= groups.size) {
        return text;
    }

    // The leading digits split from their end, a group at a time.
    QString regrouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % groups.size == 0) {
            regrouped += groups.separator;
        }
        const char32_t digit = digits.at(i);
        regrouped += QString::fromUcs4(&digit, 1);
    }
    regrouped += QStringView(text).mid(firstSeparator);
    return regrouped;
}
