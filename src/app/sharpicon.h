#pragma once

class QIcon;
class QSize;
class QString;

// An icon of one of the program's pictures, sharp on every screen of the session. The toolkit
// adds name@2x.png beside name.png by itself, but at a scale between (150 % and the like) it
// draws the 1x picture enlarged; so for each such scale of a screen a picture is made here
// from the @2x one, scaled down to the pixels that scale needs. size is the picture's size in
// the window, in device-independent pixels.
QIcon sharpIcon(const QString &path, const QSize &size);
