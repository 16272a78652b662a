#include "singleinstance.h"

#include "consoleoutput.h"
#include "localchannel.h"
#include "windowactivation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSysInfo>
#include <QTimer>
#include <QWidget>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

constexpr QByteArrayView request = "bring-forward";
constexpr QByteArrayView reply = "done";

// The lock beside the settings file. Its own name: QSettings locks the file itself with
// "tavrin.ini.lock" while it writes.
QString lockFileName(const QString &settingsFile)
{
    return QFileInfo(settingsFile).absolutePath() + QStringLiteral("/running.lock");
}

// This computer's name as the lock records it. On Windows the toolkit's lock file writes the
// environment's COMPUTERNAME (the NetBIOS name, in capitals), which is not the DNS host name
// the toolkit gives elsewhere, often in small letters.
QString thisComputer()
{
#ifdef Q_OS_WIN
    return qEnvironmentVariable("COMPUTERNAME");
#else
    return QSysInfo::machineHostName();
#endif
}

void tell(const QString &text)
{
    ConsoleOutput::write(stderr, text + QLatin1Char('\n'));
}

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
    delete channel;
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
    // otherwise the system's temporary folder.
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
    qint64 deadline = AnswerTimeout;
    while (lock.error() == QLockFile::LockFailedError) {
        const qint64 timeLeft = deadline - waited.elapsed();
        const Answer answer = askToBringForward(timeLeft);
        if (answer == Answer::Given) {
            return Start::HandedOver;
        }
        if (answer == Answer::Silent) {
            return Start::NoAnswer;
        }
        // A Tavrin of this computer that is starting or ending wrote this computer's name:
        // another one will not come to serve here.
        const Owner holder = owner();
        if (holder.elsewhere) {
            return Start::Unjudged;
        }
        if (timeLeft <= 0) {
            // The first takes the lock before it makes its window and listens only once the
            // window is shown, which on a busy machine takes longer than an answer: one that
            // took it a moment ago is still starting, and is given the time to start.
            const bool starting
                    = !holder.otherProgram && holder.since.isValid()
                      && holder.since.msecsTo(QDateTime::currentDateTime()) < StartTimeout
                      && waited.elapsed() < StartTimeout;
            if (!starting) {
                return holder.otherProgram ? Start::Unjudged : Start::NoAnswer;
            }
            deadline = waited.elapsed() + AnswerTimeout;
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
        return Start::NoAnswer;
    case Answer::Absent:
        break;
    }
    return Start::First;
}

SingleInstance::Owner SingleInstance::owner() const
{
    Owner holder;
    holder.file = lock.fileName();
    if (!lock.getLockInfo(&holder.pid, &holder.host, &holder.application)) {
        return holder;
    }
    holder.since = QFileInfo(holder.file).lastModified();
    // Computer names do not tell case apart.
    holder.elsewhere = !holder.host.isEmpty()
                       && holder.host.compare(thisComputer(), Qt::CaseInsensitive) != 0;
    // The lock names the program by its file; the same program may be started through a link
    // or, on Windows, with another case or without its suffix.
    const auto programName = [](const QString &path) {
        return QFileInfo(path).completeBaseName();
    };
    holder.otherProgram
            = !holder.application.isEmpty()
              && programName(holder.application)
                                 .compare(programName(QCoreApplication::applicationFilePath()),
                                          Qt::CaseInsensitive)
                         != 0;
    return holder;
}

bool SingleInstance::takeOver()
{
    // The system's lock on the file refuses the removal while a live owner holds it.
    return lock.removeStaleLockFile() && lock.tryLock(0);
}

SingleInstance::Answer SingleInstance::askToBringForward(qint64 timeLeft)
{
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
    QByteArray given;
    switch (LocalChannel::ask(name, request.toByteArray() + ' ' + qgetenv("XDG_ACTIVATION_TOKEN"),
                              timeLeft, &given)) {
    case LocalChannel::Outcome::Answered:
        return given.trimmed() == reply ? Answer::Given : Answer::Absent;
    case LocalChannel::Outcome::Silent:
        return Answer::Silent;
    case LocalChannel::Outcome::Absent:
        break;
    }
    return Answer::Absent;
}

void SingleInstance::serve(QWidget *window)
{
    this->window = window;
    QTimer::singleShot(0, this, &SingleInstance::listen);
}

void SingleInstance::listen()
{
    channel = new LocalChannel([this](const QByteArray &line) { return answer(line); }, this);
    // Holding the lock, this is the only instance for the file: whatever is at the name was
    // left by one that is gone, and is replaced.
    if (!channel->listen(name)) {
        tell(tr("A later start of Tavrin cannot bring this window forward, as %1 cannot be used: "
                "%2.")
                     .arg(QDir::toNativeSeparators(name), channel->errorString()));
    }
}

QByteArray SingleInstance::answer(const QByteArray &line)
{
    const QList<QByteArray> words = line.trimmed().split(' ');
    // Once the window is closed the run is ending: the asking start waits for the lock instead.
    if (words.first() != request || !window || !window->isVisible()) {
        return {};
    }
    const QByteArray token = words.value(1);
    if (!token.isEmpty() && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // Where the toolkit's Wayland client supports activation, it hands this token to the
        // compositor with the next request to activate a window, and then forgets it.
        qputenv("XDG_ACTIVATION_TOKEN", token);
    }
    WindowActivation::bringForward(window);
    return reply.toByteArray();
}
