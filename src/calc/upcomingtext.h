#pragma once

#include "profile.h"

#include <QCoreApplication>
#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>

// The anniversaries coming up, as the terminal shows them: one line for each profile whose next
// anniversary falls within the days given, soonest first, with the day it falls on as the
// locale writes dates, the days left, the title and the whole years it completes. The day and
// the days left are padded to the widest of their column, so that the titles line up.
class UpcomingText
{
    Q_DECLARE_TR_FUNCTIONS(UpcomingText)

public:
    UpcomingText() = delete;

    // The most days the list looks ahead: a year and a day, which every next anniversary
    // falls within.
    static constexpr int MaxDays = 366;

    // Every line ends with a line break; no profile within the days gives an empty text.
    static QString text(const QList<Profile> &profiles, const QDate &today, int days,
                        const QLocale &locale);
};
