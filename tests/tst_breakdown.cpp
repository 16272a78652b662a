/*
 * Checks the texts that TavrinWidget::breakDownPeriod() makes of two dates, and the days and
 * countdowns that Anniversary works out. Fixed rows pin the texts at awkward ends of months and
 * years, and a run over random pairs then holds the counts against QDate's own arithmetic. The two
 * grouping tests skip themselves unless the system locale suits them, so covering them takes
 * separate runs. The anniversary tests pass today in as an argument, which keeps their results
 * independent of the clock. The tests share no state and need no order among themselves.
 */
#include "anniversary.h"
#include "tavrinwidget.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTest>

// The seven texts of a period. The English source texts are compared; the process runs under
// a locale that groups digits with commas, except for fullStopGrouping() and spanishGrouping().
class TestBreakdown : public QObject
{
    Q_OBJECT

private slots:
    void texts_data();
    void texts();
    void endBeforeInitial();
    void nullFlag();
    void calendarInvariants();
    void fullStopGrouping();
    void spanishGrouping();
    void anniversary_data();
    void anniversary();
    void upcoming();
};

void TestBreakdown::texts_data()
{
    QTest::addColumn<QDate>("initial");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QStringList>("expected");

    // The typed parameters let a row write its dates and texts as plain brace lists, which the
    // stream operator of newRow() could not turn into QDate and QStringList.
    const auto row = [](const char *name, QDate initial, QDate end, QStringList expected) {
        QTest::newRow(name) << initial << end << expected;
    };
    row("equal dates on 29 February", {2024, 2, 29}, {2024, 2, 29},
        {"0 years 0 months 0 days", "0 months 0 days", "0 weeks 0 days", "0 days", "0 hours",
         "0 minutes", "0 seconds"});
    // The plain differences are 1 year, -11 months and -30 days. December's 31 days make the days
    // 1 and the months -12, and a year's 12 months make those 0 and the years 0. The nouns stay
    // plural whatever the count.
    row("one day across a year end", {1999, 12, 31}, {2000, 1, 1},
        {"0 years 0 months 1 days", "0 months 1 days", "0 weeks 1 days", "1 days", "24 hours",
         "1,440 minutes", "86,400 seconds"});
    // 10 - 15 is -5, and December's 31 days make it 26, which is also 3 weeks and 5 days.
    row("end in January borrows December", {2000, 12, 15}, {2001, 1, 10},
        {"0 years 0 months 26 days", "0 months 26 days", "3 weeks 5 days", "26 days", "624 hours",
         "37,440 minutes", "2,246,400 seconds"});
    // 10 - 20 + 28 gives 18 days. The next row is 49 days long too, but borrows March's 31 days
    // and so shows 21.
    row("end in March borrows February", {2023, 1, 20}, {2023, 3, 10},
        {"0 years 1 months 18 days", "1 months 18 days", "7 weeks 0 days", "49 days", "1,176 hours",
         "70,560 minutes", "4,233,600 seconds"});
    row("end in April borrows March", {2023, 2, 20}, {2023, 4, 10},
        {"0 years 1 months 21 days", "1 months 21 days", "7 weeks 0 days", "49 days", "1,176 hours",
         "70,560 minutes", "4,233,600 seconds"});
    // 14 - 15 + 29 gives 28 days; a February of 28 would give 27.
    row("leap February borrowed", {2020, 1, 15}, {2020, 3, 14},
        {"0 years 1 months 28 days", "1 months 28 days", "8 weeks 3 days", "59 days", "1,416 hours",
         "84,960 minutes", "5,097,600 seconds"});
    row("31st to end of February", {2023, 1, 31}, {2023, 2, 28},
        {"0 years 0 months 28 days", "0 months 28 days", "4 weeks 0 days", "28 days", "672 hours",
         "40,320 minutes", "2,419,200 seconds"});
    // 30 - 31 + 31 gives 30 days, and the borrow leaves 2 of the 3 months.
    row("31st to 30 April", {2023, 1, 31}, {2023, 4, 30},
        {"0 years 2 months 30 days", "2 months 30 days", "12 weeks 5 days", "89 days",
         "2,136 hours", "128,160 minutes", "7,689,600 seconds"});
    // 28 - 29 + 31 from January gives 30 days. The borrow takes the months from 0 to -1, so a year
    // is turned into 12 months as well and 11 remain.
    row("29 February to 28 February", {2000, 2, 29}, {2001, 2, 28},
        {"0 years 11 months 30 days", "11 months 30 days", "52 weeks 1 days", "365 days",
         "8,760 hours", "525,600 minutes", "31,536,000 seconds"});
    // 1 - 29 + 28 gives exactly 0 days, so the year is complete on 1 March and not on 28 February.
    row("29 February to 1 March is a year", {2000, 2, 29}, {2001, 3, 1},
        {"1 years 0 months 0 days", "12 months 0 days", "52 weeks 2 days", "366 days",
         "8,784 hours", "527,040 minutes", "31,622,400 seconds"});
    row("sixteen thousand days", {1980, 5, 20}, {2024, 3, 10},
        {"43 years 9 months 19 days", "525 months 19 days", "2,285 weeks 5 days", "16,000 days",
         "384,000 hours", "23,040,000 minutes", "1,382,400,000 seconds"});
    // 24,856 days are the first whole number of days whose seconds pass 2,147,483,647, the largest
    // signed 32-bit value.
    row("seconds beyond 32 bits", {2000, 1, 1}, {2068, 1, 20},
        {"68 years 0 months 19 days", "816 months 19 days", "3,550 weeks 6 days", "24,856 days",
         "596,544 hours", "35,792,640 minutes", "2,147,558,400 seconds"});
    row("whole years", {1950, 6, 15}, {2024, 6, 15},
        {"74 years 0 months 0 days", "888 months 0 days", "3,861 weeks 2 days", "27,029 days",
         "648,696 hours", "38,921,760 minutes", "2,335,305,600 seconds"});
    // One borrow of February leaves a negative day count; the month before it is borrowed too.
    row("31 January to 1 March", {2001, 1, 31}, {2001, 3, 1},
        {"0 years 0 months 29 days", "0 months 29 days", "4 weeks 1 days", "29 days", "696 hours",
         "41,760 minutes", "2,505,600 seconds"});
    // 2 - 31 + 28 is still -1, and January's 31 days then make it 30, with both months used up.
    row("31 January to 2 March", {2001, 1, 31}, {2001, 3, 2},
        {"0 years 0 months 30 days", "0 months 30 days", "4 weeks 2 days", "30 days", "720 hours",
         "43,200 minutes", "2,592,000 seconds"});
    // 1 - 31 + 28 + 31 gives 29 days. The months go from -9 to -11 with the two borrows, then to 1
    // with the 12 taken from the year.
    row("31 December to 1 March", {2000, 12, 31}, {2001, 3, 1},
        {"0 years 1 months 29 days", "1 months 29 days", "8 weeks 4 days", "60 days", "1,440 hours",
         "86,400 minutes", "5,184,000 seconds"});
    // With February's 29 days the first borrow also stops at -1, so this row ends at the same 30
    // days as 31 January to 2 March.
    row("31 January to leap 1 March", {2004, 1, 31}, {2004, 3, 1},
        {"0 years 0 months 30 days", "0 months 30 days", "4 weeks 2 days", "30 days", "720 hours",
         "43,200 minutes", "2,592,000 seconds"});
    // Minutes pass 32 bits too; years stay plain while months are grouped.
    row("six thousand years", {1, 1, 1}, {6001, 1, 1},
        {"6000 years 0 months 0 days", "72,000 months 0 days", "313,065 weeks 0 days",
         "2,191,455 days", "52,594,920 hours", "3,155,695,200 minutes", "189,341,712,000 seconds"});
}

