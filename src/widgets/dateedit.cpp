#include "dateedit.h"

#include "datetext.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <QWheelEvent>

namespace {

// The editor with the calendar pop-up as the style draws it: an editable combo box.
QStyleOptionComboBox comboBoxOption(const DateEdit *editor)
{
    QStyleOptionComboBox option;
    option.initFrom(editor);
    option.editable = true;
    option.frame = editor->hasFrame();
    option.subControls = QStyle::SC_All;
    return option;
}

} // namespace

DateEdit::DateEdit(QWidget *parent)
    : QDateEdit(parent)
{
    // A wheel turned to scroll the window must not take the focus, and with it the date.
    setFocusPolicy(Qt::StrongFocus);
    // The mark's picture comes from the icon theme, whose look-up costs the start more than the
    // rest of the window: it is taken when a text is first refused.
    refusedMark = lineEdit()->addAction(QIcon(), QLineEdit::TrailingPosition);
    refusedMark->setText(tr("Not a date"));
    refusedMark->setVisible(false);
    lineEdit()->installEventFilter(this);
    followLocale();
}

DateEdit::~DateEdit() = default;

void DateEdit::followLocale()
{
    setDisplayFormat(shownFormat(locale()));
    updateToolTip();
}

QString DateEdit::shownFormat(const QLocale &locale)
{
    return fourDigitYearFormat(locale.dateFormat(QLocale::ShortFormat));
}

QString DateEdit::fourDigitYearFormat(const QString &format)
{
    QString widened;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        }
        if (quoted || c != QLatin1Char('y')) {
            widened += c;
            continue;
        }
        while (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('y')) {
            ++i;
        }
        widened += QLatin1String("yyyy");
    }
    return widened;
}

int DateEdit::lastTwoDigitYear() const
{
    return fixedLastTwoDigitYear > 0 ? fixedLastTwoDigitYear : DateText::systemLastTwoDigitYear();
}

void DateEdit::setLastTwoDigitYear(int year)
{
    fixedLastTwoDigitYear = year;
    updateToolTip();
}

void DateEdit::updateToolTip()
{
    const QLocale here = locale();
    const QString format = displayFormat();
    const QDate example(1985, 3, 14);
    QString twoDigitFormat = format;
    twoDigitFormat.replace(QLatin1String("yyyy"), QLatin1String("yy"));
    const int last = lastTwoDigitYear();
    const auto year = [&here](int year) {
        return here.toString(QDate(year, 1, 1), QStringLiteral("yyyy"));
    };
    setToolTip(tr("Dates from %1 to %2, such as %3, %4 or %5. Two-digit years are %6 to %7.")
                       .arg(here.toString(minimumDate(), format),
                            here.toString(maximumDate(), format), here.toString(example, format),
                            here.toString(example, twoDigitFormat), example.toString(Qt::ISODate),
                            year(last - 99), year(last)));
}

DateText DateEdit::dateText() const
{
    return DateText(displayFormat(), locale(), lastTwoDigitYear(), minimumDate(), maximumDate());
}

bool DateEdit::isTyping() const
{
    return lineEdit()->text() != textFromDateTime(dateTime());
}

bool DateEdit::atStart() const
{
    const QLineEdit *edit = lineEdit();
    return edit->hasSelectedText() ? edit->selectionStart() == 0 : edit->cursorPosition() == 0;
}

// The toolkit's own reading stands only for formats with names in them; everywhere else the
// text is what it spells, never corrected.
QValidator::State DateEdit::validate(QString &input, int &pos) const
{
    const DateText reader = dateText();
    if (!reader.isNumeric()) {
        return QDateEdit::validate(input, pos);
    }
    return reader.read(input).state == DateText::State::Date ? QValidator::Acceptable
                                                             : QValidator::Intermediate;
}

