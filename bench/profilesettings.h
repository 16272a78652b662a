#pragma once

#include <QDate>
#include <QString>

// Settings files as Tavrin writes them, holding a given number of profiles, each with an
// initial date other than a new page's default so that restoring it renders its report.
QDate profileInitialDate(int index);
void writeProfileSettings(const QString &fileName, int profiles);
