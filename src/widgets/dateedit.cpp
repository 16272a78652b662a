#include "dateedit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {

// One number of the display format, in the order the format shows them.
struct DateNumber
{
    enum Kind { Day, Month, Year } kind;
    int maxDigits;
    int maxValue;
};

// The numeric sections of a date format, or none when it holds anything a row of digits
// cannot spell (names of months or days, times).
QList<DateNumber> numericSections(const QString &format)
{
    QList<DateNumber> sections;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run) == c) {
            ++run;
        }
        if (!quoted && c.isLetter()) {
            if (c == QLatin1Char('d') && run <= 2) {
                sections.append({DateNumber::Day, 2, 31});
            } else if (c == QLatin1Char('M') && run <= 2) {
                sections.append({DateNumber::Month, 2, 12});
            } else if (c == QLatin1Char('y') && run == 4) {
                sections.append({DateNumber::Year, 4, 9999});
            } else {
                return {};
            }
        }
        i += run;
    }
    return sections;
}

} // namespace

DateEdit::DateEdit(QWidget *parent)
    : QDateEdit(parent)
{
    followLocale();
}

DateEdit::~DateEdit() = default;

void DateEdit::followLocale()
{
    setDisplayFormat(fourDigitYearFormat(locale().dateFormat(QLocale::ShortFormat)));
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

bool DateEdit::EditorState::operator==(const EditorState &other) const
{
    return text == other.text && cursor == other.cursor && selectionStart == other.selectionStart
           && selectionLength == other.selectionLength;
}

DateEdit::EditorState DateEdit::editorState() const
{
    const QLineEdit *edit = lineEdit();
    return {edit->text(), edit->cursorPosition(), edit->selectionStart(), edit->selectionLength()};
}

bool DateEdit::atStart() const
{
    const QLineEdit *edit = lineEdit();
    return edit->hasSelectedText() ? edit->selectionStart() == 0 : edit->cursorPosition() == 0;
}

std::optional<QDate> DateEdit::typedDate(bool typingEnds) const
{
    const QList<DateNumber> sections = numericSections(displayFormat());
    if (sections.isEmpty()) {
        return std::nullopt;
    }
    int day = 0;
    int month = 0;
    int year = 0;
    qsizetype at = 0;
    for (qsizetype s = 0; s < sections.size(); ++s) {
        const DateNumber &section = sections.at(s);
        while (at < typed.size() && typed.at(at) < 0) {
            ++at;
        }
        // Digits go into a number while it can still hold them, as the editor moves on to the
        // next number once no further digit could fit.
        int value = 0;
        int digits = 0;
        while (at < typed.size() && typed.at(at) >= 0 && digits < section.maxDigits
               && value * 10 + typed.at(at) <= section.maxValue) {
            value = value * 10 + typed.at(at);
            ++digits;
            ++at;
        }
        if (digits == 0) {
            return std::nullopt;
        }
        const bool full = digits == section.maxDigits || value * 10 > section.maxValue;
        if (s == sections.size() - 1 && !full && !typingEnds) {
            return std::nullopt;
        }
        switch (section.kind) {
        case DateNumber::Day:
            day = value;
            break;
        case DateNumber::Month:
            month = value;
            break;
        case DateNumber::Year:
            year = value;
            break;
        }
    }
    while (at < typed.size() && typed.at(at) < 0) {
        ++at;
    }
    const QDate date(year, month, day);
    if (at != typed.size() || !date.isValid() || date < minimumDate() || date > maximumDate()) {
        return std::nullopt;
    }
    return date;
}

void DateEdit::applyTypedDate(bool typingEnds)
{
    if (!typed.isEmpty() && editorState() == afterTyping) {
        if (const std::optional<QDate> date = typedDate(typingEnds)) {
            setDate(*date);
        }
    }
    typed.clear();
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool opensCalendar = (event->key() == Qt::Key_F4 && modifiers == Qt::NoModifier)
                               || (event->key() == Qt::Key_Down && modifiers == Qt::AltModifier);
    if (opensCalendar && calendarPopup() && !isReadOnly()) {
        typed.clear();
        openCalendar();
        event->accept();
        return;
    }

    const QString text = event->text();
    const bool plain
            = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QChar c = text.size() == 1 ? text.at(0) : QChar();
    const bool digit = plain && c.isDigit();
    const bool separator = plain && (c.isPunct() || c.isSpace() || c.isSymbol());

    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        applyTypedDate(true);
        QDateEdit::keyPressEvent(event);
        return;
    }
    if (!digit && !separator) {
        typed.clear();
        QDateEdit::keyPressEvent(event);
        return;
    }

    if (!typed.isEmpty() && !(editorState() == afterTyping)) {
        typed.clear();
    }
    if (typed.isEmpty() && !(digit && atStart())) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    typed.append(digit ? c.digitValue() : -1);
    QDateEdit::keyPressEvent(event);
    afterTyping = editorState();
    if (const std::optional<QDate> date = typedDate(false)) {
        typed.clear();
        setDate(*date);
    }
}

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    applyTypedDate(true);
    QDateEdit::focusOutEvent(event);
}

void DateEdit::changeEvent(QEvent *event)
{
    QDateEdit::changeEvent(event);
    if (event->type() == QEvent::LocaleChange) {
        followLocale();
    }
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
