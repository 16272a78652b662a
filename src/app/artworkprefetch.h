#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <future>

// The window's pictures decoded on a thread of their own while the window is built. The first
// widget that measures text loads the font database, which keeps one core busy for most of the
// start; the pictures are decoded beside it instead of after it. Only the decoding moves:
// icons and pixmaps are made on the thread that made this, as the toolkit requires.
//
//     ArtworkPrefetch artwork({QStringLiteral(":/icons/logo.png")});
//     setupUi(this);
//     label->setPixmap(artwork.icon(QStringLiteral(":/icons/logo.png")).pixmap(size));
class ArtworkPrefetch
{
    Q_DISABLE_COPY_MOVE(ArtworkPrefetch)

public:
    explicit ArtworkPrefetch(const QStringList &paths);
    // Waits for the thread where icon() has not.
    ~ArtworkPrefetch();

    // Artwork::icon(path) for one of the paths given; the first call waits for the decoding.
    QIcon icon(const QString &path);

private:
    QStringList paths;
    std::future<QList<QImage>> decoding;
    QList<QImage> images;
};
