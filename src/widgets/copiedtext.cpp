/*
 * Turns a document fragment, with optional heading lines before it, into plain text and an HTML
 * page. The constructor puts the fragment into a temporary document and walks its blocks piece by
 * piece, building both forms side by side. Pictures become bullets in the HTML and leave nothing
 * in the plain text. mimeData() only packs the two finished strings.
 */
#include "copiedtext.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFragment>

namespace {

const QChar bullet(0x2022);

// A piece of text as HTML: escaped, with its line breaks as such.
QString escaped(const QString &text)
{
    // Escaping comes first, or it would turn the tags and entities put in below into visible text.
    QString html = text.toHtmlEscaped();
    html.replace(QChar::LineSeparator, QLatin1String("<br>\n"));
    html.replace(QChar::Nbsp, QLatin1String("&nbsp;"));
    return html;
}

QString stressed(const QTextCharFormat &format, QString html)
{
    // Takes html already escaped, since it is wrapped as it stands.
    if (format.fontItalic()) {
        html = QLatin1String("<i>") + html + QLatin1String("</i>");
    }
    if (format.fontWeight() >= QFont::DemiBold) {
        html = QLatin1String("<b>") + html + QLatin1String("</b>");
    }
    if (format.property(QTextFormat::FontSizeAdjustment).toInt() > 0) {
        html = QLatin1String("<big>") + html + QLatin1String("</big>");
    }
    return html;
}

} // namespace

CopiedText::CopiedText(const QStringList &heading, const QTextDocumentFragment &fragment)
{
    QStringList paragraphs;
    if (!heading.isEmpty()) {
        QStringList lines;
        for (const QString &line : heading) {
            text += line + QLatin1Char('\n');
            lines.append(line.toHtmlEscaped());
        }
        lines.first() = QLatin1String("<b>") + lines.first() + QLatin1String("</b>");
        paragraphs.append(lines.join(QLatin1String("<br>\n")));
    }

    QTextDocument document;
    QTextCursor(&document).insertFragment(fragment);
    QStringList blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString plain;
        QString html;
        bool afterPicture = false;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment piece = it.fragment();
            QString content = piece.text();
            if (piece.charFormat().isImageFormat()) {
                // Neighbouring pictures of one format can share a piece, one character each, so
                // two give two bullets.
                html += QString(content.size(), bullet);
                afterPicture = true;
                continue;
            }
            // The blank behind a picture belongs to it: without the picture it would only
            // indent the line.
            if (afterPicture && content.startsWith(QLatin1Char(' '))) {
                // Only the HTML gets the blank back: a picture and " Name" give a bullet, a blank
                // and "Name" there, but plain "Name".
                content.remove(0, 1);
                html += QLatin1Char(' ');
            }
            afterPicture = false;
            plain += content;
            // A piece that was just that blank is empty now and would leave empty tags.
            if (!content.isEmpty()) {
                html += stressed(piece.charFormat(), escaped(content));
            }
        }
        plain.replace(QChar::LineSeparator, QLatin1Char('\n'));
        plain.replace(QChar::Nbsp, QLatin1Char(' '));
        blocks.append(plain);
        paragraphs.append(html);
    }
    if (!fragment.isEmpty()) {
        text += blocks.join(QLatin1Char('\n'));
        // With a heading the text ends in a line break: "A" over blocks "b" and "c" gives three
        // closed lines.
        if (!heading.isEmpty()) {
            text += QLatin1Char('\n');
        }
    } else {
        // Even an empty document has one block, whose empty paragraph is dropped here.
        paragraphs.removeLast();
    }
    markup = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n"
                            "<p>%1</p></body></html>")
                     .arg(paragraphs.join(QLatin1String("</p>\n<p>")));
}

QMimeData *CopiedText::mimeData() const
{
    // The caller owns the new object.
    auto *data = new QMimeData;
    data->setText(text);
    data->setHtml(markup);
    return data;
}
