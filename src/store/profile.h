#pragma once

#include <QDate>
#include <QString>

// One profile as the settings file keeps it: the tab's title and the page's two dates. The end
// date is written for reference and never read back, so a loaded profile has none.
struct Profile
{
    QString title;
    QDate initialDate;
    QDate endDate;

    bool operator==(const Profile &other) const
    {
        return title == other.title && initialDate == other.initialDate && endDate == other.endDate;
    }
};
