/*
 * Runs the registered benchmarks and prints a table row for each line whose times were measured.
 * The library passes results to ReportRuns, which files them in medianSeconds as seconds, under
 * the benchmark's name or that name plus a counter's. Finalize comes last and combines those
 * entries, so rows appear in the order of lines, whatever order the runs finished in.
 */
#include "tablereporter.h"

#include "benchrow.h"

#include <vector>

TableReporter::TableReporter(QList<Line> lines)
    : lines(std::move(lines))
{ }

bool TableReporter::ReportContext(const Context &)
{
    return true;
}

void TableReporter::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs) {
        // The median of the repetitions, or the one run where there is only one.
        const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.error_occurred || !(single || median)) {
            continue;
        }
        std::string name = run.run_name.function_name;
        if (!run.run_name.args.empty()) {
            name += '/' + run.run_name.args;
        }
        // The adjusted time is per iteration in the run's own unit; dividing by the multiplier
        // gives seconds, so 250 us becomes 0.00025.
        medianSeconds[name]
                = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        for (const auto &[counter, value] : run.counters) {
            medianSeconds[name + '/' + counter] = value.value;
        }
    }
}

void TableReporter::Finalize()
{
    for (const Line &line : std::as_const(lines)) {
        const bool hasBaseline = !line.baselineRun.empty();
        const bool hasAdded = !line.addedRun.empty();
        // addedLessRun is looked up only when addedRun is named, so the two must be given
        // together.
        if (!medianSeconds.contains(line.figureRun) || !medianSeconds.contains(line.floorRun)
            || (hasBaseline && !medianSeconds.contains(line.baselineRun))
            || (hasAdded
                && !(medianSeconds.contains(line.addedRun)
                     && medianSeconds.contains(line.addedLessRun)))) {
            continue; // filtered out on the command line
        }
        const double baseline = hasBaseline ? medianSeconds.value(line.baselineRun) : 0;
        const double added = hasAdded ? medianSeconds.value(line.addedRun)
                                                - medianSeconds.value(line.addedLessRun)
                                      : 0;
        // Any unit other than ns or us is scaled as milliseconds.
        const double scale = line.unit == QLatin1String("ns")   ? 1e9
                             : line.unit == QLatin1String("us") ? 1e6
                                                                : 1e3;
        // The baseline comes off both times, while the added difference goes to the figure alone.
        // A 5 ms figure over a 1 ms baseline with 100 items prints 0.04 ms.
        printRow({line.figure, line.unit,
                  (medianSeconds.value(line.figureRun) - baseline + added) / line.figureItems
                          * scale,
                  (medianSeconds.value(line.floorRun) - baseline) / line.floorItems * scale,
                  line.goal});
    }
}

int runBenchmarks(int argc, char **argv, const QList<TableReporter::Line> &lines)
{
    std::vector<char *> arguments {argv[0]};
    std::string defaults[]
            = {"--benchmark_repetitions=21", "--benchmark_enable_random_interleaving=true",
               "--benchmark_min_time=0.1"};
    for (std::string &flag : defaults) {
        arguments.push_back(flag.data());
    }
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    // Counted before the closing null is appended, which argv needs but argc leaves out.
    int count = int(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) {
        return 2;
    }
    TableReporter reporter(lines);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
