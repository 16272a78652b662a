#include "sharpicon.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QSize>
#include <QString>
#include <QtMath>

QIcon sharpIcon(const QString &path, const QSize &size)
{
    QIcon icon(path);
    QList<qreal> made;
    const auto screens = QGuiApplication::screens();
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
