#pragma once

#include <QTabWidget>

class QLineEdit;

// A tab widget whose titles are renamed in place. A double-click on an enabled tab lays a
// frameless editor over it; when the edit ends, whichever way, the editor's text becomes that
// tab's title. There is no cancel. All of the behaviour lives in one event filter watching the
// tab bar, the editor and the widget itself; the one editor is reused for every edit.
class EditableTabWidget : public QTabWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditableTabWidget)

public:
    explicit EditableTabWidget(QWidget *parent = nullptr);
    ~EditableTabWidget() override;

    // A tab's title exactly as the user typed it. The tab bar reads "&" as the mark of a
    // keyboard mnemonic, so every title goes in and comes out through these two: "&" shows as
    // itself and makes no shortcut. A title too long for its tab is elided in the middle, and
    // the tab's tool tip shows it whole.
    QString tabTitle(int index) const;
    void setTabTitle(int index, const QString &title);

    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void editFinished();

protected:
    void tabInserted(int index) override;
    void tabRemoved(int index) override;

private:
    void editTab(int index);
    void followTabMove(int from, int to);

    QLineEdit *line_edit;
    // The tab being edited, kept current while tabs come, go and move; -1 when no edit is open.
    int edit_index;
};
