#pragma once

#include <QString>
#include <QStringList>

class QMimeData;
class QTextDocumentFragment;

// Rich text as a copy takes it out of the program: plain text that breaks its lines where the
// text does, and HTML of its own, a bare document that keeps only what the text stresses (bold,
// larger, italic) and so takes the font and size of wherever it is pasted. Neither needs
// anything of the program's: each picture becomes a bullet in the HTML, and in the plain text
// nothing, with the blank that follows it. A copy with a heading is a whole document: the
// heading's lines stand above the text, the first of them in bold, and every line of the plain
// text ends with a line break.
class CopiedText
{
public:
    CopiedText(const QStringList &heading, const QTextDocumentFragment &fragment);

    QString plainText() const { return text; }
    QString html() const { return markup; }
    // Both, for the clipboard or a drag.
    QMimeData *mimeData() const;

private:
    QString text;
    QString markup;
};
