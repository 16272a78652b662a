#pragma once

#include <QKeySequence>
#include <QTextBrowser>

class QMimeData;

// The read-only pane a report is shown in. What it copies of its selection carries nothing of
// the program's own (see CopiedText), so a paste elsewhere shows no broken image and takes the
// font of where it goes. Its context menu adds an entry for copying the whole report, which
// whoever knows the report's title answers.
class ReportPane : public QTextBrowser
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportPane)

public:
    explicit ReportPane(QWidget *parent = nullptr);
    ~ReportPane() override;

    // The key and the menu entry that copy a whole report, wherever they are offered.
    static QKeySequence copyReportKey();
    static QString copyReportText();

signals:
    void copyReportRequested();

protected:
    bool event(QEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    void contextMenuEvent(QContextMenuEvent *event) override;
};
