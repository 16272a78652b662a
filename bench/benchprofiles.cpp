// Restoring N profiles from a settings file and saving them again, as one run of Tavrin does
// between start and exit: the current page built and its report rendered, as a shown window
// builds it, the others left to be built when first shown. The whole of it at the most
// profiles against one profile, and the time per profile, T(N) / N, at each N against that at
// N = 10, so that growth worse than linear shows. T(N) includes the window's own cost, which hides
// some growth as N rises, so the time a profile adds to the window alone (an empty settings file),
// (T(N) - T(0)) / N, is shown as well.
// Then the most profiles with titles of 20,000 characters, as a paste or a hand-edited file may
// leave them, and with the longest titles the program keeps, against the same with short titles,
// the window shown and drawn once: a hidden window neither sizes its tabs nor elides their titles.
// And one tab of a bar sized and drawn with such a title, and with the longest title the program
// keeps, against a short one, and per character against one of 2,000 characters, the short one's
// time taken off both, so that growth worse than linear shows.
// Beside the whole against one and the long titles against short, the settings file alone is
// read and written as both do it, without any window: no restore can take less than the smaller
// one does and what the bigger file alone adds, which bounds those two ratios from below.
//   bench_profiles [Google Benchmark flags]

#include "mainwindow.h"
#include "pairedclock.h"
#include "profilesettings.h"
#include "profilestore.h"
#include "tablereporter.h"
#include "tavrinwidget.h"
#include "titletabbar.h"

#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>

namespace {

const int sizes[] = {0, 1, 10, 100, MainWindow::MaxRestoredProfiles};
const qsizetype longTitle = 20000;

// Restores the window from a fresh copy of model and saves it again, timed as piece; shown, the
// window is also laid out and drawn once, off screen.
void timeRestore(PairedClock &clock, const std::string &piece, const QString &model, bool shown)
{
    // A fresh file each time: the toolkit keeps a file it read in a cache, and a real start reads
    // the file from disk.
    static int serial = 0;
    const QString fileName = QStringLiteral("%1.%2.ini").arg(model).arg(++serial);
    QFile::copy(model, fileName);
    clock.time(piece, [&fileName, shown] {
        QSettings settings(fileName, QSettings::IniFormat);
        MainWindow window(&settings);
        static_cast<TavrinWidget *>(window.tabs->currentWidget())->build();
        if (shown) {
            window.show();
            window.grab();
        }
    });
    QFile::remove(fileName);
}

// What any restore and save of the same profiles must do at least, by the toolkit alone: the
// file read through the toolkit's settings object, each title cut as Tavrin cuts it, and the
// same values written back, as a save at close writes them, without any window.
void timeSettingsAlone(PairedClock &clock, const std::string &piece, const QString &model)
{
    static int serial = 0;
    const QString fileName = QStringLiteral("%1.alone%2.ini").arg(model).arg(++serial);
    QFile::copy(model, fileName);
    clock.time(piece, [&fileName] {
        QSettings settings(fileName, QSettings::IniFormat);
        const int count = settings.value(QStringLiteral("main/tab_count")).toInt();
        QStringList titles;
        QList<QDate> dates;
        for (int i = 0; i < count; ++i) {
            settings.beginGroup(QStringLiteral("tab_%1").arg(i));
            titles.append(settings.value(QStringLiteral("name"))
                                  .toString()
                                  .left(ProfileStore::MaxTitleLength));
            dates.append(settings.value(QStringLiteral("initial_date")).toDate());
            settings.endGroup();
        }
        for (int i = 0; i < count; ++i) {
            settings.beginGroup(QStringLiteral("tab_%1").arg(i));
            settings.setValue(QStringLiteral("name"), titles.at(i));
            settings.setValue(QStringLiteral("initial_date"), dates.at(i));
            settings.setValue(QStringLiteral("end_date"), QDate::currentDate());
            settings.endGroup();
        }
    });
    QFile::remove(fileName);
}

// Every iteration restores and saves each size once, in turn (PairedClock), and reads and
// writes the settings file alone with the most profiles and with one.
void restore(benchmark::State &state)
{
    QTemporaryDir dir;
    QStringList models;
    for (int profiles : sizes) {
        models.append(dir.filePath(QStringLiteral("model%1.ini").arg(profiles)));
        writeProfileSettings(models.constLast(), profiles);
    }
    PairedClock clock(state);
    for (auto _ : state) {
        for (qsizetype i = 0; i < models.size(); ++i) {
            timeRestore(clock, std::to_string(sizes[i]), models.at(i), false);
        }
        timeSettingsAlone(clock, "alone1", models.at(1));
        timeSettingsAlone(clock, "alone" + std::to_string(sizes[4]), models.at(4));
    }
    clock.finish();
}

void restoreLongTitles(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString shortModel = dir.filePath(QStringLiteral("short.ini"));
    writeProfileSettings(shortModel, MainWindow::MaxRestoredProfiles);
    const QString longModel = dir.filePath(QStringLiteral("long.ini"));
    writeProfileSettings(longModel, MainWindow::MaxRestoredProfiles, longTitle);
    const QString keptModel = dir.filePath(QStringLiteral("kept.ini"));
    writeProfileSettings(keptModel, MainWindow::MaxRestoredProfiles, ProfileStore::MaxTitleLength);
    PairedClock clock(state);
    for (auto _ : state) {
        timeRestore(clock, "short", shortModel, true);
        timeRestore(clock, "long", longModel, true);
        timeRestore(clock, "kept", keptModel, true);
        timeSettingsAlone(clock, "aloneShort", shortModel);
        timeSettingsAlone(clock, "aloneLong", longModel);
    }
    clock.finish();
}

// The bar as the tab widget sets it up, narrower than a long title, so that it is elided. Setting
// the text as the tab widget sets it lays the shown bar out again, measuring the tab afresh.
void tabTitle(benchmark::State &state)
{
    TitleTabBar bar;
    bar.setElideMode(Qt::ElideMiddle);
    bar.addTab(profileTitle(0));
    bar.resize(400, bar.sizeHint().height());
    bar.show();
    QPixmap pixmap(bar.size());
    const std::pair<std::string, QString> titles[]
            = {{"short", profileTitle(0)},
               {"kept", profileTitle(0, ProfileStore::MaxTitleLength)},
               {"2000", profileTitle(0, 2000)},
               {"20000", profileTitle(0, longTitle)}};
    PairedClock clock(state);
    for (auto _ : state) {
        for (const auto &[piece, title] : titles) {
            clock.time(piece, [&bar, &pixmap, &title = title] {
                bar.setWholeText(0, title);
                benchmark::DoNotOptimize(bar.sizeHint());
                bar.render(&pixmap);
            });
        }
    }
    clock.finish();
}

} // namespace

