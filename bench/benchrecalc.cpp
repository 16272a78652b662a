// One recalculation, from a change of date to the finished report in the pane (both
// breakdowns, the HTML, setHtml), against setHtml of the same finished HTML on a text browser;
// the same with the date editor's own work of taking the date on both sides; and the period
// breakdown alone against the same seven texts formatted from numbers computed beforehand.
// Each figure and its floor take turns within one loop (PairedClock).
//   bench_recalc [Google Benchmark flags]

#include "floorpage.h"
#include "pairedclock.h"
#include "tablereporter.h"
#include "tavrinwidget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLocale>
#include <QSignalBlocker>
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

    FloorPage floorPage;
    floorPage.show();
    const QDate today = QDate::currentDate();
    const QString firstHtml = TavrinWidget::report(first, today, today);
    const QString secondHtml = TavrinWidget::report(second, today, today);
    floorPage.output->setHtml(secondHtml);

    PairedClock clock(state);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        const QDate &date = flip ? first : second;
        const QString &html = flip ? firstHtml : secondHtml;
        {
            // The editor takes the date quietly, then the change is announced as the editor
            // announces it: from there on it is Tavrin's work.
            const QSignalBlocker quiet(page.initial_date_edit);
            page.setInitialDate(date);
        }
        clock.time("tavrin", [&] { emit page.initial_date_edit->dateChanged(date); });
        clock.time("floor", [&] { floorPage.output->setHtml(html); });

        flip = !flip;
        const QDate &next = flip ? first : second;
        const QString &nextHtml = flip ? firstHtml : secondHtml;
        clock.time("tavrinEditor", [&] { page.setInitialDate(next); });
        clock.time("floorEditor", [&] {
            floorPage.initial->setDate(next);
            floorPage.output->setHtml(nextHtml);
        });
    }
    clock.finish();
}

const QDate breakdownEnd(2024, 6, 1);

QString tr(const char *text)
{
    return QCoreApplication::translate("TavrinWidget", text);
}

// The numbers of first .. breakdownEnd, as the breakdown finds them.
struct Numbers
{
    qint64 years = 44, months = 2, days = 17, totalMonths = 530, weeks = 2307, weekRemainder = 0,
           totalDays = 16149;
};

QMap<int, QString> sevenTexts(const Numbers &numbers)
{
    const QLocale locale = QLocale::system();
    const auto grouped = [&locale](qint64 count) {
        return locale.toString(qlonglong(count));
    };
    QMap<int, QString> texts;
    texts.insert(0, tr("%1 years %2 months %3 days")
                            .arg(numbers.years)
                            .arg(numbers.months)
                            .arg(numbers.days));
    texts.insert(1, tr("%1 months %2 days").arg(grouped(numbers.totalMonths)).arg(numbers.days));
    texts.insert(2, tr("%1 weeks %2 days").arg(grouped(numbers.weeks)).arg(numbers.weekRemainder));
    texts.insert(3, tr("%1 days").arg(grouped(numbers.totalDays)));
    texts.insert(4, tr("%1 hours").arg(grouped(numbers.totalDays * 24)));
    texts.insert(5, tr("%1 minutes").arg(grouped(numbers.totalDays * 1440)));
    texts.insert(6, tr("%1 seconds").arg(grouped(numbers.totalDays * 86400)));
    return texts;
}

// A hundred calls per piece, so that the clock's own cost stays out of the figures.
constexpr int callsPerTurn = 100;

void breakdown(benchmark::State &state)
{
    Numbers numbers;
    PairedClock clock(state);
    for (auto _ : state) {
        clock.time("tavrin", [&] {
            for (int i = 0; i < callsPerTurn; ++i) {
                QMap<int, QString> texts = TavrinWidget::breakDownPeriod(first, breakdownEnd);
                benchmark::DoNotOptimize(texts);
            }
        });
        clock.time("floor", [&] {
            for (int i = 0; i < callsPerTurn; ++i) {
                benchmark::DoNotOptimize(numbers);
                QMap<int, QString> texts = sevenTexts(numbers);
                benchmark::DoNotOptimize(texts);
            }
        });
    }
    clock.finish();
}

} // namespace

BENCHMARK(recalculation);
BENCHMARK(breakdown);

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv,
                         {{QStringLiteral("recalculation"), "recalculation/tavrin", 1,
                           "recalculation/floor", 1, QStringLiteral("us"), 1.10},
                          {QStringLiteral("recalculation, the editor's work included"),
                           "recalculation/tavrinEditor", 1, "recalculation/floorEditor", 1,
                           QStringLiteral("us")},
                          {QStringLiteral("breakdown"), "breakdown/tavrin", callsPerTurn,
                           "breakdown/floor", callsPerTurn, QStringLiteral("ns")}});
}
