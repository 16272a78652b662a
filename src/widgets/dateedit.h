#pragma once

#include <QClipboard>
#include <QDateEdit>

#include "datetext.h"

class QAction;

// A date editor that shows the locale's short date with a four-digit year, and that takes what
// is typed or pasted as the date it spells, or as none (see DateText for what reads as a date).
// The toolkit's editor checks each number as it is typed against the numbers still holding the
// previous date, and so turned 29 typed over a February of a common year into the 28th, and a
// short month or a two-digit year into some other date. Here the text stays as typed until it
// spells a date: a date whose last number could not take another digit is taken at once, one
// that could ("3/14/85", "2000/2/3") when the typing ends (Return, Tab, a step, the focus
// leaving). Text that spells no date leaves the date as it was, is marked as not accepted while
// it is shown, and gives way to the kept date when the typing ends.
// The wheel steps the date only while the editor has the focus; without it the wheel scrolls
// whatever holds the editor. The calendar pop-up also opens from the keyboard, with Alt+Down
// and F4, the keys that open a drop-down list elsewhere on the desktop.
class DateEdit : public QDateEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DateEdit)

public:
    explicit DateEdit(QWidget *parent = nullptr);
    ~DateEdit() override;

    // A date format with every year widened to four digits, everything else kept.
    static QString fourDigitYearFormat(const QString &format);
    // How the editor shows dates in the locale: its short format with a four-digit year.
    static QString shownFormat(const QLocale &locale);

    // The last year a two-digit year can stand for: the system's, unless one is set.
    int lastTwoDigitYear() const;
    // Sets that year for this editor; 0 returns to the system's.
    void setLastTwoDigitYear(int year);

    // Whether the text is the user's own rather than the date's.
    bool isTyping() const;
    // Takes the date that the text being typed spells, as the end of the typing would, and
    // leaves the text as it is, so that the typing goes on undisturbed; a text that spells no
    // date keeps the date. For whoever saves or copies the date while the user types.
    void takeTypedDate();

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    QDateTime dateTimeFromText(const QString &text) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Shows the short date format of the widget's locale, the system's unless one is set.
    void followLocale();
    void updateToolTip();
    DateText dateText() const;
    bool atStart() const;
    void type(QKeyEvent *event);
    bool moveOverSeparator(const DateText &reader);
    void moveOverFullNumber(const DateText &reader);
    void selectNumberAt(const DateText &reader, qsizetype at);
    void paste(QClipboard::Mode mode);
    // What the text shown spells.
    DateText::Reading readShown() const;
    // Takes the date the text spells: when the typing ends, with its last number as it stands.
    void readText(bool typingEnds);
    // Takes the date the text spells, or shows the date kept.
    void endTyping();
    void take(const QDate &date);
    void showRefused(bool refused);
    void openCalendar();
    // Whether the point lies on the calendar's arrow, or on a step button without the calendar.
    bool onButton(QPoint at) const;

    int fixedLastTwoDigitYear = 0;
    QAction *refusedMark = nullptr;
    bool refused = false;
    bool inMenu = false;
};
