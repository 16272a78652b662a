#pragma once

#include "ui_tavrinwidget.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QWidget>

// The page of one profile: two date editors and the report pane below them.
// Every change of either date recomputes the report at once; nothing is cached.
class TavrinWidget : public QWidget, public Ui::TavrinWidget
{
    Q_OBJECT

public:
    explicit TavrinWidget(QWidget *parent = nullptr, Qt::WindowFlags f = {});

    QDate initialDate() const;
    QDate endDate() const;
    void setInitialDate(const QDate &date);
    void setEndDate(const QDate &date);

    // Puts the whole report on the clipboard, as plain text and as HTML: the profile's title,
    // the two dates as the editors show them, then the report counted from today.
    void copyReport(const QString &title) const;

    // The seven lines describing the period, keys 0 to 6: years-months-days, months-days,
    // weeks-days, days, hours, minutes, seconds. Empty, and *ok false, when end < initial.
    static QMap<int, QString> breakDownPeriod(const QDate &initial, const QDate &end,
                                              bool *ok = nullptr);

    // The first anniversary of the month and day of date on or after today. A 29 February
    // falls on 1 March in common years, where the breakdown reaches a whole year too.
    static QDate nextAnniversary(const QDate &date, const QDate &today);

    // The line below the report: the months and days from today to the next anniversary.
    static QString countdown(const QDate &idate, const QDate &today);

    // The pane's HTML for the two dates, with the countdown counted from today.
    static QString report(const QDate &idate, const QDate &fdate, const QDate &today);

public slots:
    void calculateAge(const QDate &idate, const QDate &fdate);
    void calculateAge();
};
