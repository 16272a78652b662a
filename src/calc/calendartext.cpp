#include "calendartext.h"

#include "dateedit.h"
#include "profilestore.h"
#include "tavrinwidget.h"

namespace {

QByteArray dateValue(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
}

// The number of UTF-8 bytes of the character that begins with this one.
int sequenceLength(char lead)
{
    const auto byte = static_cast<unsigned char>(lead);
    if (byte >= 0xf0) {
        return 4;
    }
    if (byte >= 0xe0) {
        return 3;
    }
    if (byte >= 0xc0) {
        return 2;
    }
    return 1;
}

QByteArray event(const Profile &profile, const QByteArray &stamp, const QLocale &locale)
{
    const QDate start = profile.initialDate;
    const QString description = TavrinWidget::tr("Initial date:") + QLatin1Char(' ')
                                + locale.toString(start, DateEdit::shownFormat(locale));
    QByteArray text = CalendarText::folded("BEGIN:VEVENT");
    text += CalendarText::folded("UID:" + CalendarText::escaped(profile.id).toUtf8());
    text += CalendarText::folded("DTSTAMP:" + stamp);
    text += CalendarText::folded("DTSTART;VALUE=DATE:" + dateValue(start));
    // The day after the last one a profile can hold has a five-digit year, which the format
    // cannot write. Without an end an event of a day's date lasts that day, but parsers whose
    // dates end with that year stumble over a duration, as over the day after.
    if (start < ProfileStore::lastDate()) {
        text += CalendarText::folded("DTEND;VALUE=DATE:" + dateValue(start.addDays(1)));
    }
    // The 60th day of the year is 29 February in a leap year and 1 March in a common one:
    // where the countdown puts the anniversary, with one rule and no RFC 7529 "SKIP", which
    // programs that know only RFC 5545 would not follow.
    const bool leapDay = start.month() == 2 && start.day() == 29;
    text += CalendarText::folded(leapDay ? "RRULE:FREQ=YEARLY;BYYEARDAY=60" : "RRULE:FREQ=YEARLY");
    text += CalendarText::folded("SUMMARY:" + CalendarText::escaped(profile.title).toUtf8());
    text += CalendarText::folded("DESCRIPTION:" + CalendarText::escaped(description).toUtf8());
    // An anniversary does not make the day busy.
    text += CalendarText::folded("TRANSP:TRANSPARENT");
    text += CalendarText::folded("END:VEVENT");
    return text;
}

} // namespace

QByteArray CalendarText::write(const QList<Profile> &profiles, const QDateTime &made,
                               const QLocale &locale)
{
    const QByteArray stamp
            = made.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
    QByteArray text = folded("BEGIN:VCALENDAR");
    text += folded("VERSION:2.0");
    text += folded("PRODID:-//Tavrin Works//Tavrin//EN");
    text += folded("CALSCALE:GREGORIAN");
    for (const Profile &profile : profiles) {
        if (profile.initialDate.isValid()) {
            text += event(profile, stamp, locale);
        }
    }
    text += folded("END:VCALENDAR");
    return text;
}

QString CalendarText::escaped(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case u'\\':
        case u';':
        case u',':
            result += QLatin1Char('\\');
            result += c;
            continue;
        case u'\r':
            // CRLF is one line break.
            if (i + 1 < text.size() && text.at(i + 1) == u'\n') {
                ++i;
            }
            result += QLatin1String("\\n");
            continue;
        case u'\n':
        case 0x2028:
        case 0x2029:
            result += QLatin1String("\\n");
            continue;
        case u'\t':
            result += c;
            continue;
        default:
            break;
        }
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            result += c;
            result += text.at(++i);
        } else if (c.isSurrogate() || c.category() == QChar::Other_Control) {
            result += QChar(QChar::ReplacementCharacter);
        } else {
            result += c;
        }
    }
    return result;
}

QByteArray CalendarText::folded(const QByteArray &line)
{
    constexpr int limit = 75;
    QByteArray result;
    result.reserve(line.size() + line.size() / (limit - 1) * 3 + 2);
    int length = 0;
    for (qsizetype i = 0; i < line.size();) {
        const int bytes = int(qMin<qsizetype>(sequenceLength(line.at(i)), line.size() - i));
        if (length + bytes > limit) {
            result += "\r\n ";
            length = 1;
        }
        result.append(line.constData() + i, bytes);
        length += bytes;
        i += bytes;
    }
    result += "\r\n";
    return result;
}
