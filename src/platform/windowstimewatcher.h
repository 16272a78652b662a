#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

// Passes on what Windows tells every top-level window about the time: the system time or the
// time zone was changed (WM_TIMECHANGE) and the machine resumed from sleep (WM_POWERBROADCAST).
// The messages are watched in the toolkit's window procedure and announced from the event loop.
class WindowsTimeWatcher : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WindowsTimeWatcher)

public:
    explicit WindowsTimeWatcher(QObject *parent = nullptr);
    ~WindowsTimeWatcher() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    void timeChanged();
};
