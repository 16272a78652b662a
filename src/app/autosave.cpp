#include "autosave.h"

#include <QEvent>
#include <QWidget>

#include <utility>

namespace {

// The contents as a later start reads them from a file saved with them over one that kept
// these: the end dates are written for reference only, and a position that the window system
// keeps to itself is left as the file had it.
ProfileStore::Contents readBack(ProfileStore::Contents contents, const ProfileStore::Contents &kept)
{
    for (Profile &profile : contents.profiles) {
        profile.endDate = QDate();
    }
    for (ProfileStore::ClosedProfile &closed : contents.closedProfiles) {
        closed.profile.endDate = QDate();
    }
    if (!contents.placement.position) {
        contents.placement.position = kept.placement.position;
    }
    return contents;
}

} // namespace

AutoSave::AutoSave(ProfileStore &store, QWidget *window)
    : QObject(window)
    , store(store)
    , window(window)
{
    timer.setSingleShot(true);
    timer.setInterval(Delay);
    connect(&timer, &QTimer::timeout, this, &AutoSave::saveNow);
    window->installEventFilter(this);
}

AutoSave::~AutoSave() = default;

void AutoSave::setKept(const ProfileStore::Contents &contents)
{
    kept = readBack(contents, contents);
}

void AutoSave::schedule()
{
    if (!finished) {
        timer.start();
    }
}

void AutoSave::saveNow()
{
    timer.stop();
    if (!finished) {
        emit due();
    }
}

void AutoSave::save(const ProfileStore::Contents &contents)
{
    if (finished) {
        store.save(contents);
        return;
    }
    // The settings object writes whatever it is given from the event loop: what need not be
    // written is not given to it.
    ProfileStore::Contents next = readBack(contents, kept);
    if (next == kept && failure_message.isEmpty()) {
        return;
    }
    store.save(contents);
    const QString message = store.writeOut();
    if (!message.isEmpty()) {
        failure_message = message;
        emit failed(message);
        return;
    }
    kept = std::move(next);
    if (!std::exchange(failure_message, QString()).isEmpty()) {
        emit mended();
    }
}

void AutoSave::finish()
{
    finished = true;
    timer.stop();
}

void AutoSave::resume()
{
    finished = false;
}

bool AutoSave::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == window
        && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowStateChange)) {
        schedule();
    }
    return QObject::eventFilter(watched, event);
}
