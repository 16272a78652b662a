#include "unixsignalwatcher.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <iterator>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int watchedSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler's end and the notifier's end of the pair. Plain ints, set before any handler is
// installed and cleared only after all of them are gone, so a handler always finds them valid.
int signalSocket[2] = {-1, -1};
struct sigaction previousActions[std::size(watchedSignals)];
// Which of the signals got the handler: one ignored at start (nohup, a background job) keeps
// being ignored, as its starter asked.
bool handled[std::size(watchedSignals)];

void handleSignal(int number)
{
    const int savedErrno = errno;
    const char byte = char(number);
    // The write end does not block: if the pair is full, signals are already waiting there.
    [[maybe_unused]] const ssize_t written = ::write(signalSocket[0], &byte, 1);
    errno = savedErrno;
}

} // namespace

UnixSignalWatcher::UnixSignalWatcher(QObject *parent)
    : QObject(parent)
{
    Q_ASSERT_X(signalSocket[0] == -1, "UnixSignalWatcher", "only one watcher at a time");
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalSocket) != 0) {
        qWarning("No socket pair for the termination signals: they end the program unsaved");
        signalSocket[0] = signalSocket[1] = -1;
        return;
    }
    notifier = new QSocketNotifier(signalSocket[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &UnixSignalWatcher::readSignals);

    struct sigaction action = {};
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    // Restarting interrupted calls spares the rest of the program from seeing EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(watchedSignals); ++i) {
        ::sigaction(watchedSignals[i], nullptr, &previousActions[i]);
        handled[i] = previousActions[i].sa_handler != SIG_IGN;
        if (handled[i]) {
            ::sigaction(watchedSignals[i], &action, nullptr);
        }
    }
}

UnixSignalWatcher::~UnixSignalWatcher()
{
    if (signalSocket[0] == -1) {
        return;
    }
    for (std::size_t i = 0; i < std::size(watchedSignals); ++i) {
        if (handled[i]) {
            ::sigaction(watchedSignals[i], &previousActions[i], nullptr);
        }
    }
    delete notifier;
    ::close(signalSocket[0]);
    ::close(signalSocket[1]);
    signalSocket[0] = signalSocket[1] = -1;
}

void UnixSignalWatcher::readSignals()
{
    char bytes[64];
    ssize_t count;
    while ((count = ::read(signalSocket[1], bytes, sizeof bytes)) > 0) {
        if (received == 0) {
            received = bytes[0];
            emit signalReceived(received);
        }
    }
}
