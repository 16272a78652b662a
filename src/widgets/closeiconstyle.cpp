#include "closeiconstyle.h"

#include "artwork.h"

namespace {

const QString fusionKey = QStringLiteral("fusion");

} // namespace

bool CloseIconStyle::covers(const QStyle *style)
{
    return style && style->name().compare(fusionKey, Qt::CaseInsensitive) == 0;
}

CloseIconStyle::CloseIconStyle()
    : QProxyStyle(fusionKey)
{ }

CloseIconStyle::~CloseIconStyle() = default;

QIcon CloseIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                                   const QWidget *widget) const
{
    if (standardIcon != SP_TabCloseButton) {
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    }
    if (closeIcon.isNull()) {
        // The pictures and the modes and states that Fusion gives them.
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
        for (const auto &picture : pictures) {
            for (const int size : {16, 32}) {
                closeIcon.addPixmap(
                        Artwork::pixmap(QStringLiteral(":/qt-project.org/styles/commonstyle/"
                                                       "images/standardbutton-closetab%1-%2.png")
                                                .arg(QLatin1String(picture.name))
                                                .arg(size)),
                        picture.mode, picture.state);
            }
        }
    }
    return closeIcon;
}
