// Start-up, whole process, Tavrin against the toolkit's floor. Runs bench_startup_tavrin and
// bench_startup_floor (next to this program) one after the other, alternately, each with a home
// directory whose settings file is empty, and takes three figures of each run: the wall time
// from spawn to the map of the window named "Tavrin" (seen as another X client sees it, so
// everything the program does before its window appears counts, and nothing after), the wall
// time from spawn to exit (the programs end themselves at their first painted frame), and the
// peak resident memory the kernel reports for the child. Each figure gives the medians of both
// programs and the median of the pairs' ratios.
// With --against, PROGRAM takes the floor's place: another build's bench_startup_tavrin, say,
// so that what one change to the start-up buys is measured in pairs as the floor is. The goals
// hold against the floor only, so such a run gives none. With --pairs, FILE gets every pair's
// figures, one pair a line, to pool several runs or to look at their spread. With --profiles,
// Tavrin starts on a settings file of N profiles and is paired with itself on a file of one, so
// that what a long list of profiles costs the start shows, held to its own goals.
// Needs an X server without a window manager (DISPLAY); scripts/bench.sh starts one.
//   bench_startup [--against PROGRAM] [--profiles N] [--pairs FILE] [RUNS]

#include "benchhome.h"
#include "benchrow.h"
#include "profilesettings.h"
#include "spawnenvironment.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

struct Sample
{
    double mapMilliseconds = 0;
    double exitMilliseconds = 0;
    double peakMiB = 0;
};

double millisecondsSince(const timespec &start)
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1e3 + (now.tv_nsec - start.tv_nsec) / 1e6;
}

// A client of the X server that is told of every top-level window mapped on its screen.
class MapWatcher
{
public:
    MapWatcher()
        : connection(xcb_connect(nullptr, nullptr), &xcb_disconnect)
    {
        if (xcb_connection_has_error(connection.get())) {
            return;
        }
        root = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data->root;
        // Many clients may watch the root's children; only redirecting them is exclusive.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
                xcb_request_check(connection.get(),
                                  xcb_change_window_attributes_checked(connection.get(), root,
                                                                       XCB_CW_EVENT_MASK, &mask)),
                &std::free);
        valid = !error;
    }

    bool isValid() const { return valid; }
    int fileDescriptor() const { return xcb_get_file_descriptor(connection.get()); }

    // Reads the events that have come; true once one of them mapped the window named "Tavrin".
    bool tavrinMapped()
    {
        bool mapped = false;
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection.get())) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                mapped = mapped || (map->event == root && isTavrin(map->window));
            }
            std::free(event);
        }
        return mapped;
    }

private:
    // The toolkit sets the title before it maps the window. A window that is gone by the time
    // its title is asked for was the started program's: on a busy machine this process may get
    // to the map only after the program has put its first frame out and ended, and no other
    // client maps windows on the benchmark's X server.
    bool isTavrin(xcb_window_t window)
    {
        const xcb_get_property_cookie_t cookie = xcb_get_property(
                connection.get(), 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 16);
        xcb_generic_error_t *error = nullptr;
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
                xcb_get_property_reply(connection.get(), cookie, &error), &std::free);
        if (!reply) {
            const bool gone = error && error->error_code == XCB_WINDOW;
            std::free(error);
            return gone;
        }
        const QByteArray name(static_cast<const char *>(xcb_get_property_value(reply.get())),
                              xcb_get_property_value_length(reply.get()));
        return name == "Tavrin";
    }

    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection;
    xcb_window_t root = 0;
    bool valid = false;
};

class Launcher
{
public:
    Launcher(const QProcessEnvironment &environment, MapWatcher *watcher)
        : watcher(watcher)
        , spawnEnvironment(environment)
        , runningLock(environment.value(QStringLiteral("HOME"))
                      + QStringLiteral("/.tavrin/running.lock"))
    { }

