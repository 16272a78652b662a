#pragma once

#include <QList>
#include <QString>

// One line of the benchmark table: a figure, its floor (the same work done by the toolkit
// alone), and the goal for their ratio, 0 where the figure has none. Every benchmark program
// prints its lines with printRow(); scripts/bench.sh lays them out as one table.
struct BenchRow
{
    QString figure;
    QString unit;
    double value = 0;
    double floor = 0;
    double goal = 0;
    // The ratio to show and to hold against the goal where the figure has one of its own (the
    // median of paired runs' ratios, say); 0 for value / floor.
    double ratio = 0;
};

void printRow(const BenchRow &row);

double median(QList<double> values);
