/*
 * Lists coming anniversaries in aligned columns, in two passes. The first makes the parts of each
 * line and measures the widest day and countdown; the second pads and joins them, as the widths
 * are known only after the last line.
 */
#include "upcomingtext.h"

#include "anniversary.h"
#include "dateedit.h"
#include "profilestore.h"
#include "reporttext.h"

QString UpcomingText::text(const QList<Profile> &profiles, const QDate &today, int days,
                           const QLocale &locale)
{
    QList<QDate> initialDates;
    initialDates.reserve(profiles.size());
    // A profile still on the date a new one starts with shows no report in the window, and so
    // no anniversary, there or here.
    for (const Profile &profile : profiles) {
        // The null date keeps the profile's place: the indexes from upcoming() serve both lists,
        // and a skipped entry would pair later dates with the wrong titles.
        initialDates.append(profile.initialDate == ProfileStore::unsetDate() ? QDate()
                                                                             : profile.initialDate);
    }
    struct Line
    {
        QString day;
        QString countdown;
        QString rest;
    };
    QList<Line> lines;
    qsizetype dayWidth = 0;
    qsizetype countdownWidth = 0;
    const QString format = DateEdit::shownFormat(locale);
    for (const int index : Anniversary::upcoming(initialDates, today, days)) {
        const Anniversary anniversary = Anniversary::next(initialDates.at(index), today);
        // One arg() call takes both values, so a title containing "%2" is not filled with the
        // years.
        const Line line = {locale.toString(anniversary.day(), format), anniversary.countdownText(),
                           tr("%1 (%2 years)")
                                   .arg(ReportText::printable(profiles.at(index).title),
                                        QString::number(anniversary.years()))};
        dayWidth = qMax(dayWidth, line.day.size());
        countdownWidth = qMax(countdownWidth, line.countdown.size());
        lines.append(line);
    }
    QString text;
    for (const Line &line : lines) {
        // If the widest day has 10 characters, one of 8 gets two spaces of padding before the
        // two-space gap.
        text += line.day.leftJustified(dayWidth) + QLatin1String("  ")
                + line.countdown.leftJustified(countdownWidth) + QLatin1String("  ") + line.rest
                + QLatin1Char('\n');
    }
    return text;
}
