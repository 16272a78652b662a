#include "deferredstart.h"

#include <QEvent>
#include <QWidget>

DeferredStart::DeferredStart(QWidget *window, std::chrono::milliseconds latest)
    : QObject(window)
    , window(window)
{
    fallback.setSingleShot(true);
    fallback.setInterval(latest);
    connect(&fallback, &QTimer::timeout, this, &DeferredStart::start);
    window->installEventFilter(this);
}

DeferredStart::~DeferredStart() = default;

bool DeferredStart::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window && !done) {
        if (event->type() == QEvent::Show && !fallback.isActive()) {
            fallback.start();
        } else if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            // The window is painted first and its children after it, within one sync of the
            // backing store that ends with the flush to the screen; a queued call runs once
            // that has gone out.
            QMetaObject::invokeMethod(this, &DeferredStart::start, Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

void DeferredStart::start()
{
    if (done) {
        return;
    }
    done = true;
    fallback.stop();
    window->removeEventFilter(this);
    emit started();
}
