#pragma once

#include <QToolButton>

class EditableTabWidget;
class QActionGroup;
class QMenu;

// A button beside the tabs that lists every tab by its title, in tab order, with the current
// one checked; choosing one makes it current. With many profiles the tab bar shows only some of
// them at a time, and this is the one place that shows them all.
//
// The menu is made at the first click and filled each time it opens, from the tab set as it is
// then: adding, closing, moving or renaming tabs costs nothing here, so restoring hundreds of
// profiles pays nothing for it. Space or Return on the focused button opens the menu, the arrow
// keys pick and Return chooses.
class ProfileListButton : public QToolButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProfileListButton)

public:
    explicit ProfileListButton(EditableTabWidget *tabs, QWidget *parent = nullptr);
    ~ProfileListButton() override;

    // The longest title the menu shows whole, in average characters; longer ones are elided
    // in the middle, so that no title makes the menu wider than a screen.
    static constexpr int LongestEntry = 60;

private:
    QMenu *listMenu();
    void fillMenu();

    EditableTabWidget *tabs;
    QMenu *list = nullptr;
    QActionGroup *entries = nullptr;
};
