#include "reportpane.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace {

// Where a document shows pictures: each position holds one object character.
QList<int> picturePositions(const QTextDocument &document)
{
    QList<int> positions;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat()) {
                for (int i = 0; i < fragment.length(); ++i) {
                    positions.append(fragment.position() + i);
                }
            }
        }
    }
    return positions;
}

// Replaces every picture, last first so that the earlier positions stay, with the text, or
// with nothing and the blank behind it.
void replacePictures(QTextDocument &document, const QString &text)
{
    const QList<int> positions = picturePositions(document);
    QTextCursor cursor(&document);
    for (auto it = positions.crbegin(); it != positions.crend(); ++it) {
        cursor.setPosition(*it);
        cursor.setPosition(*it + 1, QTextCursor::KeepAnchor);
        if (text.isEmpty() && document.characterAt(*it + 1) == QLatin1Char(' ')) {
            cursor.setPosition(*it + 2, QTextCursor::KeepAnchor);
        }
        cursor.insertText(text, QTextCharFormat());
    }
}

} // namespace

ReportPane::ReportPane(QWidget *parent)
    : QTextBrowser(parent)
{ }

ReportPane::~ReportPane() = default;

QKeySequence ReportPane::copyReportKey()
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C);
}

QString ReportPane::copyReportText()
{
    return tr("Co&py Report") + QLatin1Char('\t')
           + copyReportKey().toString(QKeySequence::NativeText);
}

QMimeData *ReportPane::createMimeDataFromSelection() const
{
    const QTextDocumentFragment selection(textCursor());
    QTextDocument plain;
    QTextCursor(&plain).insertFragment(selection);
    QTextDocument rich;
    QTextCursor(&rich).insertFragment(selection);

    replacePictures(plain, QString());
    replacePictures(rich, QStringLiteral("\u2022"));
    auto *data = new QMimeData;
    // The document's plain text ends a line where the pane breaks one.
    data->setText(plain.toPlainText());
    data->setHtml(rich.toHtml());
    return data;
}

void ReportPane::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu(event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    connect(menu->addAction(copyReportText()), &QAction::triggered, this,
            &ReportPane::copyReportRequested);
    menu->popup(event->globalPos());
}
