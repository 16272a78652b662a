#include "artwork.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>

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
    QIcon icon(pixmap(path));
    // QIcon::addFile()'s rule: the variant for the scale rounded up, else the nearest below.
    if (qEnvironmentVariableIsEmpty("QT_HIGHDPI_DISABLE_2X_IMAGE_LOADING")) {
        const QFileInfo file(path);
        const QString stem = file.path() + u'/' + file.completeBaseName();
        for (int scale = qMin(int(std::ceil(qGuiApp->devicePixelRatio())), 9); scale > 1; --scale) {
            const QString variant = stem + QStringLiteral("@%1x.").arg(scale) + file.suffix();
            if (QFileInfo::exists(variant)) {
                icon.addPixmap(pixmap(variant));
                break;
            }
        }
    }
    return icon;
}
