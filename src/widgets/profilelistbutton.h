#pragma once

#include "profilelistpopup.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QToolButton>

#include <functional>

class EditableTabWidget;
class QAction;

// A button beside the tabs that lists every tab by its title, in tab order, with the current
// one in bold; choosing one makes it current. With many profiles the tab bar shows only some of
// them at a time, and this is the one place that shows them all. Beside each title stands its
// countdown, and above them those coming up soon, as the window's countdown source tells.
//
// The list is made at the first click and filled each time it opens, from the tab set and the
// source as they are then: adding, closing, moving or renaming tabs costs nothing here, so
// restoring hundreds of profiles pays nothing for it. Space or Return on the focused button
// opens the list with the focus in its search field; typing filters it, the arrow keys pick and
// Return chooses. Below the list stand the commands that concern all profiles.
class ProfileListButton : public QToolButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProfileListButton)

public:
    explicit ProfileListButton(EditableTabWidget *tabs, QWidget *parent = nullptr);
    ~ProfileListButton() override;

    // What the list shows beside the titles: each tab's countdown by its index (none where
    // the text is empty), and the tabs coming up soon, soonest first, with their dates.
    struct Countdowns
    {
        QStringList byTab;
        QList<ProfileListPopup::Featured> comingUp;
    };
    void setCountdownSource(const std::function<Countdowns()> &source);

    // Fills the list again if it is open, as when the day moves on under it.
    void refresh();

signals:
    void exportCalendarRequested();

private:
    ProfileListPopup *listPopup();
    void fill();

    EditableTabWidget *tabs;
    std::function<Countdowns()> countdowns;
    ProfileListPopup *popup = nullptr;
    // The tabs' pages as the list was filled: a tab is found again by its page, whatever
    // happened to the tabs meanwhile.
    QList<QPointer<QWidget>> pages;
};
