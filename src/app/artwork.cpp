#include "artwork.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QList>
#include <QScreen>

#include <cmath>

QPixmap Artwork::pixmap(const QString &path)
{
    QImageReader reader(path, QByteArrayLiteral("png"));
    // Without detection the reader asks only a plugin named "png", which does not exist, and
    // then takes the built-in one.
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QIcon Artwork::icon(const QString &path)
{
    const QPixmap picture = pixmap(path);
    QIcon icon(picture);
    if (!qEnvironmentVariableIsEmpty("QT_HIGHDPI_DISABLE_2X_IMAGE_LOADING")) {
        return icon;
    }
    QList<qreal> scales = {qGuiApp->devicePixelRatio()};
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (!scales.contains(screen->devicePixelRatio())) {
            scales.append(screen->devicePixelRatio());
        }
    }
    const QFileInfo file(path);
    const QString stem = file.path() + u'/' + file.completeBaseName();
    QList<int> added;
    for (const qreal scale : scales) {
        // QIcon::addFile()'s rule: the variant for the scale rounded up, else the nearest below.
        QPixmap variant;
        // Scale 1.5 looks for @2x; scale 3 tries @3x, then @2x. Scale 1 skips the loop, as the
        // plain picture serves it.
        int found = qMin(int(std::ceil(scale)), 9);
        for (; found > 1; --found) {
            const QString name = stem + QStringLiteral("@%1x.").arg(found) + file.suffix();
            if (QFileInfo::exists(name)) {
                variant = pixmap(name);
                break;
            }
        }
        if (variant.isNull()) {
            continue;
        }
        if (scale == std::floor(scale)) {
            // Scales 2 and 3 can both end at @2x, which is then added once.
            if (!added.contains(found)) {
                icon.addPixmap(variant);
                added.append(found);
            }
            continue;
        }
        // At scale 1.5 a picture of 16 pixels becomes 24, which the ratio set below makes count as
        // 16 again.
        QPixmap scaled = variant.scaled(picture.size() * scale, Qt::IgnoreAspectRatio,
                                        Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(scale);
        icon.addPixmap(scaled);
    }
    return icon;
}
