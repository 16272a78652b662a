#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The one rendering of a report: the HTML of the page's pane, which copies take as the pane
// shows it, and the report as the terminal prints it. It holds the lines the pane shows, below
// a heading of the caller's (a title, labelled dates) that only the terminal's carries.
class ReportText
{
public:
    // The report of the period from initial to end, the countdown counted from today; the
    // error text instead when end lies before initial.
    ReportText(const QStringList &heading, const QDate &initial, const QDate &end,
               const QDate &today);

    // The pane's rich text: the report alone, with the program's pictures as its bullets.
    QString paneHtml() const;
    // The heading's lines, then the report's, each ended by a line break.
    QString plainText() const;

    // A text as the terminal prints it: control characters and line separators, which could
    // move the cursor, start an escape sequence or break the report's lines, become U+FFFD.
    static QString printable(const QString &text);

private:
    QStringList heading;
    // The seven lines and the countdown; empty when the end lies before the initial date.
    QStringList report;
    bool ok = false;
};
