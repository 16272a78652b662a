#include "closedprofiles.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

ClosedProfiles::ClosedProfiles(QWidget *window)
    : QObject(window)
    , reopen(new QAction(tr("Re&open Closed Tab"), window))
{
    reopen->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    window->addAction(reopen);
    connect(reopen, &QAction::triggered, this, [this] {
        if (!closed.isEmpty() && roomForMore) {
            const ProfileStore::ClosedProfile last = closed.takeLast();
            update();
            emit reopenRequested(last.profile, last.index);
        }
    });
    update();
}

ClosedProfiles::~ClosedProfiles() = default;

void ClosedProfiles::remember(const Profile &profile, int index)
{
    // Holding Ctrl+W on the last tab closes a fresh one at every key repeat; the oldest go
    // first, long after anyone would go back to them.
    if (closed.size() == MaxKept) {
        closed.removeFirst();
    }
    closed.append({profile, index});
    update();
}

void ClosedProfiles::restore(const QList<ProfileStore::ClosedProfile> &profiles)
{
    closed = profiles.mid(qMax(qsizetype(0), profiles.size() - MaxKept));
    update();
}

void ClosedProfiles::setRoomForMore(bool room)
{
    roomForMore = room;
    update();
}

void ClosedProfiles::update()
{
    reopen->setEnabled(!closed.isEmpty() && roomForMore);
}
