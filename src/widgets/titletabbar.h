#pragma once

#include <QHash>
#include <QList>
#include <QTabBar>

// A tab bar that keeps its titles readable. Qt's own tab bar, once its tabs no longer fit,
// shrinks every one of them down to its first and last letter before it starts to scroll; this
// one scrolls instead. Every tab asks for the room of its whole title, and a title is elided
// (in the middle, the tab widget's elide mode) only where the bar lacks that room. Even then a
// title of up to WholeTitleLength characters is drawn whole, and a longer one keeps the room
// of its first and last KeptCharacters / 2 characters, so a glance still tells profiles apart;
// below that the tabs scroll. Sizing a tab costs time in proportion to its title's length.
// The tab bar itself keeps the current tab scrolled into view.
//
// The toolkit elides a tab's whole text again each time it lays out the tabs and each time it
// paints, which a long text makes costly. A text longer than ToolkitTextLength is therefore kept
// here, travelling with its tab, while the toolkit's tab holds only its ends (and so does what
// QTabBar::tabText() returns): the bar sizes the tab for the whole text, measured once, elides it
// once for each width the tab is given (from its ends alone where its shaping allows) and draws
// that, and names the tab with it for assistive technology. Such a text goes in through
// setWholeText(), never through the toolkit's setTabText().
class TitleTabBar : public QTabBar
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TitleTabBar)

public:
    static constexpr int WholeTitleLength = 20;
    static constexpr int KeptCharacters = 16;
    // Texts up to this length stay whole in the toolkit's tab; eliding them is cheap.
    static constexpr int ToolkitTextLength = 100;

    explicit TitleTabBar(QWidget *parent = nullptr);
    ~TitleTabBar() override;

    // The tab's text as it is painted: the title, elided when it is longer than its tab.
    QString drawnText(int index) const;
    // The tab's text whole, as the toolkit's tabText() holds a short one: a "&" marks a mnemonic.
    QString wholeText(int index) const;
    void setWholeText(int index, const QString &text);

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
    // The width a tab with the text gives up at its narrowest; the text's own width, if known.
    int savedWidth(const QString &text, int width) const;
    // The width of a text as the toolkit measures a tab's text.
    int textWidth(const QString &text) const;
    void releaseTabSizes();
    QTabBar::ButtonPosition closeSide() const;
    // Gives the tabs in view that have none a close button of the toolkit's own.
    void makeCloseButtonsInView();
    // Lays the tabs out anew, measured, keeping the current one in view; a hidden bar does so
    // when next used.
    void relayout();

    // A text longer than the toolkit's tab holds, and the ends that it holds in its place.
    struct LongText
    {
        QString text;
        QString ends;
        // Measured when first needed, until the font or the style changes.
        mutable int width = -1;
        mutable int endsWidth = -1;
        // The text as elided for the text room it was last drawn in, until the font, the style
        // or the elide mode changes.
        mutable int elidedFor = -1;
        mutable QString elided;
    };
    // The tab's long text, if it has one; null where the toolkit's tab holds the whole text.
    const LongText *longText(int index) const;
    int wholeWidth(const LongText &kept) const;
    // The long text elided for a text room, exactly as the toolkit elides a tab's text.
    QString elidedText(const LongText &kept, int width) const;
    QString elide(const LongText &kept, int width) const;
    void forgetMeasures();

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
    // By tab, moving with it; an empty one where the toolkit's tab holds the whole text.
    QList<LongText> long_texts;
    mutable Qt::TextElideMode elided_mode = Qt::ElideNone;
};
