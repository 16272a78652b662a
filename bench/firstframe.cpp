// Linked into both start-up programs: ends the process as soon as its first window has put its
// first frame on the screen, so that timing the whole process from outside measures start-up
// and nothing else. The program itself is not changed; the hook is installed by the
// application object's constructor, before the program's own code goes on.

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include <cstdlib>

namespace {

class FirstFrame : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!seen && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow()) {
            seen = true;
            // The window's children paint and the frame is flushed within the same sync of the
            // backing store, so the queued call runs once the frame has gone out.
            QMetaObject::invokeMethod(this, &FirstFrame::done, Qt::QueuedConnection);
        }
        return false;
    }

private:
    static void done()
    {
        // Wait until the X server has the frame, then leave without the shutdown (which would
        // also write the settings file and so change the next run's start).
        QGuiApplication::sync();
        std::_Exit(EXIT_SUCCESS);
    }

    bool seen = false;
};

void installFirstFrame()
{
    QCoreApplication::instance()->installEventFilter(new FirstFrame(QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installFirstFrame)
