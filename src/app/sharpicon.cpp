#include "sharpicon.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QSize>
#include <QString>
#include <QtMath>

#include <algorithm>

QIcon sharpIcon(const QString &path, const QSize &size)
{
    const auto screens = QGuiApplication::screens();
    // On screens at 100 % alone the picture comes from the toolkit's cache of pixmaps, which
    // decodes it once however many windows show it; an icon made from a file would decode it
    // for each.
    if (std::all_of(screens.begin(), screens.end(),
                    [](const QScreen *screen) { return screen->devicePixelRatio() <= 1; })) {
        return QIcon(QPixmap(path));
    }
    QIcon icon(path);
    QList<qreal> made;
    for (const QScreen *screen : screens) {
        const qreal scale = screen->devicePixelRatio();
        if (scale == qFloor(scale) || made.contains(scale)) {
            continue;
        }
        // The largest picture there is, at least twice the size where an @2x one exists.
        const QPixmap source = icon.pixmap(size, qCeil(scale));
        QPixmap scaled
                = source.scaled(size * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(scale);
        icon.addPixmap(scaled);
        made.append(scale);
    }
    return icon;
}