    // Spawns program without arguments and waits for it; what went wrong, or nothing when it
    // mapped its window and exited cleanly.
    QString run(QByteArray program, Sample *sample)
    {
        // A run ends at its first frame without the shutdown, which leaves the lock of a running
        // Tavrin behind. A start after a normal end finds none: the one a run leaves goes, so
        // that no run times the taking over of a dead instance's lock.
        QFile::remove(runningLock);
        char *argv[] = {program.data(), nullptr};
        timespec start {};
        clock_gettime(CLOCK_MONOTONIC, &start);
        pid_t pid = 0;
        if (posix_spawn(&pid, program.constData(), nullptr, nullptr, argv, spawnEnvironment.envp())
            != 0) {
            return QStringLiteral("could not be started");
        }
        // The system call itself: Debian 12's first point releases declare the libc wrapper
        // without C linkage, so a C++ program that calls it does not link there.
        const int exitFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
        if (exitFd == -1) {
            waitpid(pid, nullptr, 0);
            return QStringLiteral("could not be watched");
        }
        bool mapped = false;
        for (bool exited = false; !exited;) {
            pollfd fds[] = {{watcher->fileDescriptor(), POLLIN, 0}, {exitFd, POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                continue;
            }
            const double now = millisecondsSince(start);
            if (!mapped && watcher->tavrinMapped()) {
                mapped = true;
                sample->mapMilliseconds = now;
            }
            exited = (fds[1].revents & POLLIN) != 0;
        }
        int status = 0;
        rusage usage {};
        const bool reaped = wait4(pid, &status, 0, &usage) == pid;
        sample->exitMilliseconds = millisecondsSince(start);
        close(exitFd);
        sample->peakMiB = usage.ru_maxrss / 1024.0; // ru_maxrss is in KiB on Linux
        if (!reaped) {
            return QStringLiteral("could not be waited for");
        }
        if (WIFSIGNALED(status)) {
            return QStringLiteral("was ended by signal %1").arg(WTERMSIG(status));
        }
        if (WEXITSTATUS(status) != 0) {
            return QStringLiteral("exited with status %1").arg(WEXITSTATUS(status));
        }
        if (!mapped) {
            return QStringLiteral("showed no window named Tavrin");
        }
        return {};
    }

private:
    MapWatcher *watcher;
    SpawnEnvironment spawnEnvironment;
    QString runningLock;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption againstOption(QStringLiteral("against"),
                                           QStringLiteral("Pairs Tavrin with PROGRAM instead of "
                                                          "the floor."),
                                           QStringLiteral("PROGRAM"));
    parser.addOption(againstOption);
    const QCommandLineOption pairsOption(QStringLiteral("pairs"),
                                         QStringLiteral("Writes every pair's figures to FILE."),
                                         QStringLiteral("FILE"));
    parser.addOption(pairsOption);
    const QCommandLineOption profilesOption(QStringLiteral("profiles"),
                                            QStringLiteral("Starts Tavrin on N profiles, paired "
                                                           "with itself on one."),
                                            QStringLiteral("N"));
    parser.addOption(profilesOption);
    parser.addPositionalArgument(QStringLiteral("RUNS"), QStringLiteral("Pairs measured (61)."),
                                 QStringLiteral("[RUNS]"));
    parser.process(app);
    // On a shared host the median of 31 pairs moved by 3 % from one run to the next; of 61, by
    // about half that.
    const QStringList positional = parser.positionalArguments();
    const int runs = positional.isEmpty() ? 61 : positional.first().toInt();
    if (runs < 1 || positional.size() > 1) {
        std::fprintf(stderr,
                     "usage: bench_startup [--against PROGRAM] [--profiles N] [--pairs FILE] "
                     "[RUNS]\n");
        return 2;
    }
    constexpr int warmups = 3;

    const QByteArray tavrin = besideThisProgram(QStringLiteral("bench_startup_tavrin"));
    const int profiles = parser.value(profilesOption).toInt();
    if (parser.isSet(profilesOption) && (profiles < 1 || parser.isSet(againstOption))) {
        std::fprintf(stderr, "bench_startup: --profiles takes a count of 1 or more, without "
                             "--against\n");
        return 2;
    }
    const bool againstFloor = !parser.isSet(againstOption) && profiles == 0;
    QByteArray second = besideThisProgram(QStringLiteral("bench_startup_floor"));
    if (profiles > 0) {
        second = tavrin;
    } else if (!againstFloor) {
        const QFileInfo program(parser.value(againstOption));
        if (!program.isFile() || !program.isExecutable()) {
            std::fprintf(stderr, "bench_startup: %s is not a program\n",
                         qPrintable(parser.value(againstOption)));
            return 2;
        }
        second = QFile::encodeName(program.absoluteFilePath());
    }
    QFile pairs(parser.value(pairsOption));
    if (parser.isSet(pairsOption)
        && !pairs.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "bench_startup: cannot write %s\n",
                     qPrintable(parser.value(pairsOption)));
        return 2;
    }

    MapWatcher watcher;
    if (!watcher.isValid()) {
        std::fprintf(stderr, "bench_startup: no X server to watch (is DISPLAY set?)\n");
        return 1;
    }

