/*
 * Chooses, reads and paints icon pictures on demand. Adding a file only records its path, size,
 * mode and state; painting and pixmap requests all pass through scaledPixmap(), which has
 * readFor() load the file chosen by bestFile() and then lets the inner QIcon produce the pixmap.
 * Size queries are answered from the records alone. The record list and the inner icon must stay
 * in step: a file is marked loaded once its picture is in the icon, and dropped when it can't be
 * read.
 */
#include "lazyiconengine.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>

#include <array>
#include <utility>

LazyIconEngine::LazyIconEngine(Reader read)
    : read(std::move(read))
{ }

LazyIconEngine::LazyIconEngine(const LazyIconEngine &other) = default;

LazyIconEngine::~LazyIconEngine() = default;

void LazyIconEngine::addFile(const QString &fileName, const QSize &size, QIcon::Mode mode,
                             QIcon::State state)
{
    // A default QSize is -1 by -1 and is turned away here, while 0 by 0 counts as valid and is
    // kept.
    if (fileName.isEmpty() || !size.isValid()) {
        return;
    }
    files.append({fileName, size, mode, state, false});
}

void LazyIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
                           QIcon::State state)
{
    // At the pixels of the device painted on, as QIcon paints the pictures it holds.
    const QPaintDevice *device = painter->device();
    const qreal scale = device ? device->devicePixelRatio() : qGuiApp->devicePixelRatio();
    // A 16x16 rect at scale 2 asks for 32x32 pixels; the result is drawn over the whole rect,
    // whatever its own size.
    painter->drawPixmap(rect, scaledPixmap(rect.size() * scale, mode, state, scale));
}

QSize LazyIconEngine::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    const qsizetype best = bestFile(size, mode, state);
    if (best < 0) {
        return {};
    }
    QSize actual = files.at(best).size;
    // Only ever shrinks: a 48x48 file asked for at 32x16 gives 16x16, while a 16x16 file asked for
    // at 32x32 stays 16x16.
    if (!actual.isNull() && (actual.width() > size.width() || actual.height() > size.height())) {
        actual.scale(size, Qt::KeepAspectRatio);
    }
    return actual;
}

QPixmap LazyIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap LazyIconEngine::scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                                     qreal scale)
{
    // The pictures read are all at scale 1, where QIcon's choice among them does not depend on
    // the scale asked for: size alone decides.
    Q_UNUSED(scale)
    readFor(size, mode, state);
    return pictures.pixmap(size, 1.0, mode, state);
}

QList<QSize> LazyIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    QList<QSize> sizes;
    for (const File &file : std::as_const(files)) {
        if (file.mode == mode && file.state == state && !file.size.isEmpty()) {
            sizes.append(file.size);
        }
    }
    return sizes;
}

bool LazyIconEngine::isNull()
{
    // Can turn true after a request, when readFor() has dropped the last unreadable file.
    return files.isEmpty();
}

QString LazyIconEngine::key() const
{
    return QStringLiteral("LazyIconEngine");
}

QIconEngine *LazyIconEngine::clone() const
{
    // The copy takes along the pictures already read; from then on each engine reads and drops
    // files for itself.
    return new LazyIconEngine(*this);
}

qsizetype LazyIconEngine::bestFile(const QSize &size, QIcon::Mode mode, QIcon::State state) const
{
    // The modes and states QIcon turns to, in its order, when the request's own has no file.
    using Kind = std::pair<QIcon::Mode, QIcon::State>;
    const QIcon::State otherState = state == QIcon::On ? QIcon::Off : QIcon::On;
    std::array<Kind, 8> order;
    if (mode == QIcon::Disabled || mode == QIcon::Selected) {
        const QIcon::Mode otherMode = mode == QIcon::Disabled ? QIcon::Selected : QIcon::Disabled;
        order = {{
                {mode, state},
                {QIcon::Normal, state},
                {QIcon::Active, state},
                {mode, otherState},
                {QIcon::Normal, otherState},
                {QIcon::Active, otherState},
                {otherMode, state},
                {otherMode, otherState},
        }};
    } else {
        const QIcon::Mode otherMode = mode == QIcon::Normal ? QIcon::Active : QIcon::Normal;
        order = {{
                {mode, state},
                {otherMode, state},
                {mode, otherState},
                {otherMode, otherState},
                {QIcon::Disabled, state},
                {QIcon::Selected, state},
                {QIcon::Disabled, otherState},
                {QIcon::Selected, otherState},
        }};
    }
    // Kind goes before size: one small file of an earlier kind beats a better fitting one of a
    // later kind. The eight kinds cover every mode and state, so -1 means the list is empty.
    for (const auto &[fileMode, fileState] : order) {
        const qsizetype best = bestOf(size, fileMode, fileState);
        if (best >= 0) {
            return best;
        }
    }
    return -1;
}

qsizetype LazyIconEngine::bestOf(const QSize &size, QIcon::Mode mode, QIcon::State state) const
{
    // QIcon's rule: the smallest picture whose area covers the request's, else the largest; of
    // two as large, the one added later.
    const auto area = [](const QSize &side) {
        return side.width() * side.height();
    };
    qsizetype best = -1;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const File &file = files.at(i);
        if (file.mode != mode || file.state != state) {
            continue;
        }
        if (best >= 0) {
            const int candidate = area(file.size);
            const int chosen = area(files.at(best).size);
            // For 24x24 (576) with files of 16, 32 and 48 pixels square, 32 replaces 16 because
            // 256 does not cover the request, and 48 is skipped because 1024 already does. Equal
            // areas pass both tests, so the later file wins.
            if (qMin(candidate, chosen) >= area(size) ? candidate > chosen : candidate < chosen) {
                continue;
            }
        }
        best = i;
    }
    return best;
}

void LazyIconEngine::readFor(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    // Each pass marks a file loaded or removes one, so the loop ends. The choice is made anew each
    // time because a removal shifts the indexes.
    for (qsizetype best = bestFile(size, mode, state); best >= 0 && !files.at(best).loaded;
         best = bestFile(size, mode, state)) {
        File &file = files[best];
        const QPixmap picture = read(file.path);
        if (picture.isNull()) {
            // QIcon forgets a file it cannot read, and paints from the next best.
            files.removeAt(best);
            continue;
        }
        // Added under the file's own mode and state, not the request's, so that the inner icon
        // falls back just as bestFile() did.
        pictures.addPixmap(picture, file.mode, file.state);
        file.loaded = true;
    }
}
