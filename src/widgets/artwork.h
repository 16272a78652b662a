#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// Pictures by their paths: the program's own, the PNG files embedded under ":/icons/", and PNG
// files of the toolkit's. QPixmap(path) and QIcon(path) first ask every image-format plugin
// installed whether it reads the file, which loads each of them and the libraries they need
// (JPEG, GIF, ICO, and TIFF, WebP or SVG where those are installed) before the toolkit's
// built-in PNG reader is tried. These read PNG directly, so a start that shows no other format
// loads none of them before its window is up. The program's own pictures, those the build's
// list names, are not even decoded: the build also stores each as the pixels a pixmap holds,
// which a pixmap is made of without a copy (a variant for a higher scale is copied once, to
// carry its scale). Their files stay embedded for what reads them by name, such as HTML.
namespace Artwork {

// The picture at path, a PNG file, at the scale a name such as "name@2x.png" gives it, as the
// toolkit reads the file; a null pixmap when it cannot be read.
QPixmap pixmap(const QString &path);

// An icon of the picture at path, sharp on every screen of the session: with its "@2x" (and
// higher) variant where a screen's scale asks for one, as QIcon::addFile() adds them, and at a
// scale between whole ones (150 % and the like), where the toolkit would draw the picture below
// enlarged, with a picture scaled down from the variant above to the pixels that scale needs.
QIcon icon(const QString &path);

} // namespace Artwork
