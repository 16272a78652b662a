/*
 * Reads a text as a date without correcting it: the answer is a date, a beginning that may still
 * become one, or a refusal, together with where the numbers found stand. The constructor turns a
 * display format into an ordered list of number sections, left empty when the format is not one
 * day, one month and one four-digit year in digits. read() tries the numbers in that order first
 * and falls back on year-month-day with hyphens; both ways end in the same range check. Reading
 * changes nothing in the object, so one reader serves several texts.
 */
#include "datetext.h"

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace {

constexpr int defaultLastTwoDigitYear = 2029;

} // namespace

int DateText::systemLastTwoDigitYear()
{
#ifdef Q_OS_WIN
    // The user's "two-digit year" setting of the regional formats.
    DWORD year = 0;
    // CAL_RETURN_NUMBER makes the call write a number to year, which is why it gets no buffer and
    // a size of 0. From 100 up, the hundred years ending at the setting start at year 1 or later.
    if (GetCalendarInfoW(LOCALE_USER_DEFAULT, CAL_GREGORIAN,
                         CAL_ITWODIGITYEARMAX | CAL_RETURN_NUMBER, nullptr, 0, &year)
                > 0
        && year >= 100 && year <= 9999) {
        return int(year);
    }
#endif
    return defaultLastTwoDigitYear;
}

DateText::DateText(const QString &format, const QLocale &locale, int lastTwoDigitYear,
                   const QDate &minimum, const QDate &maximum)
    : lastTwoDigitYear(lastTwoDigitYear)
    , minimum(minimum)
    , maximum(maximum)
{
    // The zero is kept as a code point because some scripts have their digits beyond the Basic
    // Multilingual Plane, where one digit takes two QChars.
    const QList<uint> zero = locale.zeroDigit().toUcs4();
    if (zero.size() == 1) {
        zeroDigit = zero.first();
    }
    bool quoted = false;
    bool numeric = true;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            ++i;
            continue;
        }
        // Inside quotes the run stays at one character, so that the closing quote is seen and
        // quoted letters such as d or y are kept as literals.
        qsizetype run = 1;
        while (!quoted && i + run < format.size() && format.at(i + run) == c) {
            ++run;
        }
        if (quoted || !c.isLetter()) {
            literals += format.mid(i, run);
        } else if (c == QLatin1Char('d') && run <= 2) {
            // One letter or two make no difference to reading: both 5 and 05 are taken for d as
            // for dd.
            sections.append({Section::Day, 2, 31});
        } else if (c == QLatin1Char('M') && run <= 2) {
            sections.append({Section::Month, 2, 12});
        } else if (c == QLatin1Char('y') && run == 4) {
            sections.append({Section::Year, 4, 9999});
        } else {
            numeric = false;
        }
        i += run;
    }
    int kinds = 0;
    for (const Section &section : sections) {
        kinds |= 1 << section.kind;
    }
    // Three sections with all three bits set means each kind occurs once; "dd/dd/yyyy" has three
    // sections but only two kinds. An empty list is what isNumeric() reports as false, and it
    // leaves read() with the hyphenated form alone.
    if (!numeric || sections.size() != 3 || kinds != 0b111) {
        sections.clear();
    }
}

bool DateText::isNumeric() const
{
    return !sections.isEmpty();
}

// Half of a pair is part of a letter or digit beyond the Basic Multilingual Plane, not a
// separator.
bool DateText::isSeparator(QChar c) const
{
    return (!c.isLetterOrNumber() && !c.isSurrogate()) || literals.contains(c);
}

int DateText::digitValue(QChar c) const
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
        return c.unicode() - '0';
    }
    if (zeroDigit != 0 && c.unicode() >= zeroDigit && c.unicode() - zeroDigit <= 9) {
        return int(c.unicode() - zeroDigit);
    }
    return -1;
}

// Needs at inside the text. The length is set even when the result is -1, and callers step on by
// it, so a surrogate pair is never split.
int DateText::digitAt(const QString &text, qsizetype at, qsizetype *length) const
{
    *length = 1;
    if (text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) {
        const char32_t c = QChar::surrogateToUcs4(text.at(at), text.at(at + 1));
        *length = 2;
        return zeroDigit != 0 && c >= zeroDigit && c - zeroDigit <= 9 ? int(c - zeroDigit) : -1;
    }
    return digitValue(text.at(at));
}

// Picks the year with these last two digits among the hundred ending at lastTwoDigitYear. With
// 2029, 85 gives (29 - 85 + 100) % 100 = 44 and so 1985; 29 gives 2029, and 30 gives 1930.
int DateText::fullYear(int twoDigitYear) const
{
    return lastTwoDigitYear - (lastTwoDigitYear % 100 - twoDigitYear + 100) % 100;
}

bool DateText::inRange(const QDate &date) const
{
    return date.isValid() && date >= minimum && date <= maximum;
}

DateText::Reading DateText::read(const QString &text) const
{
    Reading inOrder = readInOrder(text);
    if (inOrder.state == State::Date) {
        return inOrder;
    }
    Reading iso = readIso(text);
    // A refusal in the format's order is not final: "2000-02-03" leaves digits over when read as
    // day, month, year, yet spells a date here, and its beginning "2000-" still counts as partial.
    if (iso.state == State::Date || inOrder.state == State::Refused) {
        return iso;
    }
    return inOrder;
}

