// The report on the command line, whole process: `tavrin --report` over the most profiles the
// program reads (300) against `tavrin --version`, the least the program does before it ends.
// Both run the built tavrin without a display, one after the other, alternately, with their
// output thrown away; the wall time is taken from spawn to exit.
//   bench_commandline [RUNS]

#include "benchhome.h"
#include "benchrow.h"
#include "profilesettings.h"
#include "spawnenvironment.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

namespace {

class Launcher
{
public:
    explicit Launcher(const QProcessEnvironment &environment)
        : spawnEnvironment(environment)
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }

    ~Launcher() { posix_spawn_file_actions_destroy(&actions); }

    // Runs the program with one option; the milliseconds it took, or a negative number if it
    // did not exit with status 0.
    double run(QByteArray program, QByteArray option)
    {
        char *argv[] = {program.data(), option.data(), nullptr};
        timespec start {};
        clock_gettime(CLOCK_MONOTONIC, &start);
        pid_t pid = 0;
        if (posix_spawn(&pid, program.constData(), &actions, nullptr, argv, spawnEnvironment.envp())
            != 0) {
            return -1;
        }
        int status = 0;
        if (waitpid(pid, &status, 0) != pid) {
            return -1;
        }
        timespec stop {};
        clock_gettime(CLOCK_MONOTONIC, &stop);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            return -1;
        }
        return (stop.tv_sec - start.tv_sec) * 1e3 + (stop.tv_nsec - start.tv_nsec) / 1e6;
    }

private:
    SpawnEnvironment spawnEnvironment;
    posix_spawn_file_actions_t actions {};
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 31;
    constexpr int warmups = 3;

    const BenchHome home;
    if (!home.isValid()) {
        std::fprintf(stderr, "bench_commandline: cannot create a temporary home\n");
        return 1;
    }
    const QString settingsFile = home.settingsFile();
    writeProfileSettings(settingsFile, 300);
    const QDateTime written = QFileInfo(settingsFile).lastModified();

    const QByteArray tavrin = QFile::encodeName(QStringLiteral(TAVRIN_EXECUTABLE));
    QProcessEnvironment environment = home.environment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QLatin1String(name));
    }
    Launcher launcher(environment);
    QList<double> reportTimes, versionTimes;
    for (int i = 0; i < warmups + runs; ++i) {
        // Each goes first every other time, so that neither always finds the caches as the
        // other left them.
        double report = 0;
        double version = 0;
        if (i % 2 == 0) {
            report = launcher.run(tavrin, "--report");
            version = launcher.run(tavrin, "--version");
        } else {
            version = launcher.run(tavrin, "--version");
            report = launcher.run(tavrin, "--report");
        }
        if (report < 0 || version < 0) {
            std::fprintf(stderr, "bench_commandline: tavrin failed\n");
            return 1;
        }
        if (QFileInfo(settingsFile).lastModified() != written) {
            std::fprintf(stderr, "bench_commandline: the settings file was written\n");
            return 1;
        }
        if (i >= warmups) {
            reportTimes.append(report);
            versionTimes.append(version);
        }
    }

    printRow({QStringLiteral("command-line report of 300 profiles"), QStringLiteral("ms"),
              median(reportTimes), median(versionTimes), 1.5});
    return 0;
}
