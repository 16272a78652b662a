#include "reportpane.h"

#include "copiedtext.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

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
    QTextCursor selection = textCursor();
    // A drag that starts on a picture's right half starts behind it, on the blank that follows
    // it, which would indent the copy.
    const QTextDocument *shown = document();
    const int start = selection.selectionStart();
    if (start > 0 && start < selection.selectionEnd()
        && shown->characterAt(start - 1) == QChar::ObjectReplacementCharacter
        && shown->characterAt(start) == QLatin1Char(' ')) {
        const int end = selection.selectionEnd();
        selection.setPosition(start + 1);
        selection.setPosition(end, QTextCursor::KeepAnchor);
    }
    return CopiedText({}, QTextDocumentFragment(selection)).mimeData();
}

void ReportPane::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu(event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The report holds no links, so the entry for copying one would always be greyed out.
    delete menu->findChild<QAction *>(QStringLiteral("link-copy"));
    menu->addSeparator();
    connect(menu->addAction(copyReportText()), &QAction::triggered, this,
            &ReportPane::copyReportRequested);
    menu->popup(event->globalPos());
}
