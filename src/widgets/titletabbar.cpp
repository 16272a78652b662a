#include "titletabbar.h"

#include <QAbstractButton>
#include <QEvent>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTimer>

namespace {

// A tab text as it shows: a doubled "&" is one "&", a single one marks a mnemonic and is not
// drawn.
QString shownText(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
        }
        shown.append(text.at(i));
    }
    return shown;
}

// The first and the last count characters of text, never half of a surrogate pair.
QString endsOf(const QString &text, qsizetype count)
{
    qsizetype left = count;
    if (text.at(left - 1).isHighSurrogate()) {
        ++left;
    }
    qsizetype right = count;
    if (text.at(text.size() - right).isLowSurrogate()) {
        ++right;
    }
    return text.left(left) + text.right(right);
}

bool vertical(QTabBar::Shape shape)
{
    switch (shape) {
    case QTabBar::RoundedWest:
    case QTabBar::RoundedEast:
    case QTabBar::TriangularWest:
    case QTabBar::TriangularEast:
        return true;
    default:
        return false;
    }
}

} // namespace

TitleTabBar::TitleTabBar(QWidget *parent)
    : QTabBar(parent)
{
    // Connected before the tab bar has any other listener.
    connect(this, &QTabBar::currentChanged, this, &TitleTabBar::currentChangedFirst);
    connect(this, &QTabBar::tabMoved, this, [this](int from, int to) {
        if (!kept_sizes.isEmpty()) {
            kept_sizes.move(from, to);
        }
    });
}

TitleTabBar::~TitleTabBar() = default;

QString TitleTabBar::drawnText(int index) const
{
    QStyleOptionTab option;
    initStyleOption(&option, index);
    return option.text;
}

void TitleTabBar::beginManyInsertions()
{
    inserting = true;
    // The toolkit places every close button again at each insertion, asking the style about
    // each: N tabs would cost N * N questions. They are made once all tabs are in.
    closeButtonsDue = tabsClosable();
    setTabsClosable(false);
}

void TitleTabBar::endManyInsertions()
{
    if (closeButtonsDue && count() > FewTabs && !isVisible()) {
        closeButtonsPending = true;
        closeButtonsQueued = false;
        QTimer::singleShot(0, this, [this] {
            if (!isVisible()) {
                makeCloseButtons();
            }
        });
    } else {
        setTabsClosable(closeButtonsDue);
    }
    inserting = false;
    relayout();
}

void TitleTabBar::makeCloseButtons()
{
    if (!closeButtonsPending) {
        return;
    }
    closeButtonsPending = false;
    // The buttons already made stay; while the others go in, each placing of them lays out
    // tabs of no size, and the tabs are measured once at the end.
    inserting = true;
    setTabsClosable(true);
    inserting = false;
    relayout();
}

QTabBar::ButtonPosition TitleTabBar::closeSide() const
{
    return QTabBar::ButtonPosition(
            style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, this));
}

void TitleTabBar::makeCloseButtonsInView()
{
    const ButtonPosition side = closeSide();
    // Tabs given their buttons grow, and the bar, keeping the current tab in view, may scroll
    // others into view: those get theirs in the next round.
    for (;;) {
        QList<int> wanting;
        for (int i = 0; i < count(); ++i) {
            if (!tabButton(i, side) && tabRect(i).intersects(rect())) {
                wanting.append(i);
            }
        }
        if (wanting.isEmpty()) {
            return;
        }
        // The toolkit makes its close buttons only for tabs of its own bar: a hidden bar of as
        // many tabs makes them, and they move here, where a click on one asks for its tab's
        // closing as the toolkit's own connection would.
        QTabBar maker;
        for (qsizetype i = 0; i < wanting.size(); ++i) {
            maker.addTab(QString());
        }
        maker.setTabsClosable(true);
        inserting = true;
        for (qsizetype i = 0; i < wanting.size(); ++i) {
            auto *button = static_cast<QAbstractButton *>(maker.tabButton(int(i), side));
            connect(button, &QAbstractButton::clicked, this, [this, button] {
                for (int tab = 0; tab < count(); ++tab) {
                    if (tabButton(tab, closeSide()) == button) {
                        emit tabCloseRequested(tab);
                        return;
                    }
                }
            });
            setTabButton(wanting.at(i), side, button);
        }
        inserting = false;
        relayout();
    }
}

void TitleTabBar::relayout()
{
    // Marks the layout as out of date, so that the next use lays the tabs out; a shown bar does so
    // at once. Of the toolkit's calls that do, setting a tab's text again is the one that keeps
    // the sizes it has measured of the other titles.
    if (count() > 0) {
        setTabText(0, tabText(0));
    }
}

void TitleTabBar::keepTabSizes()
{
    if (kept_sizes.isEmpty()) {
        expanding_before = expanding();
    }
    kept_sizes.clear();
    for (int i = 0; i < count(); ++i) {
        kept_sizes.append(tabRect(i).size());
    }
    // An expanding bar would share the closed tab's room out among the others.
    setExpanding(false);
}

