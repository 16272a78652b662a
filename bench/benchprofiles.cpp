// Restoring N profiles from a settings file and saving them again, as one run of Tavrin does
// between start and exit: the current page built and its report rendered, as a shown window
// builds it, the others left to be built when first shown. The whole of it at the most
// profiles against one profile, and the time per profile, T(N) / N, at each N against that at
// N = 10, so that growth worse than linear shows. T(N) includes the window's own cost, which hides
// some growth as N rises, so the time a profile adds to the window alone (an empty settings file),
// (T(N) - T(0)) / N, is shown as well.
//   bench_profiles [Google Benchmark flags]

#include "mainwindow.h"
#include "pairedclock.h"
#include "profilesettings.h"
#include "tablereporter.h"
#include "tavrinwidget.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {

const int sizes[] = {0, 1, 10, 100, MainWindow::MaxRestoredProfiles};

// Every iteration restores and saves each size once, in turn (PairedClock).
void restore(benchmark::State &state)
{
    QTemporaryDir dir;
    QStringList models;
    for (int profiles : sizes) {
        models.append(dir.filePath(QStringLiteral("model%1.ini").arg(profiles)));
        writeProfileSettings(models.constLast(), profiles);
    }
    PairedClock clock(state);
    int serial = 0;
    for (auto _ : state) {
        for (qsizetype i = 0; i < models.size(); ++i) {
            // A fresh file each time: the toolkit keeps a file it read in a cache, and a real
            // start reads the file from disk.
            const QString fileName = dir.filePath(QStringLiteral("%1.ini").arg(++serial));
            QFile::copy(models.at(i), fileName);
            clock.time(std::to_string(sizes[i]), [&fileName] {
                QSettings settings(fileName, QSettings::IniFormat);
                MainWindow window(&settings);
                static_cast<TavrinWidget *>(window.tabs->currentWidget())->build();
            });
            QFile::remove(fileName);
        }
    }
    clock.finish();
}

} // namespace

BENCHMARK(restore);

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QList<TableReporter::Line> lines;
    lines.append({QStringLiteral("restore + save, %1 profiles against 1")
                          .arg(MainWindow::MaxRestoredProfiles),
                  "restore/" + std::to_string(MainWindow::MaxRestoredProfiles), 1, "restore/1", 1,
                  QStringLiteral("us"), 1.25});
    for (int profiles : {1, 10, 100, MainWindow::MaxRestoredProfiles}) {
        lines.append({QStringLiteral("restore + save, N = %1, per profile").arg(profiles),
                      "restore/" + std::to_string(profiles), double(profiles), "restore/10", 10,
                      QStringLiteral("us"), profiles == 100 ? 1.2 : 0});
    }
    for (int profiles : {100, MainWindow::MaxRestoredProfiles}) {
        lines.append({QStringLiteral("restore + save, N = %1, added per profile").arg(profiles),
                      "restore/" + std::to_string(profiles), double(profiles), "restore/10", 10,
                      QStringLiteral("us"), 0, "restore/0"});
    }
    return runBenchmarks(argc, argv, lines);
}