BENCHMARK(restore);
BENCHMARK(restoreLongTitles);
BENCHMARK(tabTitle);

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
    // Restoring more profiles takes at least the time of one and what reading and writing the
    // others' settings alone adds.
    const std::string most = std::to_string(MainWindow::MaxRestoredProfiles);
    lines.append({QStringLiteral("the settings file alone, read and written, %1 profiles against 1")
                          .arg(MainWindow::MaxRestoredProfiles),
                  "restore/alone" + most, 1, "restore/alone1", 1, QStringLiteral("us")});
    lines.append({QStringLiteral("restore + save, %1 profiles against 1, at least")
                          .arg(MainWindow::MaxRestoredProfiles),
                  "restore/1", 1, "restore/1", 1, QStringLiteral("us"), 1.25, std::string(),
                  "restore/alone" + most, "restore/alone1"});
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
    lines.append({QStringLiteral("restore + save, shown, %1 profiles, long titles against short")
                          .arg(MainWindow::MaxRestoredProfiles),
                  "restoreLongTitles/long", 1, "restoreLongTitles/short", 1, QStringLiteral("ms"),
                  1.5});
    lines.append(
            {QStringLiteral("restore + save, shown, %1 profiles, longest titles kept against short")
                     .arg(MainWindow::MaxRestoredProfiles),
             "restoreLongTitles/kept", 1, "restoreLongTitles/short", 1, QStringLiteral("ms")});
    lines.append({QStringLiteral("the settings file alone, read and written, %1 profiles, long "
                                 "titles against short")
                          .arg(MainWindow::MaxRestoredProfiles),
                  "restoreLongTitles/aloneLong", 1, "restoreLongTitles/aloneShort", 1,
                  QStringLiteral("ms")});
    lines.append({QStringLiteral("restore + save, shown, %1 profiles, long titles against short, "
                                 "at least")
                          .arg(MainWindow::MaxRestoredProfiles),
                  "restoreLongTitles/short", 1, "restoreLongTitles/short", 1, QStringLiteral("ms"),
                  1.5, std::string(), "restoreLongTitles/aloneLong",
                  "restoreLongTitles/aloneShort"});
    lines.append({QStringLiteral("tab sized and drawn, 20,000 characters against short"),
                  "tabTitle/20000", 1, "tabTitle/short", 1, QStringLiteral("us")});
    lines.append({QStringLiteral("tab sized and drawn, longest title kept against short"),
                  "tabTitle/kept", 1, "tabTitle/short", 1, QStringLiteral("us")});
    lines.append({QStringLiteral("tab sized and drawn, added per character, 20,000 against 2,000"),
                  "tabTitle/20000", double(longTitle), "tabTitle/2000", 2000, QStringLiteral("ns"),
                  0, "tabTitle/short"});
    return runBenchmarks(argc, argv, lines);
}
