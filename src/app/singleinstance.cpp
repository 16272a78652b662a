#include "singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

constexpr QByteArrayView request = "bring-forward";
constexpr QByteArrayView reply = "done";
// A request is one short line; anything longer is no Tavrin's.
constexpr qint64 maxRequest = 4096;

// The lock beside the settings file. Its own name: QSettings locks the file itself with
// "tavrin.ini.lock" while it writes.
QString lockFileName(const QString &settingsFile)
{
    return QFileInfo(settingsFile).absolutePath() + QStringLiteral("/running.lock");
}

void tell(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

void tellNoAnswer(const QString &settingsFile)
{
    tell(SingleInstance::tr("Tavrin is already running with %1, but it does not answer. Wait for "
                            "it to answer, or end it and start Tavrin again.")
                 .arg(QDir::toNativeSeparators(settingsFile)));
}

#ifdef Q_OS_UNIX
// Only a socket of this user is talked to: in a shared folder such as /tmp anyone could have
// put something at the name.
bool isOwnSocket(const QString &path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode)
           && info.st_uid == ::geteuid();
}
#endif

} // namespace

SingleInstance::SingleInstance(const QString &settingsFile, QObject *parent)
    : QObject(parent)
    , settingsFile(settingsFile)
    , lock(lockFileName(settingsFile))
{
    // The lock is held for the whole run, which can be any length: only an owner that is gone
    // makes it stale, never its age.
    lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    // The server goes first, so that no later start is answered by an instance that has
    // already let go of its lock.
    delete server;
}

QString SingleInstance::serverName(const QString &settingsFile)
{
    // The settings folder exists by now where it could be made; followed through links, two
    // ways of writing the same home are one instance.
    const QFileInfo folder(QFileInfo(settingsFile).absolutePath());
    QString key = folder.canonicalFilePath();
    if (key.isEmpty()) {
        key = QDir::cleanPath(folder.absoluteFilePath());
    }
    key += QLatin1Char('/') + QFileInfo(settingsFile).fileName();
    QCryptographicHash hash(QCryptographicHash::Sha256);
#ifdef Q_OS_WIN
    // File names on Windows do not tell case apart; the pipe's namespace is the machine's.
    hash.addData(qEnvironmentVariable("USERNAME").toLower().toUtf8());
    key = key.toLower();
#else
    hash.addData(QByteArray::number(::geteuid()));
#endif
    hash.addData(QByteArrayView("\n"));
    hash.addData(key.toUtf8());
    // A fixed, short name however long the home's path is or whatever it is written in: a
    // Unix socket's path has room for about a hundred bytes.
    const QString name
            = QStringLiteral("tavrin-") + QString::fromLatin1(hash.result().toHex().left(16));
#ifdef Q_OS_UNIX
    // The user's own runtime folder, which no one else can write, where there is one;
    // otherwise the system's temporary folder, where QLocalServer puts names without a path.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir()
        && QFile::encodeName(runtime).size() < 64) {
        return QDir::cleanPath(runtime) + QLatin1Char('/') + name;
    }
    return QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/') + name;
#else
    return name;
#endif
}

SingleInstance::Start SingleInstance::claim()
{
    QDir().mkpath(QFileInfo(settingsFile).absolutePath());
    name = serverName(settingsFile);
    if (lock.tryLock(0)) {
        return Start::First;
    }
    QElapsedTimer waited;
    waited.start();
    while (lock.error() == QLockFile::LockFailedError) {
        const qint64 timeLeft = AnswerTimeout - waited.elapsed();
        const Answer answer = askToBringForward(timeLeft);
        if (answer == Answer::Given) {
            return Start::HandedOver;
        }
        if (answer == Answer::Silent || timeLeft <= 0) {
            tellNoAnswer(settingsFile);
            return Start::NoAnswer;
        }
        // Not listening yet, or no more: the first is starting or ending. Waiting for the lock
        // also takes it over as soon as its owner has gone.
        if (lock.tryLock(100)) {
            return Start::First;
        }
    }
    // No lock can be made beside the settings: whatever runs is found through its server.
    switch (askToBringForward(AnswerTimeout)) {
    case Answer::Given:
        return Start::HandedOver;
    case Answer::Silent:
        tellNoAnswer(settingsFile);
        return Start::NoAnswer;
    case Answer::Absent:
        break;
    }
    return Start::First;
}

SingleInstance::Answer SingleInstance::askToBringForward(qint64 timeLeft)
{
#ifdef Q_OS_UNIX
    if (!isOwnSocket(name)) {
        return Answer::Absent;
    }
#endif
    QElapsedTimer clock;
    clock.start();
    const auto remaining = [&] {
        return int(qMax<qint64>(0, timeLeft - clock.elapsed()));
    };
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(remaining())) {
        return Answer::Absent;
    }
#ifdef Q_OS_WIN
    // Windows lets only the program the user is working with bring a window to the front; this
    // start is that program, and passes the right on to the running one.
    qint64 pid = 0;
    QString host;
    QString application;
    if (lock.getLockInfo(&pid, &host, &application) && pid > 0) {
        ::AllowSetForegroundWindow(DWORD(pid));
    }
#endif
    // The activation token this start was given by the launcher lets a Wayland compositor give
    // the focus to the running window instead.
    socket.write(request.toByteArray() + ' ' + qgetenv("XDG_ACTIVATION_TOKEN") + '\n');
    if (!socket.waitForBytesWritten(remaining())) {
        return socket.state() == QLocalSocket::ConnectedState ? Answer::Silent : Answer::Absent;
    }
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(remaining())) {
            // A first that closes the connection unanswered is ending; one that keeps it open
            // is frozen.
            return socket.state() == QLocalSocket::ConnectedState ? Answer::Silent : Answer::Absent;
        }
    }
    return socket.readLine().trimmed() == reply ? Answer::Given : Answer::Absent;
}

void SingleInstance::serve(QWidget *window)
{
    this->window = window;
    QTimer::singleShot(0, this, &SingleInstance::listen);
}

void SingleInstance::listen()
{
    server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
        }
    });
    if (server->listen(name)) {
        return;
    }
    // Holding the lock, this is the only instance for the file: whatever is at the name was
    // left by one that is gone.
    QLocalServer::removeServer(name);
    if (!server->listen(name)) {
        tell(tr("A later start of Tavrin cannot bring this window forward, as %1 cannot be used: "
                "%2.")
                     .arg(QDir::toNativeSeparators(name), server->errorString()));
    }
}

void SingleInstance::answer(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > maxRequest) {
            socket->abort();
        }
        return;
    }
    const QList<QByteArray> words = socket->readLine(maxRequest).trimmed().split(' ');
    // Once the window is closed the run is ending: the asking start waits for the lock instead.
    if (words.first() != request || !window || !window->isVisible()) {
        socket->abort();
        return;
    }
    const QByteArray token = words.value(1);
    if (!token.isEmpty() && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // Where the toolkit's Wayland client supports activation, it hands this token to the
        // compositor with the next request to activate a window, and then forgets it.
        qputenv("XDG_ACTIVATION_TOKEN", token);
    }
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
    socket->write(reply.toByteArray() + '\n');
    socket->disconnectFromServer();
}
