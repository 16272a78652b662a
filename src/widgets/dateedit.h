#pragma once

#include <QDateEdit>
#include <QList>
#include <optional>

// A date editor that shows the locale's short date with a four-digit year, and that takes a
// whole date typed in the order it shows as exactly that date. The toolkit's editor checks
// each section as it is typed against the sections still holding the previous date, so 29
// typed into the day over a February of a common year, or 31 over a 30-day month, became the
// last day of that month before the year or the month typed next could make it valid.
// Its calendar pop-up also opens from the keyboard, with Alt+Down and F4, the keys that open a
// drop-down list elsewhere on the desktop.
class DateEdit : public QDateEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DateEdit)

public:
    explicit DateEdit(QWidget *parent = nullptr);
    ~DateEdit() override;

    // A date format with every year widened to four digits, everything else kept.
    static QString fourDigitYearFormat(const QString &format);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct EditorState
    {
        QString text;
        int cursor = 0;
        int selectionStart = -1;
        int selectionLength = 0;
        bool operator==(const EditorState &other) const;
    };

    // Shows the short date format of the widget's locale, the system's unless one is set.
    void followLocale();
    EditorState editorState() const;
    bool atStart() const;
    // The date the keys typed so far spell in the display format's order, if they spell a
    // whole one; the last number may be left short only when the typing ends there.
    std::optional<QDate> typedDate(bool typingEnds) const;
    void applyTypedDate(bool typingEnds);
    void openCalendar();

    // Digits typed since typing began at the start of the date, with -1 for each separator.
    QList<int> typed;
    // The editor as the last typed key left it: anything else that changes it ends the typing.
    EditorState afterTyping;
};
