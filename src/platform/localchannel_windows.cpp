#include "localchannel.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace {

// A request is one short line; anything longer is no Tavrin's.
constexpr qint64 maxRequest = 4096;
// Connections waiting for their line, and pipe instances waiting for a connection. A peer that
// connects and sends no whole line holds a pipe of the server; beyond these the oldest makes
// way, so that no number of such peers can use up the server's handles or keep a later start
// unanswered.
constexpr int maxConnections = 8;
// A later start sends its line as soon as it is connected: one that has not within this time
// is let go.
constexpr int silenceLimit = 1000;

} // namespace

struct LocalChannel::Private
{
    explicit Private(Answerer answerer)
        : answerer(std::move(answerer))
    { }

    void take(QLocalSocket *socket);
    void readFrom(QLocalSocket *socket, bool last);

    Answerer answerer;
    QLocalServer *server = nullptr;
    // In the order they came, the oldest first.
    QList<QLocalSocket *> waiting;
};

LocalChannel::LocalChannel(Answerer answerer, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(std::move(answerer)))
{ }

LocalChannel::~LocalChannel()
{
    delete d->server;
}

LocalChannel::Outcome LocalChannel::ask(const QString &name, const QByteArray &request,
                                        qint64 timeout, QByteArray *answer)
{
    QElapsedTimer clock;
    clock.start();
    const auto remaining = [&] {
        return int(qMax<qint64>(0, timeout - clock.elapsed()));
    };
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(remaining())) {
        return Outcome::Absent;
    }
    // A listener that closes the connection unanswered is ending; one that keeps it open is
    // frozen.
    const auto unanswered = [&socket] {
        return socket.state() == QLocalSocket::ConnectedState ? Outcome::Silent : Outcome::Absent;
    };
    socket.write(request + '\n');
    if (!socket.waitForBytesWritten(remaining())) {
        return unanswered();
    }
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(remaining())) {
            return unanswered();
        }
    }
    *answer = socket.readLine();
    answer->chop(1);
    return Outcome::Answered;
}

bool LocalChannel::listen(const QString &name)
{
    delete d->server;
    d->waiting.clear();
    d->server = new QLocalServer(this);
    d->server->setSocketOptions(QLocalServer::UserAccessOption);
    d->server->setMaxPendingConnections(maxConnections);
    connect(d->server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = d->server->nextPendingConnection()) {
            d->take(socket);
        }
    });
    // A pipe leaves nothing behind when its server ends, so there is nothing to remove first.
    return d->server->listen(name);
}

QString LocalChannel::errorString() const
{
    return d->server ? d->server->errorString() : QString();
}

void LocalChannel::Private::take(QLocalSocket *socket)
{
    if (waiting.size() == maxConnections) {
        readFrom(waiting.first(), true);
    }
    waiting.append(socket);
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QObject::destroyed, server,
                     [this, socket] { waiting.removeOne(socket); });
    QObject::connect(socket, &QLocalSocket::readyRead, socket,
                     [this, socket] { readFrom(socket, false); });
    QTimer::singleShot(silenceLimit, socket, [this, socket] { readFrom(socket, true); });
}

// Answers the line the socket has sent. Without a whole line, it is let go when this is the
// last look or it has sent more than a request can be, and waits otherwise.
void LocalChannel::Private::readFrom(QLocalSocket *socket, bool last)
{
    // Answered or let go already; the socket is only closing.
    if (!waiting.contains(socket)) {
        return;
    }
    const QByteArray received = socket->peek(maxRequest + 1);
    const qsizetype end = received.indexOf('\n');
    if (end < 0 && !last && received.size() <= maxRequest) {
        return;
    }
    waiting.removeOne(socket);
    const QByteArray reply
            = end >= 0 && end < maxRequest ? answerer(received.left(end)) : QByteArray();
    if (reply.isEmpty()) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    socket->write(reply + '\n');
    socket->disconnectFromServer();
}
