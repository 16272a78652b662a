#pragma once

#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>

class QAction;
class QHBoxLayout;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// The pop-up list of all profiles: a search field on top, one column of entries that scrolls
// below it, and a row of commands at its foot. Each entry is a title with a note right-aligned
// beside it; a few of them may also stand first, under a heading of their own, each with a
// date beside it, and then all of them follow under "All profiles". Typing in the search field
// keeps the entries whose title holds the text, in any case; the arrow keys, Page Up and Page Down
// move through them while the focus stays in the field, Return chooses, Escape closes. Entries are
// numbered as they were given.
class ProfileListPopup : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProfileListPopup)

public:
    explicit ProfileListPopup(QWidget *parent);
    ~ProfileListPopup() override;

    // The longest title shown whole, in average characters; longer ones are elided in the
    // middle, so that no title makes the list wider than a screen.
    static constexpr int LongestEntry = 60;

    // An entry repeated under the heading, with the date shown beside it.
    struct Featured
    {
        int entry = -1;
        QString date;
    };

    // Replaces the entries: titles and their notes by index, the one that stands for where the
    // user is (-1: none), and those shown first under the heading. The search text stays and
    // goes on filtering.
    void setEntries(const QStringList &titles, const QStringList &notes, int current,
                    const QList<Featured> &featured, const QString &heading);
    void addCommand(QAction *action);

    // Opens the list with its top left corner at the point, moved onto the screen, the search
    // field empty and focused, the current entry highlighted.
    void popup(const QPoint &at);

signals:
    void chosen(int entry);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void filter(const QString &text);
    // The row steps entries down (up when negative) from the highlighted one, stopping at the
    // first and the last entry shown.
    void moveHighlight(int steps);
    void choose(QTreeWidgetItem *item);
    QTreeWidgetItem *addHeading(const QString &text);
    bool isEntry(const QTreeWidgetItem *item) const;
    QSize listSize() const;

    QLineEdit *search;
    QTreeWidget *list;
    QHBoxLayout *commands;
    QTreeWidgetItem *nothingFound = nullptr;
    int currentEntry = -1;
};
