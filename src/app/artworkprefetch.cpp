/*
 * Starts decoding when constructed and turns the finished images into icons on request.
 */
#include "artworkprefetch.h"

#include "artwork.h"

ArtworkPrefetch::ArtworkPrefetch(const QStringList &paths)
    : paths(paths)
    , decoding(std::async(std::launch::async, [paths] {
        QList<QImage> decoded;
        for (const QString &path : paths) {
            decoded.append(Artwork::image(path));
        }
        return decoded;
    }))
{ }

ArtworkPrefetch::~ArtworkPrefetch() = default;

QIcon ArtworkPrefetch::icon(const QString &path)
{
    // get() leaves the future invalid, so later calls skip this and use the stored images, which
    // follow the order of paths.
    if (decoding.valid()) {
        images = decoding.get();
    }
    const qsizetype index = paths.indexOf(path);
    return index < 0 ? Artwork::icon(path) : Artwork::icon(path, images.at(index));
}
