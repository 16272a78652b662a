#include "reportpane.h"

#include "copiedtext.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QtMath>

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

// On a display scaled by a fraction, such as 150 %, a pane that lies on an odd logical pixel
// begins in the middle of a screen pixel, and the style draws the frame's top and left lines
// on the pixel before, outside the pane, where nothing shows them. So the frame is drawn on
// the screen's own pixels there, the lines on the outermost ones inside the pane.
bool ReportPane::event(QEvent *event)
{
    const qreal ratio = devicePixelRatioF();
    if (event->type() != QEvent::Paint || ratio == qFloor(ratio)) {
        return QTextBrowser::event(event);
    }
    QPainter painter(this);
    const QTransform toDevice = painter.deviceTransform();
    const QRectF exact = toDevice.mapRect(QRectF(frameRect()));
    painter.setWorldTransform(toDevice.inverted());
    QStyleOptionFrame option;
    initStyleOption(&option);
    option.rect = QRect(QPoint(qCeil(exact.left()), qCeil(exact.top())),
                        QPoint(qFloor(exact.right()) - 1, qFloor(exact.bottom()) - 1));
    style()->drawControl(QStyle::CE_ShapedFrame, &option, &painter, this);
    return true;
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
