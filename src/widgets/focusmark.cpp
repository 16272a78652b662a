#include "focusmark.h"

#include <QEvent>
#include <QWidget>

FocusMark::FocusMark(QWidget *widget)
    : QObject(widget)
    , widget(widget)
{
    widget->installEventFilter(this);
}

FocusMark::~FocusMark() = default;

bool FocusMark::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget && event->type() == QEvent::FocusIn) {
        widget->removeEventFilter(this);
        // Named by its class, so that the frame goes to the widget and not to its children.
        widget->setStyleSheet(QStringLiteral("%1:focus { border: 1px solid palette(highlight); }")
                                      .arg(QString::fromLatin1(widget->metaObject()->className())));
    }
    return QObject::eventFilter(watched, event);
}
