#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <benchmark/benchmark.h>

#include <string>

// Turns the medians of a Google Benchmark run into lines of the benchmark table. Each line
// names the time of its figure and that of its floor: a benchmark by function name and
// argument ("restore/100"), or a counter of seconds per iteration that a benchmark keeps
// ("recalculation/floor", see PairedClock). It also says how many items one iteration
// handles, so that a line can state a time per item, and it may name a baseline, the same work
// without any item, whose time is taken off both before dividing: the time that the items
// themselves add. A line may also add to its figure the difference of two other times: a
// bound, such as the least a figure can be given what the toolkit alone spends.
class TableReporter : public benchmark::BenchmarkReporter
{
public:
    struct Line
    {
        QString figure;
        std::string figureRun;
        double figureItems = 1;
        std::string floorRun;
        double floorItems = 1;
        QString unit; // "ns", "us" or "ms"
        double goal = 0;
        std::string baselineRun = {};
        std::string addedRun = {};
        std::string addedLessRun = {};
    };

    explicit TableReporter(QList<Line> lines);

    bool ReportContext(const Context &context) override;
    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

private:
    QList<Line> lines;
    QMap<std::string, double> medianSeconds;
};

// Google Benchmark's defaults for the table: medians of interleaved repetitions, then the
// command line's own flags, which win.
int runBenchmarks(int argc, char **argv, const QList<TableReporter::Line> &lines);
