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

QString ReportText::html() const
{
    QStringList top;
    for (const QString &line : heading) {
        top.append(line.toHtmlEscaped());
    }
    if (!top.isEmpty()) {
        top.first() = QLatin1String("<b>") + top.first() + QLatin1String("</b>");
    }
    QStringList paragraphs = {top.join(QLatin1String("<br>\n"))};
    if (!ok) {
        paragraphs.append(errorLine().toHtmlEscaped());
    } else {
        // As the pane shows them: the first line large and bold, the next six after a bullet,
        // which is a character here so that the paste needs no picture.
        QStringList period = {QLatin1String("<big><b>") + report.constFirst().toHtmlEscaped()
                              + QLatin1String("</b></big>")};
        for (qsizetype i = 1; i < report.size() - 1; ++i) {
            period.append(QStringLiteral("\u2022 ") + report.at(i).toHtmlEscaped());
        }
        paragraphs.append(period.join(QLatin1String("<br>\n")));
        paragraphs.append(report.constLast().toHtmlEscaped());
    }
    return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n"
                          "<p>%1</p>\n</body></html>\n")
            .arg(paragraphs.join(QLatin1String("</p>\n<p>")));
}

QString ReportText::printable(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph) {
            c = QChar::ReplacementCharacter;
        }
    }
    return result;
}
