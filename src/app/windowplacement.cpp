#include "windowplacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

QList<QRect> availableAreas()
{
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens()) {
        areas.append(screen->availableGeometry());
    }
    return areas;
}

// The widest and the tallest of the available areas.
QSize largestArea(const QList<QRect> &areas)
{
    QSize largest(0, 0);
    for (const QRect &area : areas) {
        largest = largest.expandedTo(area.size());
    }
    return largest;
}

// In 64 bits, as a damaged position near the end of int would overflow the corners.
qint64 overlap(qint64 start, qint64 length, qint64 areaStart, qint64 areaLength)
{
    return std::max<qint64>(0, std::min(start + length, areaStart + areaLength)
                                       - std::max(start, areaStart));
}

} // namespace

WindowPlacement::WindowPlacement(QWidget *window)
    : QObject(window)
    , window(window)
{
    window->installEventFilter(this);
}

WindowPlacement::~WindowPlacement() = default;

bool WindowPlacement::positionIsKnown()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

std::optional<QPoint> WindowPlacement::reachablePosition(QPoint position, QSize size,
                                                         const QList<QRect> &areas)
{
    const qint64 grip = std::min(size.width(), TitleBarGrip);
    const QRect *best = nullptr;
    qint64 bestShare = 0;
    for (const QRect &area : areas) {
        const qint64 across = overlap(position.x(), size.width(), area.x(), area.width());
        const bool titleInside
                = position.y() >= area.y()
                  && qint64(position.y()) + TitleBarHeight <= qint64(area.y()) + area.height();
        if (titleInside && across >= grip) {
            return position;
        }
        const qint64 share = across * overlap(position.y(), size.height(), area.y(), area.height());
        if (share > bestShare) {
            best = &area;
            bestShare = share;
        }
    }
    if (!best) {
        return std::nullopt;
    }
    // Onto the screen that shows most of the window, by as little as brings the title bar in.
    const int top = best->y();
    const int bottom = std::max(top, best->y() + best->height() - TitleBarHeight);
    const int left = int(qint64(best->x()) - size.width() + grip);
    const int right = int(qint64(best->x()) + best->width() - grip);
    return QPoint(std::clamp(position.x(), left, right), std::clamp(position.y(), top, bottom));
}

void WindowPlacement::restore(const ProfileStore::Placement &stored)
{
    const QList<QRect> areas = availableAreas();
    const QPoint position = stored.position.value_or(window->pos());
    QSize size = stored.size;
    // An empty or invalid size would leave no window to work with.
    if (size.isEmpty()) {
        size = window->size();
    }
    // A window larger than every screen asks for a backing store that cannot be had (beyond
    // the X server's limits the program dies), so the size is bounded by the largest screen.
    size = size.boundedTo(largestArea(areas));
    if (positionIsKnown()) {
        if (const std::optional<QPoint> reachable = reachablePosition(position, size, areas)) {
            window->move(*reachable);
        }
    }
    window->resize(size);
    restored = QRect(window->pos(), size);
    // Maximizing records the geometry just set as the one to return to.
    if (stored.maximized) {
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    }
}

ProfileStore::Placement WindowPlacement::save() const
{
    const bool maximized = window->isMaximized();
    QPoint position = window->pos();
    QSize size = window->size();
    if (maximized) {
        // The geometry to return to is the window's without its frame, whose offset is known
        // only from the normal state. Windows reports that geometry without the frame, other
        // systems as it was asked for before the window was shown, frame and all; a window
        // that was never in the normal state and never moved keeps what it was given.
        const QRect normal = window->normalGeometry();
        if (frame_offset && normal.isValid()) {
            position = normal.topLeft() - *frame_offset;
            size = normal.size();
        } else if (restored.isValid() && normal == first_maximized_normal) {
            position = restored.topLeft();
            size = restored.size();
        } else if (normal.isValid()) {
            const QMargins frame
                    = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
            position = normal.topLeft() - QPoint(frame.left(), frame.top());
            size = normal.size();
        }
    }
    ProfileStore::Placement placement;
    if (positionIsKnown()) {
        placement.position = position;
    }
    placement.size = size;
    placement.maximized = maximized;
    return placement;
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == window
        && (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize)
        && window->isVisible()) {
        const Qt::WindowStates state = window->windowState() & ~Qt::WindowActive;
        if (state == Qt::WindowNoState) {
            frame_offset = window->geometry().topLeft() - window->pos();
        } else if (state == Qt::WindowMaximized && first_maximized_normal.isNull()) {
            first_maximized_normal = window->normalGeometry();
        }
    }
    return QObject::eventFilter(watched, event);
}
