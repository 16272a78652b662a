#pragma once

#include <QKeySequence>
#include <QTextBrowser>

class QMimeData;

// The read-only pane a report is shown in. What it copies carries nothing of the program's
// own: the plain text has no object characters for the pictures it shows and breaks lines
// where the pane does, and in the HTML a bullet character stands in each picture's place, so
// a paste elsewhere shows no broken image. Its context menu adds an entry for copying the
// whole report, which whoever knows the report's title answers.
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
    QMimeData *createMimeDataFromSelection() const override;
    void contextMenuEvent(QContextMenuEvent *event) override;
};