DateText::Reading DateText::readInOrder(const QString &text) const
{
    Reading reading;
    if (!isNumeric()) {
        return reading;
    }
    struct Value
    {
        int value = 0;
        int digits = 0;
    };
    QList<Value> values;
    qsizetype at = 0;
    const auto skipSeparators = [&] {
        while (at < text.size() && isSeparator(text.at(at))) {
            ++at;
        }
    };
    for (const Section &section : sections) {
        skipSeparators();
        if (at == text.size()) {
            break;
        }
        // Digits go into a number while it can still hold them, so that a row of digits without
        // separators splits the one way it can.
        Number number {at, at, false};
        Value value;
        while (at < text.size() && value.digits < section.maxDigits) {
            qsizetype length = 0;
            const int digit = digitAt(text, at, &length);
            // The largest value ends a number as well as the digit count does. With the order
            // month, day, year, "3141985" gives 3, since 31 is no month, then 14, then 1985.
            if (digit < 0 || value.value * 10 + digit > section.maxValue) {
                break;
            }
            value.value = value.value * 10 + digit;
            ++value.digits;
            at += length;
        }
        if (value.digits == 0) {
            // A letter, or a digit of another script.
            return reading;
        }
        number.end = at;
        // Zero is the smallest digit that could follow, so it decides: month 1 can grow to 10,
        // while month 2 cannot, as 20 is over 12.
        number.canGrow = value.digits < section.maxDigits && value.value * 10 <= section.maxValue;
        reading.numbers.append(number);
        values.append(value);
    }
    skipSeparators();
    if (at != text.size()) {
        return reading;
    }

    // What each number stands for as it is; only the last one may still grow, as every other
    // is closed by what follows it.
    int day = 0;
    int month = 0;
    int year = 0;
    bool dayClosed = false;
    bool monthClosed = false;
    bool yearClosed = false;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const Value &value = values.at(i);
        const bool closed = i + 1 < values.size() || !reading.numbers.at(i).canGrow;
        switch (sections.at(i).kind) {
        case Section::Day:
            if (closed && (value.value < 1 || value.value > 31)) {
                return reading;
            }
            day = value.value;
            dayClosed = closed;
            break;
        case Section::Month:
            if (closed && (value.value < 1 || value.value > 12)) {
                return reading;
            }
            month = value.value;
            monthClosed = closed;
            break;
        case Section::Year:
            // A year of one or three digits that may still grow leaves year at 0, which QDate
            // takes as invalid, so the text stays partial instead of becoming a date.
            if (value.digits == 4) {
                year = value.value;
            } else if (value.digits == 2) {
                year = fullYear(value.value);
            } else if (closed) {
                return reading;
            }
            yearClosed = closed;
            break;
        }
    }
    // A day and month that no year has (30 February), a year outside the range, or a month of
    // that year wholly outside it, never become a date.
    if (dayClosed && monthClosed && !QDate(yearClosed ? year : 2000, month, day).isValid()) {
        return reading;
    }
    if (yearClosed && (year < minimum.year() || year > maximum.year())) {
        return reading;
    }
    // Only a month without a single day in the range is refused here. With a maximum of 15 June
    // 2000, July 2000 fails at once, but June waits for its day.
    if (yearClosed && monthClosed) {
        const QDate first(year, month, 1);
        if (first > maximum || first.addDays(first.daysInMonth() - 1) < minimum) {
            return reading;
        }
    }
    reading.state = State::Partial;
    // A date counts even if its last number could grow, as in "3/14/85"; canGrow lets the caller
    // decide whether to wait. Fewer than three numbers, or none in an empty text, stay partial.
    if (values.size() == sections.size()) {
        const QDate date(year, month, day);
        if (inRange(date)) {
            reading.state = State::Date;
            reading.date = date;
        } else if (dayClosed && monthClosed && yearClosed) {
            reading.state = State::Refused;
        }
    }
    return reading;
}

// Takes only the digits 0 to 9, whatever the locale, and ignores the format. Blanks around the
// text are skipped, but not within it.
DateText::Reading DateText::readIso(const QString &text) const
{
    Reading reading;
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start).isSpace()) {
        ++start;
    }
    while (end > start && text.at(end - 1).isSpace()) {
        --end;
    }
    // Year, month and day with the digits each must have, a hyphen between them.
    const int widths[] = {4, 2, 2};
    int values[] = {0, 0, 0};
    qsizetype at = start;
    for (int part = 0; part < 3; ++part) {
        if (part > 0) {
            if (at == end) {
                reading.state = State::Partial;
                return reading;
            }
            if (text.at(at) != QLatin1Char('-')) {
                return reading;
            }
            ++at;
        }
        // The widths are fixed, so no number here can grow, and a caller need not wait for another
        // digit.
        Number number {at, at, false};
        for (int digit = 0; digit < widths[part]; ++digit) {
            if (at == end) {
                reading.state = State::Partial;
                return reading;
            }
            const QChar c = text.at(at);
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                return reading;
            }
            values[part] = values[part] * 10 + (c.unicode() - '0');
            ++at;
        }
        number.end = at;
        reading.numbers.append(number);
    }
    // Text left over behind the day, an impossible day such as 2001-02-29, or a date outside the
    // range leaves the state as the reading began.
    const QDate date(values[0], values[1], values[2]);
    if (at == end && inRange(date)) {
        reading.state = State::Date;
        reading.date = date;
    }
    return reading;
}
