#pragma once

#include "profile.h"

#include <QList>
#include <QObject>

class QAction;
class QWidget;

// The profiles closed during this run, and "Reopen Closed Tab" (Ctrl+Shift+T), which asks for
// the most recently closed one back, then the one closed before it, and so on. Nothing of it is
// saved: the next run starts with none. The action is greyed out while nothing is left to reopen
// or the tab set has no room for another profile.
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
    // The profile of a tab closed at the given index.
    void remember(const Profile &profile, int index);
    void setRoomForMore(bool room);

signals:
    // The profile is no longer kept here: whoever receives it brings it back.
    void reopenRequested(const Profile &profile, int index);

private:
    struct Closed
    {
        Profile profile;
        // Where its tab was.
        int index = 0;
    };

    void update();

    QList<Closed> closed;
    QAction *reopen;
    bool roomForMore = true;
};
