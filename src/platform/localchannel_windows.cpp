#include "localchannel.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

// A request is one short line; anything longer is no Tavrin's.
constexpr qint64 maxRequest = 4096;

} // namespace

struct LocalChannel::Private
{
    explicit Private(Answerer answerer)
        : answerer(std::move(answerer))
    { }

    void answer(QLocalSocket *socket);

    Answerer answerer;
    QLocalServer *server = nullptr;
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
    d->server = new QLocalServer(this);
    d->server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(d->server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = d->server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { d->answer(socket); });
        }
    });
    // A pipe leaves nothing behind when its server ends, so there is nothing to remove first.
    return d->server->listen(name);
}

QString LocalChannel::errorString() const
{
    return d->server ? d->server->errorString() : QString();
}

void LocalChannel::Private::answer(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > maxRequest) {
            socket->abort();
        }
        return;
    }
    QByteArray request = socket->readLine(maxRequest);
    if (request.endsWith('\n')) {
        request.chop(1);
    }
    const QByteArray reply = answerer(request);
    if (reply.isEmpty()) {
        socket->abort();
        return;
    }
    socket->write(reply + '\n');
    socket->disconnectFromServer();
}
