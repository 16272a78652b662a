/*
 * Breaks a period down once, in the constructor, and keeps the finished lines, which the HTML and
 * plain-text renderers then only join. Both renderers check the stored flag first and give the
 * error text when the period was refused.
 */
#include "reporttext.h"

#include "periodbreakdown.h"

#include <QMap>

namespace {

const QString bullet = QStringLiteral("<img src=\":/icons/next.png\" width=\"16\" height=\"16\"> ");

QString errorTitle()
{
    return PeriodBreakdown::tr("Error");
}

QString errorText()
{
    return PeriodBreakdown::tr("the end date should be greater than the initial date");
}

// The error in one line, as a copy and the terminal give it.
QString errorLine()
{
    return errorTitle() + QLatin1String(": ") + errorText();
}

} // namespace

ReportText::ReportText(const QStringList &heading, const QDate &initial, const QDate &end,
                       const QDate &today)
    : heading(heading)
{
    const QMap<int, QString> period = PeriodBreakdown::breakDown(initial, end, &ok);
    if (ok) {
        // The map's values come in key order, 0 to 6, so each line's index is its breakdown key
        // and the countdown lands at index 7. paneHtml() relies on these positions.
        report = period.values();
        report.append(PeriodBreakdown::countdown(initial, today));
    }
}

QString ReportText::paneHtml() const
{
    if (!ok) {
        return QLatin1String("<b>") + errorTitle() + QLatin1String("</b>:<br>") + errorText();
    }
    QString html;
    // Room for the whole report, which otherwise grows by reallocation.
    html.reserve(1024);
    html += QLatin1String("<b>") + PeriodBreakdown::tr("Age") + QLatin1String(":</b><br>");
    html += bullet + QLatin1String("<font size=\"+1\"><b>") + report.at(0)
            + QLatin1String("</b></font><br>");
    for (int line = 1; line <= 5; ++line) {
        html += bullet + report.at(line) + QLatin1String("<br>");
    }
    // Two breaks leave an empty line before the countdown, which carries no bullet.
    html += bullet + report.at(6) + QLatin1String("<br><br>");
    return html + report.at(7);
}

QString ReportText::plainText() const
{
    QString text;
    for (const QString &line : heading + (ok ? report : QStringList {errorLine()})) {
        text += line + QLatin1Char('\n');
    }
    return text;
}

QString ReportText::printable(const QString &text)
{
    QString result = text;
    // Each UTF-16 unit is replaced one for one, so the length stays the same: a tab or an escape
    // becomes one U+FFFD. Surrogate halves have a category of their own and pass unchanged.
    for (QChar &c : result) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph) {
            c = QChar::ReplacementCharacter;
        }
    }
    return result;
}
