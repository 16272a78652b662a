// Resident memory added per profile tab, at 100 tabs: a main window restoring 100 profiles
// against one restoring 1, each in a fresh process of its own, and the same for a plain tab
// widget of floor pages showing the same reports.
//   bench_tabmemory [RUNS]
// Runs itself as the child with "--child tavrin|floor TABS"; the child prints its resident
// memory in KiB once its window is shown and painted.

#include "benchrow.h"
#include "floorpage.h"
#include "mainwindow.h"
#include "profilesettings.h"
#include "tavrinwidget.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

constexpr int manyTabs = 100;

// Field 1 of statm counts resident pages, so 5000 pages of 4096 bytes give 20000 KiB. An
// unreadable or short file gives 0.
double residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * sysconf(_SC_PAGESIZE) / 1024 : 0;
}

void settle(QWidget &window)
{
    // Showing leaves work in the event queue; the repeated passes let events posted during one
    // pass be handled in the next, before memory is read.
    window.show();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
}

int child(const QByteArray &kind, int tabs)
{
    QTemporaryDir dir;
    double kib = 0;
    if (kind == "tavrin") {
        const QString fileName = dir.filePath(QStringLiteral("tavrin.ini"));
        // The writer's own QSettings is gone when this returns, so the file is on disk before the
        // window's settings open it.
        writeProfileSettings(fileName, tabs);
        QSettings settings(fileName, QSettings::IniFormat);
        MainWindow window(&settings);
        settle(window);
        // Read while the window still lives, since the end of this block destroys it and its tabs.
        kib = residentKiB();
    } else {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *tabWidget = new QTabWidget(&window);
        layout->addWidget(tabWidget);
        const QDate today = QDate::currentDate();
        for (int i = 0; i < tabs; ++i) {
            auto *page = new FloorPage(tabWidget);
            // The same dates that the settings file holds for profile i, so both kinds render
            // matching reports.
            page->initial->setDate(profileInitialDate(i));
            page->end->setDate(today);
            page->output->setHtml(TavrinWidget::report(profileInitialDate(i), today, today));
            tabWidget->addTab(page, QStringLiteral("Profile %1").arg(i + 1));
        }
        settle(window);
        kib = residentKiB();
    }
    std::printf("%.0f\n", kib);
    return EXIT_SUCCESS;
}

double measure(const QString &kind, int tabs)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--child"), kind, QString::number(tabs)});
    // Blocks for up to 60 seconds; a child that times out or exits with an error ends the whole
    // benchmark, so no partial median is printed.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        std::fprintf(stderr, "bench_tabmemory: the %s child failed\n", qPrintable(kind));
        std::exit(EXIT_FAILURE);
    }
    return process.readAllStandardOutput().trimmed().toDouble();
}

} // namespace

int main(int argc, char *argv[])
{
    // Set before any application object exists and inherited by the children; a platform chosen by
    // the caller is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Only the child builds widgets and needs a QApplication; the parent just starts processes.
    if (argc == 4 && QByteArray(argv[1]) == "--child") {
        QApplication app(argc, argv);
        return child(argv[2], QByteArray(argv[3]).toInt());
    }
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 7;
    QList<double> tavrin, floor;
    for (int i = 0; i < runs; ++i) {
        // Subtracting the one-tab run cancels what the process and window cost by themselves. With
        // 60000 and 40200 KiB, the 99 further tabs come to 200 KiB each.
        const auto perTab = [](const QString &kind) {
            return (measure(kind, manyTabs) - measure(kind, 1)) / (manyTabs - 1);
        };
        tavrin.append(perTab(QStringLiteral("tavrin")));
        floor.append(perTab(QStringLiteral("floor")));
    }
    printRow({QStringLiteral("memory per tab at %1 tabs").arg(manyTabs), QStringLiteral("KiB"),
              median(tavrin), median(floor)});
    return 0;
}
