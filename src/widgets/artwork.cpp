#include "artwork.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QList>
#include <QScreen>

#include <cmath>

namespace {

struct BuiltInPicture
{
    const char *path;
    int width;
    int height;
    // The N of a name "name@Nx.png", else 1.
    int scale;
    const quint32 *pixels;
};

// builtInPictures, written by scripts/embed-pictures.py when the program is built.
#include "builtinpictures.inc"

const BuiltInPicture *builtIn(const QString &path)
{
    for (const BuiltInPicture &picture : builtInPictures) {
        if (path == QLatin1String(picture.path)) {
            return &picture;
        }
    }
    return nullptr;
}

} // namespace

QPixmap Artwork::pixmap(const QString &path)
{
    if (const BuiltInPicture *picture = builtIn(path)) {
        // The image wraps the constant pixels, and the pixmap takes the image as it is, since
        // they are in the format a pixmap with transparency holds; painting on either copies.
        QImage image(reinterpret_cast<const uchar *>(picture->pixels), picture->width,
                     picture->height, picture->width * 4, QImage::Format_ARGB32_Premultiplied);
        // Giving it a scale copies the pixels, which cannot be changed where they are. Only the
        // variants for screens at a higher scale take one, as the toolkit's reader gives it
        // them: without it an icon would copy them each time it is painted, to give them that
        // scale.
        if (picture->scale > 1
            && qEnvironmentVariableIsEmpty("QT_HIGHDPI_DISABLE_2X_IMAGE_LOADING")) {
            image.setDevicePixelRatio(picture->scale);
        }
        return QPixmap::fromImage(std::move(image));
    }
    // Unbuffered: nothing else before the first frame runs a read buffer's code, and the files
    // read here are embedded, so every read is a copy from memory without a system call.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        return {};
    }
    QImageReader reader(&file, QByteArrayLiteral("png"));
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
        int found = qMin(int(std::ceil(scale)), 9);
        for (; found > 1; --found) {
            const QString name = stem + QStringLiteral("@%1x.").arg(found) + file.suffix();
            if (builtIn(name) || QFileInfo::exists(name)) {
                variant = pixmap(name);
                break;
            }
        }
        if (variant.isNull()) {
            continue;
        }
        if (scale == std::floor(scale)) {
            if (!added.contains(found)) {
                icon.addPixmap(variant);
                added.append(found);
            }
            continue;
        }
        QPixmap scaled = variant.scaled(picture.size() * scale, Qt::IgnoreAspectRatio,
                                        Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(scale);
        icon.addPixmap(scaled);
    }
    return icon;
}
