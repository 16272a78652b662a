#pragma once

#include "profilestore.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

// The main window's place, size and maximized state, applied from and taken into the values
// the settings file keeps. A window comes back where its title bar can be reached; a maximized
// window keeps the place and size it returns to. Where the window system does not tell a
// window's position (Wayland), the stored position is neither applied nor overwritten.
class WindowPlacement : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WindowPlacement)

public:
    // Watches the window, its parent, for the frame it gets.
    explicit WindowPlacement(QWidget *window);
    ~WindowPlacement() override;

    void restore(const ProfileStore::Placement &stored);
    ProfileStore::Placement save() const;

    // How much of the top edge of a window must lie on a screen for its title bar to be grabbed.
    static constexpr int TitleBarHeight = 32;
    static constexpr int TitleBarGrip = 100;

    // Where a window of this size stored at this position goes, given the screens' available
    // areas: unchanged when its title bar can be reached, moved down or in when it cannot, and
    // none (left to the window system) when no part of the window is on any screen.
    static std::optional<QPoint> reachablePosition(QPoint position, QSize size,
                                                   const QList<QRect> &areas);
    // Whether the window system reports and honours the positions of top-level windows.
    static bool positionIsKnown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *window;
    // From the frame's top-left corner to the window's, as last seen in the normal state; none
    // while the window has not been in the normal state.
    std::optional<QPoint> frame_offset;
    // The frame's place and the size that restore() gave the window, and the geometry to
    // return to as first seen while maximized: as long as that is unchanged, a window that was
    // maximized all along returns to what it was given.
    QRect restored;
    QRect first_maximized_normal;
};
