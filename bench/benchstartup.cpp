// Start-up to the first painted frame, whole process, Tavrin against the toolkit's floor.
// Runs bench_startup_tavrin and bench_startup_floor (next to this program) one after the
// other, alternately, each with a home directory whose settings file is empty, and takes the
// wall time from spawn to exit and the peak resident memory the kernel reports for the child.
// Needs an X server (DISPLAY); scripts/bench.sh starts one.
//   bench_startup [RUNS]

#include "benchrow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {

struct Sample
{
    double milliseconds = 0;
    double peakMiB = 0;
};

class Launcher
{
public:
    explicit Launcher(const QString &home)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        for (const QString &entry : environment.toStringList()) {
            storage.append(entry.toLocal8Bit());
        }
        for (QByteArray &entry : storage) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
    }

    // Spawns program without arguments and waits for it; false if it did not exit cleanly.
    bool run(QByteArray program, Sample *sample)
    {
        char *argv[] = {program.data(), nullptr};
        timespec start {};
        clock_gettime(CLOCK_MONOTONIC, &start);
        pid_t pid = 0;
        if (posix_spawn(&pid, program.constData(), nullptr, nullptr, argv, envp.data()) != 0) {
            return false;
        }
        int status = 0;
        rusage usage {};
        if (wait4(pid, &status, 0, &usage) != pid) {
            return false;
        }
        timespec stop {};
        clock_gettime(CLOCK_MONOTONIC, &stop);
        sample->milliseconds
                = (stop.tv_sec - start.tv_sec) * 1e3 + (stop.tv_nsec - start.tv_nsec) / 1e6;
        sample->peakMiB = usage.ru_maxrss / 1024.0; // ru_maxrss is in KiB on Linux
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    QList<QByteArray> storage;
    std::vector<char *> envp;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 31;
    constexpr int warmups = 3;

    // One home for all runs: the settings file stays empty because the programs end before
    // they would save, and the toolkit's caches under the home are warm after the first runs.
    QTemporaryDir home;
    if (!home.isValid() || !QDir(home.path()).mkpath(QStringLiteral(".tavrin"))) {
        std::fprintf(stderr, "bench_startup: cannot create a temporary home\n");
        return 1;
    }
    QFile settings(home.filePath(QStringLiteral(".tavrin/tavrin.ini")));
    if (!settings.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "bench_startup: cannot create the settings file\n");
        return 1;
    }
    settings.close();

    const QString dir = QCoreApplication::applicationDirPath();
    const QByteArray tavrin = QFile::encodeName(dir + QStringLiteral("/bench_startup_tavrin"));
    const QByteArray floor = QFile::encodeName(dir + QStringLiteral("/bench_startup_floor"));

    Launcher launcher(home.path());
    QList<double> tavrinTimes, floorTimes, tavrinPeaks, floorPeaks;
    for (int i = 0; i < warmups + runs; ++i) {
        Sample a, b;
        // Each goes first every other time, so that neither always finds the caches as the
        // other left them.
        const bool tavrinFirst = i % 2 == 0;
        const bool ran = tavrinFirst ? launcher.run(tavrin, &a) && launcher.run(floor, &b)
                                     : launcher.run(floor, &b) && launcher.run(tavrin, &a);
        if (!ran) {
            std::fprintf(stderr, "bench_startup: a start-up program failed (is DISPLAY set?)\n");
            return 1;
        }
        if (settings.size() != 0) {
            std::fprintf(stderr, "bench_startup: the settings file was written\n");
            return 1;
        }
        if (i >= warmups) {
            tavrinTimes.append(a.milliseconds);
            floorTimes.append(b.milliseconds);
            tavrinPeaks.append(a.peakMiB);
            floorPeaks.append(b.peakMiB);
        }
    }

    printRow({QStringLiteral("start-up to first frame"), QStringLiteral("ms"), median(tavrinTimes),
              median(floorTimes), 1.15});
    printRow({QStringLiteral("start-up peak memory"), QStringLiteral("MiB"), median(tavrinPeaks),
              median(floorPeaks), 1.10});
    return 0;
}
