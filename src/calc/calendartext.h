#pragma once

#include "profile.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QLocale>

// The profiles as an iCalendar file (RFC 5545), for the user's calendar program: one all-day
// event per profile, repeating every year on its anniversary, named by the profile's title,
// with the initial date in its description and the profile's identifier as its UID, so that
// importing a later file updates the events instead of doubling them. An anniversary falls
// where the countdown puts it, 29 February on 1 March in common years, by a rule that every
// RFC 5545 program follows.
class CalendarText
{
public:
    CalendarText() = delete;

    // The whole file, in UTF-8 with CRLF line ends and lines folded at 75 octets. made is the
    // moment the file is made; the locale writes the initial date in the description.
    static QByteArray write(const QList<Profile> &profiles, const QDateTime &made,
                            const QLocale &locale);

    // A TEXT value: backslashes, semicolons and commas escaped, every line break one "\n",
    // control characters and unpaired surrogates, which the format does not allow, U+FFFD.
    static QString escaped(const QString &text);

    // One content line ended by CRLF, folded where it passes 75 octets: a line break and a
    // space before the octet that would pass them, never inside the UTF-8 bytes of one
    // character.
    static QByteArray folded(const QByteArray &line);
};
