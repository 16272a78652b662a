// Wake-ups of a program left alone, per minute: Tavrin's own start-up path against the toolkit's
// floor (idlefloor.cpp), each with a home directory whose settings file is empty. A wake-up is a
// return of one of the process's threads from sleep, which the kernel counts as a context switch
// (/proc/PID/task/*/status); the switches after start-up has settled are the figure. First the
// two side by side for the whole time with neither window focused, as a program left open behind
// others is; then each alone with its window focused, where the text cursor of the focused date
// editor blinks. Needs an X server (DISPLAY) and xdotool; scripts/bench.sh starts the server.
//   bench_idle [SECONDS]

#include "benchhome.h"
#include "benchrow.h"
#include "spawnenvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

namespace {

// Voluntary and involuntary context switches of each thread of the process, by thread id.
QMap<QString, qint64> contextSwitches(pid_t pid)
{
    QMap<QString, qint64> switches;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks + u'/' + task + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly)) {
            continue;
        }
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:")
                || line.startsWith("nonvoluntary_ctxt_switches:")) {
                switches[task] += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
            }
        }
    }
    return switches;
}

class Idler
{
public:
    explicit Idler(const QProcessEnvironment &environment)
        : spawnEnvironment(environment)
    { }

    bool start(QByteArray program)
    {
        char *argv[] = {program.data(), nullptr};
        return posix_spawn(&pid, program.constData(), nullptr, nullptr, argv,
                           spawnEnvironment.envp())
               == 0;
    }

    // Gives the program's window the keyboard focus, as a click into it would.
    bool focus()
    {
        QString window;
        const auto xdotool = [&window](const QStringList &arguments) {
            QProcess process;
            process.start(QStringLiteral("xdotool"), arguments);
            if (!process.waitForFinished(20000) || process.exitCode() != 0) {
                return false;
            }
            window = QString::fromLatin1(process.readAllStandardOutput()).section(u'\n', 0, 0);
            return true;
        };
        return xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                        QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                        QString::number(pid)})
               && xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    }

    // Context switches of the program over the given time, from now. A thread that ends in
    // between (the toolkit's pool lets idle threads go after half a minute) takes its count
    // along; one that starts counts from nothing.
    qint64 switchesOver(std::chrono::seconds time) const
    {
        const QMap<QString, qint64> before = contextSwitches(pid);
        std::this_thread::sleep_for(time);
        const QMap<QString, qint64> after = contextSwitches(pid);
        qint64 total = 0;
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            total += it.value() - before.value(it.key(), 0);
        }
        return total;
    }

    // Ends the program without its shutdown, which is not measured.
    void stop()
    {
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }

private:
    SpawnEnvironment spawnEnvironment;
    pid_t pid = 0;
};

// Start-up, the first frames and the window system's first messages are over by then.
constexpr std::chrono::seconds settle(5);

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const std::chrono::seconds time(argc > 1 ? QByteArray(argv[1]).toInt() : 60);

    const BenchHome home;
    if (!home.isValid()) {
        std::fprintf(stderr, "bench_idle: cannot create a temporary home\n");
        return 1;
    }
    QProcessEnvironment environment = home.environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    const QByteArray tavrin = besideThisProgram(QStringLiteral("bench_idle_tavrin"));
    const QByteArray floor = besideThisProgram(QStringLiteral("bench_idle_floor"));
    const double perMinute = 60.0 / double(time.count());

    // Behind: the two side by side, neither with the focus.
    {
        Idler tavrinIdler(environment);
        Idler floorIdler(environment);
        if (!tavrinIdler.start(tavrin) || !floorIdler.start(floor)) {
            std::fprintf(stderr, "bench_idle: an idle program did not start\n");
            return 1;
        }
        std::this_thread::sleep_for(settle);
        qint64 floorSwitches = 0;
        std::thread floorWatch([&] { floorSwitches = floorIdler.switchesOver(time); });
        const qint64 tavrinSwitches = tavrinIdler.switchesOver(time);
        floorWatch.join();
        tavrinIdler.stop();
        floorIdler.stop();
        printRow({QStringLiteral("idle wake-ups, window behind"), QStringLiteral("/min"),
                  double(tavrinSwitches) * perMinute, double(floorSwitches) * perMinute, 0});
    }

    // In front: one after the other, each with the focus in its first date editor, twice for
    // half the time each, taking turns to go first.
    const std::chrono::seconds half(std::max<qint64>(time.count() / 2, 1));
    qint64 inFront[2] = {0, 0};
    for (int turn = 0; turn < 4; ++turn) {
        const int which = (turn == 1 || turn == 2) ? 1 : 0;
        Idler idler(environment);
        if (!idler.start(which == 0 ? tavrin : floor)) {
            std::fprintf(stderr, "bench_idle: an idle program did not start\n");
            return 1;
        }
        if (!idler.focus()) {
            idler.stop();
            std::fprintf(stderr, "bench_idle: xdotool could not focus the window\n");
            return 1;
        }
        std::this_thread::sleep_for(settle);
        inFront[which] += idler.switchesOver(half);
        idler.stop();
    }
    const double perMinuteInFront = 60.0 / double(2 * half.count());
    printRow({QStringLiteral("idle wake-ups, window in front"), QStringLiteral("/min"),
              double(inFront[0]) * perMinuteInFront, double(inFront[1]) * perMinuteInFront, 1.10});
    return 0;
}
