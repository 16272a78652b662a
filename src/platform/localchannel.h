#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// The line along which one start of the program speaks to another that runs: a Unix domain
// socket at a path, or a named pipe on Windows, that only the user may connect to. A request is
// one line; it is answered with one line, or the connection is closed unanswered. The serving
// side works in the event loop. The asking side waits, as it has nothing else to do before it
// knows whether to go on.
//
// On Unix a plain socket spares every start the toolkit's network library, whose loading (with
// the libraries it pulls in) costs more than anything the program does before its first frame.
class LocalChannel : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LocalChannel)

public:
    enum class Outcome {
        // No one listens at the name (nothing is there, or not a socket of this user's), or
        // the connection was closed unanswered.
        Absent,
        // The answer is in.
        Answered,
        // Connected, but no answer came in time.
        Silent,
    };

    // Sends the request to whoever listens at the name and waits up to timeout milliseconds
    // for the answer, which goes into *answer without its line end.
    static Outcome ask(const QString &name, const QByteArray &request, qint64 timeout,
                       QByteArray *answer);

    // Takes a request without its line end and gives the answer; an empty one closes the
    // connection unanswered.
    using Answerer = std::function<QByteArray(const QByteArray &request)>;

    explicit LocalChannel(Answerer answerer, QObject *parent = nullptr);
    // Stops listening; on Unix the socket file goes too.
    ~LocalChannel() override;

    // Listens at the name, in place of whatever is there: the caller makes sure that no one
    // else serves it.
    bool listen(const QString &name);
    // Why listen() failed.
    QString errorString() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
