#include "reporttext.h"

#include "tavrinwidget.h"

#include <QMap>

ReportText::ReportText(const QStringList &heading, const QDate &initial, const QDate &end,
                       const QDate &today)
    : heading(heading)
{
    const QMap<int, QString> period = TavrinWidget::breakDownPeriod(initial, end, &ok);
    if (!ok) {
        report.append(TavrinWidget::tr("Error") + QLatin1String(": ")
                      + TavrinWidget::tr("the end date should be greater than the initial date"));
        return;
    }
    report = period.values();
    report.append(TavrinWidget::countdown(initial, today));
}

QString ReportText::plainText() const
{
    QString text;
    for (const QString &line : heading + report) {
        text += line + QLatin1Char('\n');
    }
    return text;
}

QString ReportText::html() const
{
    QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head>"
                                  "<body>\n<p>");
    for (qsizetype i = 0; i < heading.size(); ++i) {
        const QString line = heading.at(i).toHtmlEscaped();
        html += i == 0 ? QLatin1String("<b>") + line + QLatin1String("</b>") : line;
        html += QLatin1String("<br>\n");
    }
    html += QLatin1String("</p>\n<p>");
    if (!ok) {
        html += report.constFirst().toHtmlEscaped();
    } else {
        // As the pane shows them: the first line large and bold, the next six after a bullet,
        // which is a character here so that the paste needs no picture.
        html += QLatin1String("<big><b>") + report.constFirst().toHtmlEscaped()
                + QLatin1String("</b></big><br>\n");
        for (qsizetype i = 1; i < report.size() - 1; ++i) {
            html += QStringLiteral("\u2022 ") + report.at(i).toHtmlEscaped()
                    + QLatin1String("<br>\n");
        }
        html += QLatin1String("</p>\n<p>") + report.constLast().toHtmlEscaped();
    }
    return html + QLatin1String("</p>\n</body></html>\n");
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