void TestBreakdown::texts()
{
    QFETCH(QDate, initial);
    QFETCH(QDate, end);
    QFETCH(QStringList, expected);

    bool ok = false;
    const QMap<int, QString> result = TavrinWidget::breakDownPeriod(initial, end, &ok);
    QVERIFY(ok);
    // QMap keeps its keys sorted, so values() below comes in the order of the expected list, from
    // years, months and days at 0 to seconds at 6.
    QCOMPARE(result.keys(), QList<int>({0, 1, 2, 3, 4, 5, 6}));
    QCOMPARE(QStringList(result.values()), expected);
}

void TestBreakdown::endBeforeInitial()
{
    // Starts true, so that the false below has to come from the call.
    bool ok = true;
    QVERIFY(TavrinWidget::breakDownPeriod({2024, 3, 10}, {1980, 5, 20}, &ok).isEmpty());
    QCOMPARE(ok, false);
    QVERIFY(TavrinWidget::breakDownPeriod({2014, 5, 10}, {2014, 5, 9}, &ok).isEmpty());
    QCOMPARE(ok, false);
}

void TestBreakdown::nullFlag()
{
    // Leaves out the flag, once for a period that works and once for one that does not. 15 - 1
    // gives 14 days, and 3 - 6 + 12 gives 9 months.
    QCOMPARE(TavrinWidget::breakDownPeriod({2014, 6, 1}, {2015, 3, 15}).value(1),
             QStringLiteral("9 months 14 days"));
    QVERIFY(TavrinWidget::breakDownPeriod({2015, 3, 15}, {2014, 6, 1}).isEmpty());
}

