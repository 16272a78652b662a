/*
 * Assembles the close button's icon once, in the constructor, and answers each request for
 * SP_TabCloseButton with that same icon, while requests for other icons go on to the Fusion base.
 * The reader passed in reaches only the icon's engine, which it serves for the pictures' files.
 */
#include "closeiconstyle.h"

#include "artwork.h"

namespace {

const QString fusionKey = QStringLiteral("fusion");

QIcon closeButtonIcon(const LazyIconEngine::Reader &read)
{
    // The pictures and the modes and states that Fusion gives them, in its order.
    static const struct
    {
        const char *name;
        QIcon::Mode mode;
        QIcon::State state;
    } pictures[] = {
            {"", QIcon::Normal, QIcon::Off},
            {"-down", QIcon::Normal, QIcon::On},
            {"-hover", QIcon::Active, QIcon::Off},
    };
    auto *engine = new LazyIconEngine(read);
    for (const auto &picture : pictures) {
        // The side goes into both the name and the size: "-down" with 16 names
        // standardbutton-closetab-down-16.png, added as 16 by 16 for Normal and On.
        for (const int side : {16, 32}) {
            engine->addFile(QStringLiteral(":/qt-project.org/styles/commonstyle/images/"
                                           "standardbutton-closetab%1-%2.png")
                                    .arg(QLatin1String(picture.name))
                                    .arg(side),
                            QSize(side, side), picture.mode, picture.state);
        }
    }
    // The icon takes ownership of the engine.
    return QIcon(engine);
}

} // namespace

bool CloseIconStyle::covers(const QStyle *style)
{
    // A null style is not covered, and "Fusion" matches in any case.
    return style && style->name().compare(fusionKey, Qt::CaseInsensitive) == 0;
}

CloseIconStyle::CloseIconStyle()
    : CloseIconStyle(Artwork::pixmap)
{ }

CloseIconStyle::CloseIconStyle(const LazyIconEngine::Reader &read)
    : QProxyStyle(fusionKey)
    , closeIcon(closeButtonIcon(read))
{ }

CloseIconStyle::~CloseIconStyle() = default;

QIcon CloseIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                                   const QWidget *widget) const
{
    if (standardIcon != SP_TabCloseButton) {
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    }
    return closeIcon;
}
