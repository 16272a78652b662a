#include "fuzzing.h"
#include "profilestore.h"
#include "singleinstance.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The input is what peers send the running instance, one connection for each piece between
// 0xFF bytes (which UTF-8 never holds). A line that asks to bring the window forward is
// answered "done", any other connection is closed unanswered, and one that sends no whole line
// is held until its peer goes, too many others wait or a second passes; the server lets go of
// every connection its peer has closed.
// However many peers hold their connections, a request after them is still answered: the
// process may have few more files open than the peers' own, as a user's limit allows.

namespace {

constexpr int maxPeers = 48;
// The longest request line the server reads, as the channel has it.
constexpr qsizetype maxRequest = 4096;

QByteArray serverPath;
SingleInstance *instance = nullptr;
QWidget *window = nullptr;
QtMessageHandler previousHandler = nullptr;

// Counted from the system's list without a look at each entry, which would cost more than the
// requests themselves; the list's own descriptor is among them, as it is every time.
int openFiles()
{
    DIR *list = ::opendir("/proc/self/fd");
    Fuzzing::check(list != nullptr, "the open files can be listed");
    int count = 0;
    while (const dirent *entry = ::readdir(list)) {
        count += entry->d_name[0] != '.';
    }
    ::closedir(list);
    return count;
}

enum class Expected { Done, Closed, Held };

struct Peer
{
    int fd = -1;
    Expected expected = Expected::Closed;
    QByteArray received;
    bool ended = false;
};

Expected expectedFor(const QByteArray &sent)
{
    const qsizetype end = sent.indexOf('\n');
    if (end < 0 || end >= maxRequest) {
        return end < 0 && sent.size() < maxRequest ? Expected::Held : Expected::Closed;
    }
    const QByteArray line = sent.left(end).trimmed();
    return line == "bring-forward" || line.startsWith("bring-forward ") ? Expected::Done
                                                                        : Expected::Closed;
}

Peer connectAndSend(const QByteArray &sent)
{
    Peer peer;
    peer.expected = expectedFor(sent);
    peer.fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    Fuzzing::check(peer.fd >= 0, "a peer can open a socket: the server holds few files",
                   QString::fromLocal8Bit(strerror(errno)));
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, serverPath.constData(), std::size_t(serverPath.size()));
    // The server takes waiting connections from the event loop.
    for (int round = 0;
         ::connect(peer.fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0;
         ++round) {
        Fuzzing::check(errno == EAGAIN && round < 1000, "the server takes connections",
                       QString::fromLocal8Bit(strerror(errno)));
        QCoreApplication::processEvents();
    }
    for (qsizetype done = 0; done < sent.size();) {
        const ssize_t count = ::send(peer.fd, sent.constData() + done,
                                     std::size_t(sent.size() - done), MSG_NOSIGNAL);
        Fuzzing::check(count > 0, "a peer sends", QString::fromLocal8Bit(strerror(errno)));
        done += count;
    }
    return peer;
}

// Turns the event loop until every peer that is not held has been answered and closed.
void settle(QList<Peer> &peers)
{
    for (int round = 0;; ++round) {
        QCoreApplication::processEvents();
        bool waiting = false;
        for (Peer &peer : peers) {
            char buffer[64];
            ssize_t count = 0;
            while (!peer.ended && (count = ::read(peer.fd, buffer, sizeof buffer)) > 0) {
                peer.received.append(buffer, count);
            }
            // A server that closes with some of the request unread resets the connection.
            peer.ended = peer.ended || count == 0 || (count < 0 && errno != EAGAIN);
            waiting = waiting || (!peer.ended && peer.expected != Expected::Held);
        }
        if (!waiting) {
            return;
        }
        Fuzzing::check(round < 10000, "the server answers every peer");
    }
}

// The offscreen platform warns at every window brought forward; what the peer is answered is
// what counts.
void quietRaise(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message != QLatin1String("This plugin does not support raise()")) {
        previousHandler(type, context, message);
    }
}

} // namespace

int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzzing::makePrivateHome();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    previousHandler = qInstallMessageHandler(quietRaise);
    const QString settingsFile = ProfileStore::defaultFileName();
    instance = new SingleInstance(settingsFile);
    Fuzzing::check(instance->claim() == SingleInstance::Start::First, "the instance is the first");
    window = new QWidget;
    window->show();
    instance->serve(window);
    serverPath = QFile::encodeName(SingleInstance::serverName(settingsFile));
    for (int round = 0; !QFile::exists(QString::fromLocal8Bit(serverPath)); ++round) {
        Fuzzing::check(round < 1000, "the server listens");
        QCoreApplication::processEvents();
    }
    // Only the limit the process may raise again: a fuzzing process that starts others has set
    // it for its own files, and they open a few more.
    rlimit limit = {};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = std::min(rlim_t(openFiles() + maxPeers + 32), limit.rlim_max);
    Fuzzing::check(::setrlimit(RLIMIT_NOFILE, &limit) == 0, "the open files can be limited");
    return 0;
}

int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const int filesBefore = openFiles();
    QList<Peer> peers;
    for (const QByteArray &sent : Fuzzing::bytes(data, size).split('\xff').mid(0, maxPeers)) {
        peers.append(connectAndSend(sent));
    }
    settle(peers);
    for (const Peer &peer : peers) {
        const QByteArray expected = peer.expected == Expected::Done ? "done\n" : "";
        Fuzzing::check(peer.received == expected, "a request is answered as it asks",
                       QString::fromLatin1(peer.received.toPercentEncoding()));
    }

    QList<Peer> after = {connectAndSend("bring-forward\n")};
    settle(after);
    Fuzzing::check(after.first().received == "done\n",
                   "a request is answered while others hold their connections");

    for (const Peer &peer : peers + after) {
        ::close(peer.fd);
    }
    for (int round = 0; openFiles() > filesBefore; ++round) {
        Fuzzing::check(round < 10000, "the server lets go of the closed connections",
                       QString::number(openFiles() - filesBefore));
        QCoreApplication::processEvents();
    }
    return 0;
}
