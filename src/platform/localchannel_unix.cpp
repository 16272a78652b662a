#include "localchannel.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <list>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A request is one short line; anything longer is no Tavrin's.
constexpr qsizetype maxRequest = 4096;
// Connections waiting for their line, and connections the system queues before the server
// takes them. A peer that connects and sends no whole line holds a file of the server; beyond
// these the oldest makes way, so that no number of such peers can use up the files a process
// may open, which the save needs, or keep a later start unanswered.
constexpr std::size_t maxConnections = 8;
constexpr int backlog = 8;
// A later start sends its line as soon as it is connected: one that has not within this time
// is let go.
constexpr int silenceLimit = 1000;

bool toAddress(const QByteArray &path, sockaddr_un *address)
{
    *address = {};
    address->sun_family = AF_UNIX;
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof address->sun_path) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(address->sun_path, path.constData(), std::size_t(path.size()));
    return true;
}

// Whether the socket is ready for the events before the deadline.
bool waitFor(int fd, short events, const QDeadlineTimer &deadline)
{
    pollfd watched = {fd, events, 0};
    for (;;) {
        const int ready = ::poll(&watched, 1, int(deadline.remainingTime()));
        if (ready >= 0 || errno != EINTR) {
            return ready > 0;
        }
    }
}

} // namespace

struct LocalChannel::Private
{
    Private(LocalChannel *channel, Answerer answerer)
        : channel(channel)
        , answerer(std::move(answerer))
    { }

    struct Connection
    {
        int fd;
        QSocketNotifier *notifier;
        QDeadlineTimer deadline;
        QByteArray received;
    };

    void acceptAll();
    void refuseOne();
    void sweep();
    void armSweep();
    void letGo(Connection *connection);
    void readFrom(Connection *connection);
    void drop(Connection *connection);

    LocalChannel *channel;
    Answerer answerer;
    int listener = -1;
    QSocketNotifier *listening = nullptr;
    // Kept open to be given up when the system refuses the server another file: the connection
    // waiting for it is then taken and closed, and does not wake the server again and again.
    int spare = -1;
    // Taking connections waits for the next sweep: the system refused the server a file, or
    // the connection, even with the spare given up.
    bool paused = false;
    QTimer *sweeper = nullptr;
    QByteArray path;
    // The socket file made, so that only that one is removed at the end.
    dev_t device = 0;
    ino_t inode = 0;
    QString error;
    std::list<Connection> connections;
};

LocalChannel::LocalChannel(Answerer answerer, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this, std::move(answerer)))
{ }

LocalChannel::~LocalChannel()
{
    for (Private::Connection &connection : d->connections) {
        delete connection.notifier;
        ::close(connection.fd);
    }
    if (d->spare != -1) {
        ::close(d->spare);
    }
    if (d->listener == -1) {
        return;
    }
    delete d->listening;
    ::close(d->listener);
    struct stat info = {};
    if (::lstat(d->path.constData(), &info) == 0 && info.st_dev == d->device
        && info.st_ino == d->inode) {
        ::unlink(d->path.constData());
    }
}

LocalChannel::Outcome LocalChannel::ask(const QString &name, const QByteArray &request,
                                        qint64 timeout, QByteArray *answer)
{
    // Only a socket of this user is talked to: in a shared folder such as /tmp anyone could
    // have put something at the name.
    const QByteArray path = QFile::encodeName(name);
    struct stat info = {};
    sockaddr_un address;
    if (::lstat(path.constData(), &info) != 0 || !S_ISSOCK(info.st_mode)
        || info.st_uid != ::geteuid() || !toAddress(path, &address)) {
        return Outcome::Absent;
    }
    const QDeadlineTimer deadline(qMax<qint64>(0, timeout));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd == -1) {
        return Outcome::Absent;
    }
    const auto closeSocket = qScopeGuard([fd] { ::close(fd); });
    // A local socket connects at once or not at all: one whose owner has gone refuses, and so
    // does one whose owner has not taken the connections waiting already; the caller asks
    // again while it has time.
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        return Outcome::Absent;
    }

    const QByteArray line = request + '\n';
    qsizetype sent = 0;
    while (sent < line.size()) {
        // Without a signal: a listener that has gone is an answer like any other.
        const ssize_t count = ::send(fd, line.constData() + sent, std::size_t(line.size() - sent),
                                     MSG_NOSIGNAL);
        if (count >= 0) {
            sent += count;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!waitFor(fd, POLLOUT, deadline)) {
                return Outcome::Silent;
            }
        } else if (errno != EINTR) {
            return Outcome::Absent;
        }
    }

    QByteArray received;
    for (;;) {
        char buffer[256];
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0) {
            received.append(buffer, count);
            const qsizetype end = received.indexOf('\n');
            if (end >= 0) {
                *answer = received.left(end);
                return Outcome::Answered;
            }
        } else if (count == 0) {
            // A listener that closes the connection unanswered is ending.
            return Outcome::Absent;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!waitFor(fd, POLLIN, deadline)) {
                return Outcome::Silent;
            }
        } else if (errno != EINTR) {
            return Outcome::Absent;
        }
    }
}