QDateTime DateEdit::dateTimeFromText(const QString &text) const
{
    const DateText reader = dateText();
    if (!reader.isNumeric()) {
        return QDateEdit::dateTimeFromText(text);
    }
    const DateText::Reading reading = reader.read(text);
    return reading.state == DateText::State::Date ? QDateTime(reading.date, time(), timeSpec())
                                                  : dateTime();
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool opensCalendar = (event->key() == Qt::Key_F4 && modifiers == Qt::NoModifier)
                               || (event->key() == Qt::Key_Down && modifiers == Qt::AltModifier);
    if (opensCalendar && calendarPopup() && !isReadOnly()) {
        endTyping();
        openCalendar();
        event->accept();
        return;
    }
    if (isReadOnly()) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste(QClipboard::Clipboard);
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        endTyping();
        QDateEdit::keyPressEvent(event);
        return;
    case Qt::Key_Escape:
        if (isTyping()) {
            setDate(date());
            showRefused(false);
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    if (!dateText().isNumeric()) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    const QString text = event->text();
    const bool plain = !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const bool editing = (plain && !text.isEmpty() && text.at(0).isPrint())
                         || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete
                         || event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Undo)
                         || event->matches(QKeySequence::Redo);
    if (editing || isTyping()) {
        type(event);
        return;
    }
    QDateEdit::keyPressEvent(event);
}

// The line edit does the editing, but out of the toolkit's sight: it would read every key as a
// change of one number of the date shown and put the text right.
void DateEdit::type(QKeyEvent *event)
{
    QLineEdit *edit = lineEdit();
    const DateText reader = dateText();
    const QString text = event->text();
    const bool plain
            = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QChar c = plain && text.size() == 1 && text.at(0).isPrint() ? text.at(0) : QChar();
    {
        const QSignalBlocker blocker(edit);
        // A date typed from the start replaces the one shown.
        if (!c.isNull() && atStart() && !isTyping()) {
            edit->selectAll();
        }
        if (!c.isNull() && reader.isSeparator(c) && moveOverSeparator(reader)) {
            event->accept();
        } else {
            edit->event(event);
            if (!c.isNull() && reader.digitValue(c) >= 0) {
                moveOverFullNumber(reader);
            }
        }
    }
    updateMicroFocus();
    readText(false);
}

// A separator typed where a number begins is where it leads already. Typed behind a number with
// separators after it, it moves over them to the next number. Either way it skips no number.
bool DateEdit::moveOverSeparator(const DateText &reader)
{
    QLineEdit *edit = lineEdit();
    const QString text = edit->text();
    const qsizetype from
            = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    if (from == 0 || reader.isSeparator(text.at(from - 1))) {
        return true;
    }
    if (edit->hasSelectedText()) {
        return false;
    }
    qsizetype at = from;
    while (at < text.size() && reader.isSeparator(text.at(at))) {
        ++at;
    }
    if (at == from) {
        return false;
    }
    selectNumberAt(reader, at);
    return true;
}

// A number that can take no further digit passes the typing on to the next one, as the
// toolkit's editor does, when the text goes on behind it.
void DateEdit::moveOverFullNumber(const DateText &reader)
{
    QLineEdit *edit = lineEdit();
    const QString text = edit->text();
    const qsizetype cursor = edit->cursorPosition();
    if (edit->hasSelectedText() || cursor == text.size() || !reader.isSeparator(text.at(cursor))) {
        return;
    }
    for (const DateText::Number &number : reader.read(text).numbers) {
        if (number.end == cursor && !number.canGrow) {
            qsizetype at = cursor;
            while (at < text.size() && reader.isSeparator(text.at(at))) {
                ++at;
            }
            selectNumberAt(reader, at);
            return;
        }
    }
}

// Selects the digits from at on, so that digits typed next replace them.
void DateEdit::selectNumberAt(const DateText &reader, qsizetype at)
{
    QLineEdit *edit = lineEdit();
    const QString text = edit->text();
    qsizetype end = at;
    qsizetype length = 0;
    while (end < text.size() && reader.digitAt(text, end, &length) >= 0) {
        end += length;
    }
    if (end > at) {
        edit->setSelection(int(at), int(end - at));
    } else {
        edit->setCursorPosition(int(at));
    }
}

// A paste replaces the selection, or the whole date when nothing is selected, and ends the
// typing: what it leaves must be a date.
void DateEdit::paste(QClipboard::Mode mode)
{
    QLineEdit *edit = lineEdit();
    {
        const QSignalBlocker blocker(edit);
        if (!edit->hasSelectedText()) {
            edit->selectAll();
        }
        edit->insert(QGuiApplication::clipboard()->text(mode));
    }
    readText(true);
}

