#include "dateedit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

DateEdit::DateEdit(QWidget *parent)
    : QDateEdit(parent)
{ }

DateEdit::~DateEdit() = default;

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool opens = (event->key() == Qt::Key_F4 && modifiers == Qt::NoModifier)
                       || (event->key() == Qt::Key_Down && modifiers == Qt::AltModifier);
    if (opens && calendarPopup() && !isReadOnly()) {
        openCalendar();
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

// The toolkit opens the pop-up only for a press on the editor's arrow, and it places, fills and
// closes the pop-up on that path. So the keys hand the editor such a press, at the arrow as the
// style draws it.
void DateEdit::openCalendar()
{
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.frame = hasFrame();
    option.subControls = QStyle::SC_All;
    const QRect arrow
            = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    const QPointF at = arrow.center();
    QMouseEvent press(QEvent::MouseButtonPress, at, mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    mousePressEvent(&press);
}
