#pragma once

#include "profilelistbutton.h"

#include <QDate>
#include <QIcon>
#include <QObject>

class EditableTabWidget;
class TavrinWidget;

// What the window shows of its profiles' anniversaries outside their pages: a mark on the tab of
// each profile whose anniversary is today, with the years it completes in the tab's tool tip,
// and the countdowns of the list of all profiles. Both come from the initial dates the pages
// hold, so no page is built for them, and from the clock's today: the window marks again when
// the day changes and when a page's countdown does.
class AnniversaryMarks : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AnniversaryMarks)

public:
    // The list of all profiles shows first those whose anniversary falls within these days.
    static constexpr int ComingUpDays = 30;

    explicit AnniversaryMarks(EditableTabWidget *tabs);
    ~AnniversaryMarks() override;

    void markAll();
    void mark(TavrinWidget *page);
    ProfileListButton::Countdowns countdowns() const;

    // The tab's note on its anniversary: "Anniversary today: 30 years".
    static QString markText(int years);

private:
    void mark(int index, const QDate &today);
    // The initial date the tab's countdown counts from; none where its page shows no report.
    QDate countedDate(int index) const;

    EditableTabWidget *tabs;
    // Read at the first mark, so that a start with none reads no picture for it.
    QIcon markIcon;
};
