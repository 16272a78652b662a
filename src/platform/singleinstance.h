#pragma once

#include <QDateTime>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>

class LocalChannel;
class QWidget;

// One running Tavrin per user and settings file. The first start holds a lock file beside the
// settings for its whole run and, once its window is up, a local server (a Unix socket in the
// user's runtime folder, a named pipe on Windows) named after a hash of the user and the file.
// A later start finds the lock taken and asks that server to bring the window forward; once
// it has, the later start ends. A lock whose owner is gone (killed, crashed, the power cut) is
// taken over, and a socket left behind is replaced.
//
// The lock is taken without contacting anyone, so the usual start pays for one small file; the
// server is set up from the event loop, once the window is shown. The lock can be held while no
// server listens yet (the first start is still coming up, or already ending): a later start
// then waits, for a few seconds at most, for either to change. A first that holds the lock and
// does not answer within that time is reported rather than joined by a second window. A lock
// written on another computer (a home shared over the network) or by another program cannot be
// judged from here: no one here answers for it, and whether its owner still runs is unknown.
class SingleInstance : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)

public:
    enum class Start {
        // This is the one instance: go on, and call serve() once the window is shown.
        First,
        // The running instance has brought its window forward: end with success.
        HandedOver,
        // A Tavrin of this computer holds the lock and did not answer in time.
        NoAnswer,
        // The lock was written on another computer or by another program, and nothing here
        // answers for it.
        Unjudged,
    };

    // The holder of the lock, as it wrote itself into it.
    struct Owner
    {
        qint64 pid = 0;
        QString host;
        QString application;
        QDateTime since;
        // The lock file itself.
        QString file;
        // Written on a computer of another name than this one.
        bool elsewhere = false;
        // Written by a program of another name than this one.
        bool otherProgram = false;
    };

    // How long a later start waits for the first to answer, in milliseconds.
    static constexpr int AnswerTimeout = 5000;
    // How long a later start waits, at most, for a first that took the lock within that time
    // and does not listen yet, in milliseconds.
    static constexpr int StartTimeout = 30000;

    explicit SingleInstance(const QString &settingsFile, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Needs the application object. Creates the settings folder, where the lock goes, if it is
    // missing. Where no lock can be made there (the folder cannot be created or written), a
    // running instance is still found through its server, and none found means this one runs.
    // May be called again, to ask once more.
    Start claim();

    // Who holds the lock now; all empty if it cannot be read.
    Owner owner() const;
    // Removes the lock and takes it, unless its owner still holds it (a process of this
    // computer, or of another that shares the folder's locks). Whether this one now runs.
    bool takeOver();

    // From the next turn of the event loop on, later starts bring this window forward, restored
    // if it was minimized, for as long as it is shown.
    void serve(QWidget *window);

    // Where the server listens: a path on Unix, a pipe name on Windows.
    static QString serverName(const QString &settingsFile);

private:
    enum class Answer { Absent, Given, Silent };

    Answer askToBringForward(qint64 timeLeft);
    void listen();
    QByteArray answer(const QByteArray &line);

    QString settingsFile;
    QString name;
    QLockFile lock;
    LocalChannel *channel = nullptr;
    QPointer<QWidget> window;
};
