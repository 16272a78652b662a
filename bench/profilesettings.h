#pragma once

#include <QDate>
#include <QString>

// Settings files as Tavrin writes them, holding a given number of profiles, each with an
// initial date other than a new page's default so that restoring it renders its report. Each
// title is "Profile N", or, given a length, that followed by words up to that many characters,
// as a pasted text would make it.
QDate profileInitialDate(int index);
QString profileTitle(int index, qsizetype length = 0);
void writeProfileSettings(const QString &fileName, int profiles, qsizetype titleLength = 0);
