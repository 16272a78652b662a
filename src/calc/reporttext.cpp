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
    QStringList top;
    for (const QString &line : heading) {
        top.append(line.toHtmlEscaped());
    }
    if (!top.isEmpty()) {
        top.first() = QLatin1String("<b>") + top.first() + QLatin1String("</b>");
    }
    QStringList paragraphs = {top.join(QLatin1String("<br>\n"))};
    if (!ok) {
        paragraphs.append(report.constFirst().toHtmlEscaped());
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
