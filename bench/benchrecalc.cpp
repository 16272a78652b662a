// One recalculation, from a change of date to the finished report in the pane, against setHtml
// of the same finished HTML on a text browser; and the period breakdown alone against the same
// seven texts formatted from numbers computed beforehand.
//   bench_recalc [Google Benchmark flags]

#include "floorpage.h"
#include "tablereporter.h"
#include "tavrinwidget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLocale>
#include <QTextBrowser>

namespace {

// Two initial dates a day apart, so that every step changes the date and computes.
const QDate first(1980, 3, 15);
const QDate second(1980, 3, 16);

void recalculation(benchmark::State &state)
{
    TavrinWidget page;
    page.show();
    page.setInitialDate(second);
    bool flip = false;
    for (auto _ : state) {
        page.setInitialDate((flip = !flip) ? first : second);
    }
}

void recalculationFloor(benchmark::State &state)
{
    FloorPage page;
    page.show();
    const QDate today = QDate::currentDate();
    const QString firstHtml = TavrinWidget::report(first, today, today);
    const QString secondHtml = TavrinWidget::report(second, today, today);
    page.output->setHtml(secondHtml);
    bool flip = false;
    for (auto _ : state) {
        page.output->setHtml((flip = !flip) ? firstHtml : secondHtml);
    }
}

const QDate breakdownEnd(2024, 6, 1);

void breakdown(benchmark::State &state)
{
    for (auto _ : state) {
        QMap<int, QString> texts = TavrinWidget::breakDownPeriod(first, breakdownEnd);
        benchmark::DoNotOptimize(texts);
    }
}

// The numbers of first .. breakdownEnd, as the breakdown finds them.
struct Numbers
{
    qint64 years = 44, months = 2, days = 17, totalMonths = 530, weeks = 2307, weekRemainder = 0,
           totalDays = 16149;
};

QString tr(const char *text)
{
    return QCoreApplication::translate("TavrinWidget", text);
}

void breakdownFloor(benchmark::State &state)
{
    Numbers numbers;
    for (auto _ : state) {
        benchmark::DoNotOptimize(numbers);
        const QLocale locale = QLocale::system();
        const auto grouped = [&locale](qint64 count) {
            return locale.toString(double(count), 'f', 0);
        };
        QMap<int, QString> texts;
        texts.insert(0, tr("%1 years %2 months %3 days")
                                .arg(numbers.years)
                                .arg(numbers.months)
                                .arg(numbers.days));
        texts.insert(1,
                     tr("%1 months %2 days").arg(grouped(numbers.totalMonths)).arg(numbers.days));
        texts.insert(2,
                     tr("%1 weeks %2 days").arg(grouped(numbers.weeks)).arg(numbers.weekRemainder));
        texts.insert(3, tr("%1 days").arg(grouped(numbers.totalDays)));
        texts.insert(4, tr("%1 hours").arg(grouped(numbers.totalDays * 24)));
        texts.insert(5, tr("%1 minutes").arg(grouped(numbers.totalDays * 1440)));
        texts.insert(6, tr("%1 seconds").arg(grouped(numbers.totalDays * 86400)));
        benchmark::DoNotOptimize(texts);
    }
}

} // namespace

BENCHMARK(recalculation)->Unit(benchmark::kMicrosecond);
BENCHMARK(recalculationFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(breakdown);
BENCHMARK(breakdownFloor);

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv,
                         {{QStringLiteral("recalculation"), "recalculation", 1,
                           "recalculationFloor", 1, QStringLiteral("us"), 1.10},
                          {QStringLiteral("breakdown"), "breakdown", 1, "breakdownFloor", 1,
                           QStringLiteral("ns")}});
}