// For pairs drawn across the date editor's whole range: the calendar counts stay in range,
// they step from the initial date to the end date exactly, and the other counts agree with
// the day count.
void TestBreakdown::calendarInvariants()
{
    const QDate first(1752, 9, 14);
    const qint64 span = first.daysTo(QDate(9999, 12, 31));
    // The fixed seed draws the same pairs in every run, so a failure can be repeated.
    QRandomGenerator random(20141206);
    const QLocale locale = QLocale::system();
    // Reads a number grouped by the system locale. Text that is no number gives -1, which no count
    // here can equal.
    const auto number = [&locale](const QString &text) {
        bool ok = false;
        const qint64 value = locale.toLongLong(text, &ok);
        return ok ? value : -1;
    };

    for (int i = 0; i < 20000; ++i) {
        // bounded() leaves out its upper limit, so the + 1 lets the last day of the range be drawn
        // too.
        QDate initial = first.addDays(random.bounded(span + 1));
        // Half of the pairs are short, where the borrowing happens most.
        const qint64 room = initial.daysTo(QDate(9999, 12, 31));
        // Odd rounds reach at most 400 days ahead, even ones as far as the range goes. Near its
        // end room is the smaller limit, and a room of 0 leaves bounded(1), which gives the
        // initial date itself.
        const QDate end
                = initial.addDays(random.bounded(qMin<qint64>(room, i % 2 ? 400 : room) + 1));

        bool ok = false;
        const QMap<int, QString> result = TavrinWidget::breakDownPeriod(initial, end, &ok);
        QVERIFY(ok);
        // Three numbers and three nouns make six words, with the numbers at 0, 2 and 4.
        const QStringList ymd = result.value(0).split(QLatin1Char(' '));
        QCOMPARE(ymd.size(), 6);
        const int years = ymd.at(0).toInt();
        const int months = ymd.at(2).toInt();
        const int days = ymd.at(4).toInt();
        const auto context = qPrintable(initial.toString(Qt::ISODate) + QLatin1String(" to ")
                                        + end.toString(Qt::ISODate));
        QVERIFY2(years >= 0, context);
        QVERIFY2(months >= 0 && months <= 11, context);
        QVERIFY2(days >= 0 && days <= 30, context);

        // Counts the months from the first of the month, because addMonths() on a late day would
        // be cut back to the end of a shorter month. The days then run on freely: 29 February 2000
        // with 12 months and 0 days gives 1 February 2001 plus 28 days, which is 1 March.
        const QDate monthStart
                = QDate(initial.year(), initial.month(), 1).addMonths(years * 12 + months);
        QVERIFY2(monthStart.addDays(initial.day() - 1 + days) == end, context);

        const qint64 totalDays = initial.daysTo(end);
        const QStringList md = result.value(1).split(QLatin1Char(' '));
        // Months and weeks may carry group separators and need number(); the days beside them are
        // too small for any.
        QCOMPARE(number(md.at(0)), qint64(years) * 12 + months);
        QCOMPARE(md.at(2).toInt(), days);
        const QStringList wd = result.value(2).split(QLatin1Char(' '));
        QCOMPARE(number(wd.at(0)) * 7 + wd.at(2).toInt(), totalDays);
        QCOMPARE(number(result.value(3).section(QLatin1Char(' '), 0, 0)), totalDays);
        QCOMPARE(number(result.value(6).section(QLatin1Char(' '), 0, 0)), totalDays * 86400);
    }
}

// Run with a German locale: grouped numbers follow it, plain numbers never change.
void TestBreakdown::fullStopGrouping()
{
    if (QLocale::system().groupSeparator() != QLatin1String(".")) {
        QSKIP("needs a system locale that groups digits with a full stop");
    }
    const QMap<int, QString> result = TavrinWidget::breakDownPeriod({1950, 6, 15}, {2024, 6, 15});
    QCOMPARE(result.value(0), QStringLiteral("74 years 0 months 0 days"));
    QCOMPARE(result.value(1), QStringLiteral("888 months 0 days"));
    QCOMPARE(result.value(2), QStringLiteral("3.861 weeks 2 days"));
    QCOMPARE(result.value(6), QStringLiteral("2.335.305.600 seconds"));
    // The years stay "6000" even where the locale would write 6.000.
    QCOMPARE(TavrinWidget::breakDownPeriod({1, 1, 1}, {6001, 1, 1}).value(0),
             QStringLiteral("6000 years 0 months 0 days"));
}

