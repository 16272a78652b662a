#pragma once

#include "profilestore.h"

#include <QList>
#include <QObject>

class QAction;
class QWidget;

// The profiles closed, in this run and (the most recent of them) in earlier ones, and "Reopen
// Closed Tab" (Ctrl+Shift+T), which asks for the most recently closed one back, then the one
// closed before it, and so on. The action is greyed out while nothing is left to reopen or the
// tab set has no room for another profile.
class ClosedProfiles : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClosedProfiles)

public:
    // How many closed profiles are kept, the most recent.
    static constexpr int MaxKept = 300;

    // The action's shortcut works anywhere in the given window.
    explicit ClosedProfiles(QWidget *window);
    ~ClosedProfiles() override;

    QAction *reopenAction() const { return reopen; }
    // The profiles kept, the most recently closed last, to be saved and restored.
    QList<ProfileStore::ClosedProfile> kept() const { return closed; }
    void restore(const QList<ProfileStore::ClosedProfile> &profiles);
    // The profile of a tab closed at the given index.
    void remember(const Profile &profile, int index);
    void setRoomForMore(bool room);

signals:
    // The profile is no longer kept here: whoever receives it brings it back.
    void reopenRequested(const Profile &profile, int index);

private:
    void update();

    QList<ProfileStore::ClosedProfile> closed;
    QAction *reopen;
    bool roomForMore = true;
};