DateText::Reading DateEdit::readShown() const
{
    const QString text = lineEdit()->text();
    const DateText reader = dateText();
    DateText::Reading reading = reader.read(text);
    if (!reader.isNumeric() && reading.state != DateText::State::Date) {
        QString copy = text;
        int pos = 0;
        if (QDateEdit::validate(copy, pos) == QValidator::Acceptable) {
            reading.state = DateText::State::Date;
            reading.date = QDateEdit::dateTimeFromText(copy).date();
        }
    }
    return reading;
}

void DateEdit::readText(bool typingEnds)
{
    if (!isTyping()) {
        showRefused(false);
        return;
    }
    const DateText::Reading reading = readShown();
    if (reading.state == DateText::State::Date) {
        // Taken at once unless a digit typed next could still change it.
        const QLineEdit *edit = lineEdit();
        const qsizetype cursor = edit->hasSelectedText() ? -1 : edit->cursorPosition();
        bool growing = false;
        for (qsizetype i = 0; i < reading.numbers.size(); ++i) {
            const DateText::Number &number = reading.numbers.at(i);
            growing = growing
                      || (number.canGrow
                          && (number.end == cursor || i + 1 == reading.numbers.size()));
        }
        if (typingEnds || !growing) {
            take(reading.date);
            return;
        }
    }
    showRefused(reading.state == DateText::State::Refused
                || (typingEnds && reading.state != DateText::State::Date));
}

void DateEdit::endTyping()
{
    if (isTyping()) {
        const DateText::Reading reading = readShown();
        if (reading.state == DateText::State::Date) {
            take(reading.date);
        } else {
            setDate(date());
        }
    }
    showRefused(false);
}

void DateEdit::takeTypedDate()
{
    if (!isTyping()) {
        return;
    }
    const DateText::Reading reading = readShown();
    if (reading.state != DateText::State::Date || reading.date == date()) {
        return;
    }
    QLineEdit *edit = lineEdit();
    const QString typed = edit->text();
    const int cursor = edit->cursorPosition();
    const int selectionStart = edit->selectionStart();
    const int selectionLength = int(edit->selectedText().size());
    setDate(reading.date);
    const QSignalBlocker blocker(edit);
    edit->setText(typed);
    if (selectionLength > 0) {
        // The cursor stays at the end of the selection it was at.
        const bool atStart = cursor == selectionStart;
        edit->setSelection(atStart ? selectionStart + selectionLength : selectionStart,
                           atStart ? -selectionLength : selectionLength);
    } else {
        edit->setCursorPosition(cursor);
    }
}

// Shows the date as the editor writes it, with the cursor where it was: behind the same
// number, or on it if it was selected.
void DateEdit::take(const QDate &date)
{
    QLineEdit *edit = lineEdit();
    const DateText reader = dateText();
    const QList<DateText::Number> before = reader.read(edit->text()).numbers;
    const bool atEnd = !edit->hasSelectedText() && edit->cursorPosition() == edit->text().size();
    const qsizetype selectionEnd = edit->selectionEnd();
    const qsizetype cursor = edit->hasSelectedText() ? -1 : edit->cursorPosition();
    setDate(date);
    const QList<DateText::Number> after = reader.read(edit->text()).numbers;
    int at = edit->text().size();
    int length = 0;
    if (!atEnd && before.size() == after.size()) {
        for (qsizetype i = 0; i < before.size(); ++i) {
            if (before.at(i).end == cursor) {
                at = int(after.at(i).end);
            } else if (before.at(i).end == selectionEnd && cursor < 0) {
                at = int(after.at(i).start);
                length = int(after.at(i).end - after.at(i).start);
            }
        }
    }
    if (length > 0) {
        edit->setSelection(at, length);
    } else {
        edit->setCursorPosition(at);
    }
    showRefused(false);
}

void DateEdit::showRefused(bool refuse)
{
    if (refuse == refused) {
        return;
    }
    refused = refuse;
    QString description;
    if (refuse) {
        const QString kept = locale().toString(date(), displayFormat());
        description
                = tr("Not accepted: the date stays %1.").arg(kept) + QLatin1Char(' ') + toolTip();
        refusedMark->setToolTip(description);
        if (refusedMark->icon().isNull()) {
            refusedMark->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
        }
    }
    refusedMark->setVisible(refuse);
    setAccessibleDescription(description);
}

