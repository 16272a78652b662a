#pragma once

#include <QHash>
#include <QTabBar>

// A tab bar that keeps its titles readable. Qt's own tab bar, once its tabs no longer fit,
// shrinks every one of them down to its first and last letter before it starts to scroll; this
// one scrolls instead. Every tab asks for the room of its whole title, and a title is elided
// (in the middle, the tab widget's elide mode) only where the bar lacks that room. Even then a
// title of up to WholeTitleLength characters is drawn whole, and a longer one keeps the room
// of its first and last KeptCharacters / 2 characters, so a glance still tells profiles apart;
// below that the tabs scroll. Sizing a tab costs time in proportion to its title's length.
// The tab bar itself keeps the current tab scrolled into view.
class TitleTabBar : public QTabBar
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TitleTabBar)

public:
    static constexpr int WholeTitleLength = 20;
    static constexpr int KeptCharacters = 16;

    explicit TitleTabBar(QWidget *parent = nullptr);
    ~TitleTabBar() override;

    // The tab's text as it is painted: the title, elided when it is longer than its tab.
    QString drawnText(int index) const;

    // Around the insertion of many tabs at once into a hidden tab bar. The toolkit lays out every
    // tab again at each insertion, measuring each, so that N tabs cost N * N measurements;
    // between the two calls nothing is measured, and the tabs are laid out once at the end.
    // The toolkit also places every close button again whenever it places one, so that close
    // buttons for more than FewTabs tabs are made in two steps: those of the tabs in view as the
    // bar is shown, the others once its first frame is drawn (or, on a bar not shown by then,
    // when the event loop next runs). Until then tabsClosable() is still false.
    void beginManyInsertions();
    void endManyInsertions();
    // Makes the close buttons that endManyInsertions() left for later, if any, at once.
    void makeCloseButtons();

    // Up to this many, placing every button again at each costs less than a start varies by.
    static constexpr int FewTabs = 50;

    // After a tab is closed with the pointer, the others keep the sizes they have, neither growing
    // into its room nor shrinking back from an expanded bar, until the pointer leaves the bar: as
    // in tabbed browsers, what lies under the pointer moves no more than the closing makes it.
    void keepTabSizes();

signals:
    // A tab became current. Told before currentChanged reaches anyone else, the tab widget
    // that then shows the tab's page among them.
    void currentChangedFirst(int index);

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void tabInserted(int index) override;
    void tabRemoved(int index) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void initStyleOption(QStyleOptionTab *option, int tabIndex) const override;

private:
    // The narrowest text width at which eliding keeps the wanted characters of a title as shown.
    int keptWidth(const QString &shown) const;
    // The width a tab with the text gives up at its narrowest.
    int savedWidth(const QString &text) const;
    void releaseTabSizes();
    QTabBar::ButtonPosition closeSide() const;
    // Gives the tabs in view that have none a close button of the toolkit's own.
    void makeCloseButtonsInView();
    // Lays the tabs out anew, measured, keeping the current one in view; a hidden bar does so
    // when next used.
    void relayout();

    bool inserting = false;
    // Whether the tabs get close buttons once the many insertions are done.
    bool closeButtonsDue = false;
    // Whether some of those are still to be made, and whether that is already asked for.
    bool closeButtonsPending = false;
    bool closeButtonsQueued = false;
    // The sizes kept, by index, while the pointer stays on the bar after a close; empty otherwise.
    QList<QSize> kept_sizes;
    bool expanding_before = true;
    // The size last found for a tab, which the toolkit's layout asks for again at once as the
    // start of the tab's narrowest size: measuring a tab is costly, long title or not.
    mutable int last_size_index = -1;
    mutable QSize last_size;
    // The tab bar asks for every tab's narrowest size on each of its layouts, and measuring a long
    // title is costly: what a text gives up is kept by text, for the elide mode it was found with,
    // until the font or the style changes.
    mutable QHash<QString, int> saved_widths;
    mutable Qt::TextElideMode saved_widths_mode = Qt::ElideNone;
};