void TitleTabBar::releaseTabSizes()
{
    if (!kept_sizes.isEmpty()) {
        kept_sizes.clear();
        setExpanding(expanding_before);
    }
}

bool TitleTabBar::event(QEvent *event)
{
    if (event->type() == QEvent::Leave) {
        releaseTabSizes();
    }
    return QTabBar::event(event);
}

void TitleTabBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        saved_widths.clear();
    }
    QTabBar::changeEvent(event);
}

void TitleTabBar::tabInserted(int index)
{
    // A tab that comes is no close under the pointer: all are laid out anew.
    releaseTabSizes();
    QTabBar::tabInserted(index);
}

void TitleTabBar::tabRemoved(int index)
{
    QTabBar::tabRemoved(index);
    if (index < kept_sizes.size()) {
        kept_sizes.removeAt(index);
        // Laid out again with the sizes in their new places.
        setElideMode(elideMode());
    }
}

void TitleTabBar::showEvent(QShowEvent *event)
{
    QTabBar::showEvent(event);
    // A bar wider than its tab widget has yet to be given its room, and is resized into it.
    if (closeButtonsPending && parentWidget() && width() <= parentWidget()->width()) {
        makeCloseButtonsInView();
    }
}

void TitleTabBar::resizeEvent(QResizeEvent *event)
{
    QTabBar::resizeEvent(event);
    if (closeButtonsPending && isVisible()) {
        makeCloseButtonsInView();
    }
}

void TitleTabBar::paintEvent(QPaintEvent *event)
{
    QTabBar::paintEvent(event);
    // The rest of the close buttons once the first frame is on the screen.
    if (closeButtonsPending && !closeButtonsQueued) {
        closeButtonsQueued = true;
        QTimer::singleShot(0, this, &TitleTabBar::makeCloseButtons);
    }
}

void TitleTabBar::initStyleOption(QStyleOptionTab *option, int tabIndex) const
{
    // While tabs go in, the options serve only the layouts that the end of it repeats.
    if (!inserting) {
        QTabBar::initStyleOption(option, tabIndex);
    }
}

QSize TitleTabBar::tabSizeHint(int index) const
{
    if (inserting) {
        return QSize(1, 1);
    }
    if (index < kept_sizes.size()) {
        return kept_sizes.at(index);
    }
    last_size_index = index;
    last_size = QTabBar::tabSizeHint(index);
    return last_size;
}

QSize TitleTabBar::minimumTabSizeHint(int index) const
{
    if (inserting) {
        return QSize(1, 1);
    }
    // Kept tabs hold their sizes however little room there is, until the pointer leaves.
    if (index < kept_sizes.size()) {
        return kept_sizes.at(index);
    }
    // The tab bar scrolls rather than squeezing titles below the room they were given. The
    // toolkit asks for a tab's narrowest size only in its layout, right after the tab's size.
    QSize size = last_size_index == index ? last_size : tabSizeHint(index);
    last_size_index = -1;
    const QString text = tabText(index);
    // The tab bar asks for every tab's size on every layout; most titles are short.
    if (text.size() <= WholeTitleLength || elideMode() == Qt::ElideNone) {
        return size;
    }
    const int saved = savedWidth(text);
    if (saved > 0) {
        if (vertical(shape())) {
            size.rheight() -= saved;
        } else {
            size.rwidth() -= saved;
        }
    }
    return size;
}

int TitleTabBar::savedWidth(const QString &text) const
{
    if (saved_widths_mode != elideMode()) {
        saved_widths.clear();
        saved_widths_mode = elideMode();
    }
    // Renamed and closed tabs leave their texts behind.
    if (saved_widths.size() > 2 * count()) {
        saved_widths.clear();
    }
    auto found = saved_widths.constFind(text);
    if (found == saved_widths.cend()) {
        const QString shown = shownText(text);
        const int saved = shown.size() <= WholeTitleLength
                                  ? 0
                                  : fontMetrics().size(Qt::TextShowMnemonic, text).width()
                                            - keptWidth(shown);
        found = saved_widths.insert(text, saved);
    }
    return *found;
}

int TitleTabBar::keptWidth(const QString &shown) const
{
    // Eliding in the middle keeps as much of each end as fits, measured from the ends, so the
    // ends alone elide as the whole title does: the width is found on them, whatever the
    // title's length, starting from that of the wanted characters around the ellipsis.
    const int half = KeptCharacters / 2;
    const QString ends = endsOf(shown, half + 2);
    const QFontMetrics metrics = fontMetrics();
    int width = metrics.horizontalAdvance(endsOf(shown, half).insert(half, QChar(0x2026)));
    for (;;) {
        const QString elided = metrics.elidedText(ends, elideMode(), width);
        if (elided == ends || elided.size() > KeptCharacters) {
            return width;
        }
        ++width;
    }
}