bool LocalChannel::listen(const QString &name)
{
    const QByteArray path = QFile::encodeName(name);
    sockaddr_un address;
    const int fd = toAddress(path, &address)
                           ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)
                           : -1;
    const auto bind = [&] {
        return ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    };
    const auto fail = [&](bool bound) {
        d->error = qt_error_string(errno);
        if (bound) {
            ::unlink(path.constData());
        }
        if (fd != -1) {
            ::close(fd);
        }
        return false;
    };
    if (fd == -1
        || (!bind() && !(errno == EADDRINUSE && ::unlink(path.constData()) == 0 && bind()))) {
        return fail(false);
    }
    // No one can connect before listen(), and connecting takes write permission on the file: a
    // mode set in between holds from the first connection on, whatever the umask.
    struct stat info = {};
    if (::chmod(path.constData(), S_IRWXU) != 0 || ::lstat(path.constData(), &info) != 0
        || ::listen(fd, backlog) != 0) {
        return fail(true);
    }
    d->listener = fd;
    d->path = path;
    d->device = info.st_dev;
    d->inode = info.st_ino;
    d->spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    d->listening = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(d->listening, &QSocketNotifier::activated, this, [this] { d->acceptAll(); });
    d->sweeper = new QTimer(this);
    d->sweeper->setSingleShot(true);
    connect(d->sweeper, &QTimer::timeout, this, [this] { d->sweep(); });
    return true;
}

QString LocalChannel::errorString() const
{
    return d->error;
}

void LocalChannel::Private::acceptAll()
{
    // No more than the system queues, then back to the event loop: peers that connect as fast
    // as they are taken do not keep the window from its work.
    for (int taken = 0; taken < backlog;) {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd == -1) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            if (errno == EMFILE || errno == ENFILE) {
                refuseOne();
            } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
                paused = true;
            }
            if (paused) {
                listening->setEnabled(false);
                armSweep();
            }
            return;
        }
        ++taken;
        if (connections.size() == maxConnections) {
            letGo(&connections.front());
        }
        Connection &connection = connections.emplace_back(
                Connection {fd,
                            new QSocketNotifier(fd, QSocketNotifier::Read, channel),
                            QDeadlineTimer(silenceLimit),
                            {}});
        QObject::connect(connection.notifier, &QSocketNotifier::activated, channel,
                         [this, pointer = &connection] { readFrom(pointer); });
        armSweep();
    }
}

void LocalChannel::Private::refuseOne()
{
    // The spare's file lets the waiting connection in only to close it: its asker takes that
    // as a server that is ending, and asks again.
    int refused = -1;
    if (spare != -1) {
        ::close(spare);
        refused = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (refused != -1) {
            ::close(refused);
        }
        spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    }
    // A connection left waiting would wake the server at once again.
    paused = refused == -1 || spare == -1;
}

void LocalChannel::Private::sweep()
{
    while (!connections.empty() && connections.front().deadline.hasExpired()) {
        letGo(&connections.front());
    }
    if (paused) {
        paused = false;
        if (spare == -1) {
            spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        }
        listening->setEnabled(true);
    }
    armSweep();
}

void LocalChannel::Private::armSweep()
{
    // The oldest connection is the first to be let go.
    qint64 next = connections.empty() ? -1 : connections.front().deadline.remainingTime();
    if (paused && (next == -1 || next > silenceLimit)) {
        next = silenceLimit;
    }
    if (next == -1) {
        sweeper->stop();
    } else {
        sweeper->start(std::chrono::milliseconds(next));
    }
}

void LocalChannel::Private::letGo(Connection *connection)
{
    // Whatever line it has sent by now is still answered.
    const std::size_t before = connections.size();
    readFrom(connection);
    if (connections.size() == before) {
        drop(connection);
    }
}

void LocalChannel::Private::readFrom(Connection *connection)
{
    bool open = true;
    while (connection->received.size() <= maxRequest) {
        char buffer[512];
        const ssize_t count = ::read(connection->fd, buffer, sizeof buffer);
        if (count > 0) {
            connection->received.append(buffer, count);
        } else if (count == -1 && errno == EINTR) {
            continue;
        } else {
            // Everything there is read; or the asker has gone.
            open = count == -1 && (errno == EAGAIN || errno == EWOULDBLOCK);
            break;
        }
    }
    const qsizetype end = connection->received.indexOf('\n');
    if (end < 0 || end >= maxRequest) {
        if (!open || connection->received.size() >= maxRequest) {
            drop(connection);
        }
        return;
    }
    const QByteArray answer = answerer(connection->received.left(end)) + '\n';
    if (answer.size() > 1) {
        // Into an empty buffer: the asker sends nothing more and waits for this line.
        [[maybe_unused]] const ssize_t sent = ::send(connection->fd, answer.constData(),
                                                     std::size_t(answer.size()), MSG_NOSIGNAL);
    }
    drop(connection);
}

void LocalChannel::Private::drop(Connection *connection)
{
    // The notifier may be the one whose signal is being delivered.
    connection->notifier->setEnabled(false);
    connection->notifier->deleteLater();
    ::close(connection->fd);
    connections.remove_if([connection](const Connection &each) { return &each == connection; });
}