// Run with a Spanish locale, which leaves four-digit numbers ungrouped and groups every longer
// one from its first digit.
void TestBreakdown::spanishGrouping()
{
    // Asks for the locale by name, since the separator alone would not tell it from the one
    // fullStopGrouping() needs.
    if (QLocale::system().name() != QLatin1String("es_ES")) {
        QSKIP("needs the Spanish system locale of Spain");
    }
    const QMap<int, QString> result = TavrinWidget::breakDownPeriod({1990, 1, 1}, {2026, 8, 4});
    QCOMPARE(result.value(1), QStringLiteral("439 months 3 days"));
    // 13,364 days are 1909 weeks and 1 day. Four digits stay ungrouped here, where the test above
    // expects "3.861".
    QCOMPARE(result.value(2), QStringLiteral("1909 weeks 1 days"));
    QCOMPARE(result.value(3), QStringLiteral("13.364 days"));
    QCOMPARE(result.value(5), QStringLiteral("19.244.160 minutes"));
    QCOMPARE(result.value(6), QStringLiteral("1.154.649.600 seconds"));
}

void TestBreakdown::anniversary_data()
{
    QTest::addColumn<QDate>("initial");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("years");
    QTest::addColumn<QString>("text");

    QTest::newRow("today") << QDate(1980, 12, 19) << QDate(2026, 12, 19) << QDate(2026, 12, 19)
                           << 46 << "today";
    QTest::newRow("tomorrow") << QDate(1980, 12, 20) << QDate(2026, 12, 19) << QDate(2026, 12, 20)
                              << 46 << "tomorrow";
    QTest::newRow("across the year's end")
            << QDate(2001, 1, 2) << QDate(2026, 12, 19) << QDate(2027, 1, 2) << 26 << "in 14 days";
    // This year's day was yesterday, so the next one lies in 2027 and makes it 27 years, not 26.
    QTest::newRow("just passed") << QDate(2000, 12, 18) << QDate(2026, 12, 19)
                                 << QDate(2027, 12, 18) << 27 << "in 364 days";
    // Without a 29 February the anniversary falls on 1 March, 9 days from the 20th. The next row
    // is 9 days away as well, but on 29 February itself.
    QTest::newRow("29 February in a common year")
            << QDate(2000, 2, 29) << QDate(2027, 2, 20) << QDate(2027, 3, 1) << 27 << "in 9 days";
    QTest::newRow("29 February in a leap year")
            << QDate(2000, 2, 29) << QDate(2028, 2, 20) << QDate(2028, 2, 29) << 28 << "in 9 days";
    // The initial date counts as an anniversary of 0 years, while an initial date still ahead, as
    // in the next row, has none and gives an invalid day.
    QTest::newRow("the initial date itself")
            << QDate(2026, 12, 19) << QDate(2026, 12, 19) << QDate(2026, 12, 19) << 0 << "today";
    QTest::newRow("initial date after today")
            << QDate(2026, 12, 20) << QDate(2026, 12, 19) << QDate() << 0 << QString();
}

void TestBreakdown::anniversary()
{
    QFETCH(QDate, initial);
    QFETCH(QDate, today);
    QFETCH(QDate, day);

    const Anniversary next = Anniversary::next(initial, today);
    QCOMPARE(next.isValid(), day.isValid());
    QCOMPARE(next.day(), day);
    // Days left and years are compared only when there is an anniversary; the countdown text is
    // checked either way.
    if (next.isValid()) {
        QCOMPARE(next.daysLeft(), today.daysTo(day));
        QTEST(next.years(), "years");
    }
    QTEST(next.countdownText(), "text");
}

void TestBreakdown::upcoming()
{
    const QList<QDate> dates = {
            {2000, 1, 5}, // in 17 days, across the year's end
            {1990, 12, 19}, // today
            {1985, 2, 28}, // beyond 30 days
            {2026, 12, 25}, // after today: no anniversary yet
            {1970, 1, 5}, // the same day as the first, given after it
            {1999, 12, 18}, // yesterday: a year away
    };
    const QDate today(2026, 12, 19);
    // The result holds positions in dates, nearest anniversary first. Positions 0 and 4 are both
    // 17 days away and keep the order they were given in.
    QCOMPARE(Anniversary::upcoming(dates, today, 30), QList<int>({1, 0, 4}));
    // A limit of 0 still includes today, so the limit itself counts as within reach.
    QCOMPARE(Anniversary::upcoming(dates, today, 0), QList<int>({1}));
    // 366 days reach every date that has an anniversary: 2 is 71 days away and 5 is 364. Position
    // 3 stays out because its date is after today.
    QCOMPARE(Anniversary::upcoming(dates, today, 366), QList<int>({1, 0, 4, 2, 5}));
}

// QCoreApplication is enough here, as breakDownPeriod() is called without creating a widget.
QTEST_GUILESS_MAIN(TestBreakdown)
#include "tst_breakdown.moc"
