#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

class QWidget;

// Start-up work that the first frame does not need (a server for later starts to hand over to,
// timers, anything that can wait a moment) joins started(), which is emitted once from the
// event loop after the main window has put its first frame on the screen, so that such work
// delays neither the window's map nor its first paint. For a window that is shown but not
// painted (started minimized, or on a desktop out of view) the work starts once latest has
// passed since it was shown. hasStarted() tells work that comes later to run at once.
//
//     DeferredStart afterFirstFrame(&window);
//     connect(&afterFirstFrame, &DeferredStart::started, &server, &Server::listen);
//     window.show();
class DeferredStart : public QObject
{
    Q_OBJECT

public:
    explicit DeferredStart(QWidget *window,
                           std::chrono::milliseconds latest = std::chrono::seconds(1));
    ~DeferredStart() override;

    bool hasStarted() const { return done; }

signals:
    void started();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void start();

    QWidget *window;
    QTimer fallback;
    bool done = false;
    bool painted = false;
};
