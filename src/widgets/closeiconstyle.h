#pragma once

#include "lazyiconengine.h"

#include <QIcon>
#include <QProxyStyle>

// The toolkit's Fusion style with its own pictures for the tabs' close buttons, read without
// the image-format plugins. Fusion takes that icon from the toolkit's built-in PNG files
// whatever the icon theme holds, but reads them through QIcon::addFile(), which loads every
// image-format plugin installed (and the libraries they need) to ask it about the file: at the
// first paint, for one small picture. This icon has the same six pictures, read as PNG
// directly, each the first time it is painted: a window at one scale paints one of them.
// Every other style, a desktop's own among them, draws its close buttons itself.
class CloseIconStyle : public QProxyStyle
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CloseIconStyle)

public:
    // Whether style gets the close button's icon the way this one replaces.
    static bool covers(const QStyle *style);

    CloseIconStyle();
    // Reads the pictures through read, where a test watches which are read.
    explicit CloseIconStyle(const LazyIconEngine::Reader &read);
    ~CloseIconStyle() override;

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;

private:
    const QIcon closeIcon;
};
