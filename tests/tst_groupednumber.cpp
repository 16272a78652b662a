#include "groupednumber.h"

#include <QLocale>
#include <QTest>

namespace {

// Digit groups of a grouped text are well formed when the groups between the leading and the
// last one all have one size and the leading group is no longer than that size (or, with no
// inner groups, than the last group).
bool wellFormed(const QString &text, const QLocale &locale)
{
    const QStringList groups = text.split(locale.groupSeparator());
    if (groups.size() < 2) {
        return true;
    }
    const auto size = [](const QString &group) {
        return group.toUcs4().size();
    };
    const qsizetype limit = groups.size() >= 3 ? size(groups.at(1)) : size(groups.last());
    for (qsizetype i = 1; i + 1 < groups.size(); ++i) {
        if (size(groups.at(i)) != limit) {
            return false;
        }
    }
    return size(groups.first()) >= 1 && size(groups.first()) <= limit;
}

// The counts a report groups for a period: months, weeks, days, hours, minutes and seconds.
QList<qint64> groupedCounts(const QDate &initial, const QDate &end)
{
    const qint64 days = initial.daysTo(end);
    int months = (end.year() - initial.year()) * 12 + end.month() - initial.month();
    if (end.day() < initial.day()) {
        --months;
    }
    return {months, days / 7, days, days * 24, days * 1440, days * 86400};
}

} // namespace

class TestGroupedNumber : public QObject
{
    Q_OBJECT

private slots:
    void texts_data();
    void texts();
    void everyLocale();
};

void TestGroupedNumber::texts_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("text");

    const auto row = [](const char *name, const char *locale, qint64 count, const char *text) {
        QTest::newRow(name) << QString::fromLatin1(locale) << count << QString::fromUtf8(text);
    };
    row("Spanish seconds, leading group split", "es_ES", 1154649600, "1.154.649.600");
    row("Spanish, seven digits", "es_ES", 1154649, "1.154.649");
    row("Spanish, five digits as the toolkit has them", "es_ES", 12345, "12.345");
    row("Spanish, four digits stay ungrouped", "es_ES", 1909, "1909");
    row("Spanish, twelve digits", "es_ES", 189341712000, "189.341.712.000");
    row("Polish, narrow spaces", "pl_PL", 1154649600, "1\u00a0154\u00a0649\u00a0600");
    row("Polish, four digits stay ungrouped", "pl_PL", 1909, "1909");
    row("English as the toolkit has it", "en_US", 1154649600, "1,154,649,600");
    row("English, four digits", "en_US", 1909, "1,909");
    row("German as the toolkit has it", "de_DE", 2335305600, "2.335.305.600");
    row("Hindi groups of two above the last three", "hi_IN", 1154649600, "1,15,46,49,600");
    row("zero", "es_ES", 0, "0");
}

void TestGroupedNumber::texts()
{
    QFETCH(QString, locale);
    QFETCH(qint64, count);
    QFETCH(QString, text);
    QCOMPARE(groupedNumber(count, QLocale(locale)), text);
}

// Every grouped count of a report, for short and long periods, in every locale the toolkit
// knows: well formed, the same digits as the toolkit's, and the toolkit's very text wherever
// that was already well formed.
void TestGroupedNumber::everyLocale()
{
    QList<qint64> counts = {0, 7, 999, 1000, 9999, 10000, 99999, 100000, 999999, 1000000};
    const QList<QPair<QDate, QDate>> periods
            = {{{2000, 12, 15}, {2001, 1, 10}}, {{1980, 5, 20}, {2024, 3, 10}},
               {{1990, 1, 1}, {2026, 8, 4}},    {{1950, 6, 15}, {2024, 6, 15}},
               {{1, 1, 1}, {6001, 1, 1}},       {{1752, 9, 14}, {9999, 12, 31}}};
    for (const auto &[initial, end] : periods) {
        counts += groupedCounts(initial, end);
    }
    const QList<QLocale> locales = QLocale::matchingLocales(
            QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    QVERIFY(locales.size() > 100);
    int repaired = 0;
    for (const QLocale &locale : locales) {
        for (const qint64 count : counts) {
            const QString toolkit = locale.toString(qlonglong(count));
            const QString text = groupedNumber(count, locale);
            const QByteArray context
                    = (locale.name() + QLatin1Char(' ') + QString::number(count)
                       + QLatin1String(": ") + toolkit + QLatin1String(" -> ") + text)
                              .toUtf8();
            QVERIFY2(wellFormed(text, locale), context.constData());
            QVERIFY2(QString(text).remove(locale.groupSeparator())
                             == QString(toolkit).remove(locale.groupSeparator()),
                     context.constData());
            if (wellFormed(toolkit, locale)) {
                QVERIFY2(text == toolkit, context.constData());
            } else {
                ++repaired;
            }
        }
    }
    // The toolkit's fault is there to be mended; should a later toolkit mend it, this says so.
    QVERIFY(repaired > 0);
}

QTEST_GUILESS_MAIN(TestGroupedNumber)
#include "tst_groupednumber.moc"
