#pragma once

#include <QDate>
#include <QString>

// One profile as the settings file keeps it: the tab's title, the page's two dates and the
// profile's identifier (see ProfileId). The end date is written for reference and never read
// back, so a loaded profile has none.
struct Profile
{
    QString title;
    QDate initialDate;
    QDate endDate;
    // Initialised here, so that a profile spelt {title, initial, end} has none without a word.
    QString id = QString();

    bool operator==(const Profile &other) const
    {
        return title == other.title && initialDate == other.initialDate && endDate == other.endDate
               && id == other.id;
    }
};
