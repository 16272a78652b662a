#pragma once

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>

// How the text of a date editor reads as a date. A date is written in the order of the editor's
// display format: days and months of one or two digits, a year of four digits or of two, any
// run of separators between the numbers, or none where the digits split only one way
// ("03142025"). An ISO 8601 date ("1985-03-14") reads the same in every order. Blanks and
// separators around the date are ignored. A two-digit year stands for the year of the hundred
// years that end with the window's last year: with 2029, "29" is 2029 and "30" is 1930.
class DateText
{
public:
    // The last year of the window the system sets, 2029 where it sets none.
    static int systemLastTwoDigitYear();

    enum class State {
        // Nothing typed after it could make it a date within the range.
        Refused,
        // No date yet, but more digits may make one.
        Partial,
        // A date within the range, its last number taken as it stands.
        Date,
    };

    // One number of the display format, where the text holds it.
    struct Number
    {
        qsizetype start = 0;
        qsizetype end = 0;
        // Whether a digit typed right behind it would still go into it.
        bool canGrow = false;
    };

    struct Reading
    {
        State state = State::Refused;
        QDate date;
        // The numbers found, in the text's order.
        QList<Number> numbers;
    };

    DateText(const QString &format, const QLocale &locale, int lastTwoDigitYear,
             const QDate &minimum, const QDate &maximum);

    // Whether the format is made of a day, a month and a year alone; texts of other formats are
    // read only as ISO 8601 dates.
    bool isNumeric() const;
    Reading read(const QString &text) const;
    bool isSeparator(QChar c) const;
    // The digit's value, for the digits 0 to 9 and the locale's own; -1 for anything else.
    int digitValue(QChar c) const;
    // The same for the character at the position, which takes two units where the locale's
    // digits lie beyond the Basic Multilingual Plane (Adlam, Chakma, ...); *length is set to
    // the units it takes.
    int digitAt(const QString &text, qsizetype at, qsizetype *length) const;
    int fullYear(int twoDigitYear) const;

private:
    struct Section
    {
        enum Kind { Day, Month, Year } kind;
        int maxDigits;
        int maxValue;
    };

    Reading readInOrder(const QString &text) const;
    Reading readIso(const QString &text) const;
    bool inRange(const QDate &date) const;

    QList<Section> sections;
    QString literals;
    char32_t zeroDigit = 0;
    int lastTwoDigitYear;
    QDate minimum;
    QDate maximum;
};
