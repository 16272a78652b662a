/*
 * Prints benchmark figures as tab-separated lines and reduces lists of samples to their median.
 */
#include "benchrow.h"

#include <algorithm>
#include <cstdio>

namespace {

// Three significant digits at most, never an exponent.
QString number(double value)
{
    const int decimals = value >= 100 ? 0 : value >= 10 ? 1 : 2;
    return QString::number(value, 'f', decimals);
}

} // namespace

void printRow(const BenchRow &row)
{
    // The row's own ratio wins over value / floor; a floor of 0 is never divided by.
    const double ratio = row.ratio > 0 ? row.ratio : row.floor > 0 ? row.value / row.floor : 0;
    QString goal;
    // The unrounded ratio is compared: 1.104 against a goal of 1.10 shows as 1.10 but is MISSED.
    if (row.goal > 0) {
        goal = QStringLiteral("<= %1 %2")
                       .arg(QString::number(row.goal, 'f', 2),
                            ratio <= row.goal ? QStringLiteral("met") : QStringLiteral("MISSED"));
    }
    // A floor of nothing (an idle program that never wakes) gives no ratio.
    const QString ratioText = row.floor > 0 ? QString::number(ratio, 'f', 2) : QStringLiteral("-");
    const QString line = QStringList {row.figure, number(row.value) + u' ' + row.unit,
                                      number(row.floor) + u' ' + row.unit, ratioText, goal}
                                 .join(u'\t');
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

double median(QList<double> values)
{
    if (values.isEmpty()) {
        return 0;
    }
    // Sorts the by-value copy, so the caller's list keeps its order.
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    // An even count averages the middle two: 1, 2, 4, 9 gives 3.
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}