bool DateEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != lineEdit() || isReadOnly()) {
        return QDateEdit::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::MiddleButton
            && QGuiApplication::clipboard()->supportsSelection()) {
            paste(QClipboard::Selection);
            return true;
        }
        // Clicks in a text being typed move the cursor in it, as in any line edit.
        if (isTyping()) {
            const QSignalBlocker blocker(lineEdit());
            lineEdit()->event(event);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDateEdit::eventFilter(watched, event);
}

void DateEdit::focusInEvent(QFocusEvent *event)
{
    // The system's two-digit year may have changed since.
    updateToolTip();
    QDateEdit::focusInEvent(event);
}

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    // The context menu's window may take the focus from the window while it is open; what the
    // menu changed is read when it closes, and must not make way for the date before.
    if (inMenu) {
        QWidget::focusOutEvent(event);
        return;
    }
    endTyping();
    QDateEdit::focusOutEvent(event);
}

// Tab and Backtab move to the next number of the date, or on to the next control: a date being
// typed is read first.
bool DateEdit::focusNextPrevChild(bool next)
{
    endTyping();
    return QDateEdit::focusNextPrevChild(next);
}

// With the calendar pop-up the style draws the editor as an editable combo box, and the toolkit
// asks it which of a combo box's parts lies under a press, then reads the answer as a spin box's:
// the frame's number is that of the step up, the text field's that of the step down. So a press
// on the frame, or on the field beside the text, stepped the date. Here only the editor's
// buttons take a press as the toolkit does; anywhere else it places the cursor in the text.
void DateEdit::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (!onButton(at)) {
        if (event->button() == Qt::LeftButton) {
            // As a press in the text does: out of the toolkit's sight while the user types.
            QLineEdit *edit = lineEdit();
            const QSignalBlocker blocker(isTyping() ? edit : nullptr);
            edit->setCursorPosition(edit->cursorPositionAt(edit->mapFrom(this, at)));
        }
        event->accept();
        return;
    }
    // The arrows and the calendar start from the date typed.
    endTyping();
    QDateEdit::mousePressEvent(event);
}

bool DateEdit::onButton(QPoint at) const
{
    if (calendarPopup()) {
        const QStyleOptionComboBox option = comboBoxOption(this);
        return style()->hitTestComplexControl(QStyle::CC_ComboBox, &option, at, this)
               == QStyle::SC_ComboBoxArrow;
    }
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QStyle::SubControl part
            = style()->hitTestComplexControl(QStyle::CC_SpinBox, &option, at, this);
    return part == QStyle::SC_SpinBoxUp || part == QStyle::SC_SpinBoxDown;
}

void DateEdit::wheelEvent(QWheelEvent *event)
{
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    endTyping();
    QDateEdit::wheelEvent(event);
}

// The menu's Paste, like Ctrl+V, puts the clipboard in place of the whole date unless part of
// it is selected; what the menu changes is read when it closes.
void DateEdit::contextMenuEvent(QContextMenuEvent *event)
{
    endTyping();
    const QPointer<DateEdit> self(this);
    QLineEdit *edit = lineEdit();
    const QString before = edit->text();
    {
        const QSignalBlocker blocker(edit);
        if (!edit->hasSelectedText()) {
            edit->selectAll();
        }
        inMenu = true;
        QDateEdit::contextMenuEvent(event);
    }
    if (!self) {
        return;
    }
    inMenu = false;
    if (edit->text() != before) {
        readText(true);
    }
}

void DateEdit::changeEvent(QEvent *event)
{
    QDateEdit::changeEvent(event);
    if (event->type() == QEvent::LocaleChange) {
        followLocale();
        showRefused(false);
    } else if (event->type() == QEvent::StyleChange && refusedMark) {
        // The next refusal takes the new style's picture, or this one at once if it shows.
        refusedMark->setIcon(refused ? style()->standardIcon(QStyle::SP_MessageBoxWarning)
                                     : QIcon());
    }
}

// The toolkit opens the pop-up only for a press on the editor's arrow, and it places, fills and
// closes the pop-up on that path. So the keys hand the editor such a press, at the arrow as the
// style draws it.
void DateEdit::openCalendar()
{
    const QStyleOptionComboBox option = comboBoxOption(this);
    const QRect arrow
            = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    const QPointF at = arrow.center();
    QMouseEvent press(QEvent::MouseButtonPress, at, mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    mousePressEvent(&press);
}
