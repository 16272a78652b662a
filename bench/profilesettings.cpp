/*
 * Makes repeatable profiles from an index alone and writes them as an INI file, one tab_N group
 * each beside a main group that holds their count.
 */
#include "profilesettings.h"

#include <QPoint>
#include <QSettings>
#include <QSize>

QDate profileInitialDate(int index)
{
    // Days stop at 28, so each month can hold them; index 100 gives 17 May 1980.
    return QDate(1950 + index % 70, 1 + index % 12, 1 + index % 28);
}

QString profileTitle(int index, qsizetype length)
{
    QString title = QStringLiteral("Profile %1").arg(index + 1);
    if (length <= title.size()) {
        return title;
    }
    title.reserve(length);
    const QString words = QStringLiteral(" of the long weekend in Lisbon, 1984");
    // Appending may overshoot, and the cut below makes the length exact: length 20 turns "Profile
    // 1" into "Profile 1 of the lon".
    while (title.size() < length) {
        title.append(words);
    }
    title.truncate(length);
    return title;
}

void writeProfileSettings(const QString &fileName, int profiles, qsizetype titleLength)
{
    QSettings settings(fileName, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("main"));
    settings.setValue(QStringLiteral("tab_count"), profiles);
    settings.setValue(QStringLiteral("position"), QPoint(40, 40));
    settings.setValue(QStringLiteral("size"), QSize(477, 394));
    settings.setValue(QStringLiteral("profile_count"), profiles);
    settings.endGroup();
    for (int i = 0; i < profiles; ++i) {
        settings.beginGroup(QStringLiteral("tab_%1").arg(i));
        settings.setValue(QStringLiteral("name"), profileTitle(i, titleLength));
        settings.setValue(QStringLiteral("initial_date"), profileInitialDate(i));
        settings.setValue(QStringLiteral("end_date"), QDate::currentDate());
        settings.endGroup();
    }
}