    // One home for all runs of each program: the settings file stays as it was because the
    // programs end before they would save, and the toolkit's caches under the home are warm
    // after the first runs. Against the floor the file is empty; with --profiles each home
    // holds its profiles.
    const BenchHome home;
    const BenchHome secondHome;
    if (!home.isValid() || !secondHome.isValid()) {
        std::fprintf(stderr, "bench_startup: cannot create a temporary home\n");
        return 1;
    }
    if (profiles > 0) {
        writeProfileSettings(home.settingsFile(), profiles);
        writeProfileSettings(secondHome.settingsFile(), 1);
    }
    const qint64 settingsSize = QFileInfo(home.settingsFile()).size();
    const qint64 secondSettingsSize = QFileInfo(secondHome.settingsFile()).size();

    const auto environmentOf = [](const BenchHome &of) {
        QProcessEnvironment environment = of.environment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return environment;
    };
    Launcher launcher(environmentOf(home), &watcher);
    Launcher secondLauncher(environmentOf(secondHome), &watcher);
    const auto runOne = [](Launcher &from, const QByteArray &program, Sample *sample) {
        const QString failure = from.run(program, sample);
        if (!failure.isEmpty()) {
            std::fprintf(stderr, "bench_startup: %s %s\n", program.constData(),
                         qPrintable(failure));
        }
        return failure.isEmpty();
    };
    QList<Sample> tavrinSamples, secondSamples;
    for (int i = 0; i < warmups + runs; ++i) {
        Sample a, b;
        // Each goes first every other time, so that neither always finds the caches as the
        // other left them.
        const bool tavrinFirst = i % 2 == 0;
        const bool ran
                = tavrinFirst ? runOne(launcher, tavrin, &a) && runOne(secondLauncher, second, &b)
                              : runOne(secondLauncher, second, &b) && runOne(launcher, tavrin, &a);
        if (!ran) {
            return 1;
        }
        if (QFileInfo(home.settingsFile()).size() != settingsSize
            || QFileInfo(secondHome.settingsFile()).size() != secondSettingsSize) {
            std::fprintf(stderr, "bench_startup: the settings file was written\n");
            return 1;
        }
        if (i >= warmups) {
            tavrinSamples.append(a);
            secondSamples.append(b);
        }
    }

    // The ratio is that of each pair, whose two runs came a few milliseconds apart, so that a
    // machine whose speed changes from one pair to the next (other work, a shared host) moves
    // both runs of a pair alike; its median is the figure's ratio.
    const auto rowOf = [&](const QString &figure, const QString &unit, double Sample::*measure,
                           double goal) {
        QList<double> values, others, ratios;
        for (qsizetype i = 0; i < tavrinSamples.size(); ++i) {
            values.append(tavrinSamples.at(i).*measure);
            others.append(secondSamples.at(i).*measure);
            ratios.append(values.last() / others.last());
        }
        const double heldTo = againstFloor || profiles > 0 ? goal : 0;
        return BenchRow {figure, unit, median(values), median(others), heldTo, median(ratios)};
    };
    if (pairs.isOpen()) {
        const auto figures = [](const Sample &sample) {
            return QString::asprintf("%.3f\t%.3f\t%.3f", sample.mapMilliseconds,
                                     sample.exitMilliseconds, sample.peakMiB);
        };
        QTextStream out(&pairs);
        out << "map_ms\texit_ms\tpeak_mib\tsecond_map_ms\tsecond_exit_ms\tsecond_peak_mib\n";
        for (qsizetype i = 0; i < tavrinSamples.size(); ++i) {
            out << figures(tavrinSamples.at(i)) << '\t' << figures(secondSamples.at(i)) << '\n';
        }
    }
    // Against the floor the goals are 1.05; a long list of profiles may cost a quarter more.
    const double goal = profiles > 0 ? 1.25 : 1.05;
    const QString against
            = profiles > 0 ? QStringLiteral(", %1 profiles against 1").arg(profiles) : QString();
    printRow(rowOf(QStringLiteral("start-up to the window's map") + against, QStringLiteral("ms"),
                   &Sample::mapMilliseconds, goal));
    printRow(rowOf(QStringLiteral("start-up to first frame, all to exit") + against,
                   QStringLiteral("ms"), &Sample::exitMilliseconds, 0));
    printRow(rowOf(QStringLiteral("start-up peak memory") + against, QStringLiteral("MiB"),
                   &Sample::peakMiB, goal));
    return 0;
}
