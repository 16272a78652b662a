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

// How many characters two texts have in common at their starts, and at their ends.
qsizetype sharedStart(const QString &one, const QString &other)
{
    qsizetype count = 0;
    while (count < one.size() && count < other.size() && one.at(count) == other.at(count)) {
        ++count;
    }
    return count;
}

qsizetype sharedEnd(const QString &one, const QString &other)
{
    qsizetype count = 0;
    while (count < one.size() && count < other.size()
           && one.at(one.size() - 1 - count) == other.at(other.size() - 1 - count)) {
        ++count;
    }
    return count;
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
        if (from < long_texts.size() && to < long_texts.size()) {
            long_texts.move(from, to);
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

QString TitleTabBar::wholeText(int index) const
{
    const LongText *kept = longText(index);
    return kept ? kept->text : tabText(index);
}

void TitleTabBar::setWholeText(int index, const QString &text)
{
    if (index < 0 || index >= long_texts.size()) {
        return;
    }
    LongText &kept = long_texts[index];
    if (text.size() <= ToolkitTextLength) {
        kept = {};
        setTabText(index, text);
    } else {
        // The ends as a narrow tab shows them, every "&" shown as itself, so that the toolkit
        // finds no mnemonic in them where the whole text has none.
        const int half = KeptCharacters / 2;
        QString ends = endsOf(shownText(text), half)
                               .insert(half, QChar(0x2026))
                               .replace(QLatin1Char('&'), QLatin1String("&&"));
        kept = LongText();
        kept.text = text;
        kept.ends = ends;
        setTabText(index, ends);
    }
#if QT_CONFIG(accessibility)
    // Otherwise named by the toolkit's text, the ends alone.
    const QString name = kept.text.isEmpty() ? QString() : shownText(kept.text);
    if (name != accessibleTabName(index)) {
        setAccessibleTabName(index, name);
    }
#endif
}

const TitleTabBar::LongText *TitleTabBar::longText(int index) const
{
    if (index < 0 || index >= long_texts.size()) {
        return nullptr;
    }
    const LongText &kept = long_texts.at(index);
    // A text set through the toolkit's setTabText() replaces the long one.
    if (kept.text.isEmpty() || tabText(index) != kept.ends) {
        return nullptr;
    }
    return &kept;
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
        forgetMeasures();
    }
    QTabBar::changeEvent(event);
}

void TitleTabBar::tabInserted(int index)
{
    // A tab that comes is no close under the pointer: all are laid out anew.
    releaseTabSizes();
    long_texts.insert(qBound(0, index, int(long_texts.size())), LongText());
    QTabBar::tabInserted(index);
}

void TitleTabBar::tabRemoved(int index)
{
    QTabBar::tabRemoved(index);
    if (index < long_texts.size()) {
        long_texts.removeAt(index);
    }
    if (index < kept_sizes.size()) {
        kept_sizes.removeAt(index);
        // Laid out again with the sizes in their new places.
        relayout();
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
    if (inserting) {
        return;
    }
    QTabBar::initStyleOption(option, tabIndex);
    if (const LongText *kept = longText(tabIndex)) {
        // The text room asked for as the toolkit asks, with the tab's text in the option.
        option->text = kept->text;
        const QRect textRect = style()->subElementRect(QStyle::SE_TabBarTabText, option, this);
        option->text = elidedText(*kept, textRect.width());
    }
}

QString TitleTabBar::elidedText(const LongText &kept, int width) const
{
    if (elided_mode != elideMode()) {
        elided_mode = elideMode();
        for (const LongText &other : long_texts) {
            other.elidedFor = -1;
        }
    }
    if (kept.elidedFor != width) {
        kept.elided = elide(kept, width);
        kept.elidedFor = width;
    }
    return kept.elided;
}

QString TitleTabBar::elide(const LongText &kept, int width) const
{
    const QFontMetrics metrics = fontMetrics();
    const Qt::TextElideMode mode = elideMode();
    // Eliding keeps what fits of the kept end or ends, measured grapheme by grapheme from there,
    // so ends that it does not use up elide as the whole text does, the letters it keeps shaped
    // as they are in the whole. That holds for text whose shaping looks no further than the next
    // letter or so: one line, left to right, without marks that join a letter.
    bool local = mode != Qt::ElideNone;
    int ampersands = 0;
    for (qsizetype i = 0; local && i < kept.text.size(); ++i) {
        const QChar c = kept.text.at(i);
        local = c.unicode() < 0x0590 && c.isPrint() && !c.isMark();
        ampersands += c == QLatin1Char('&');
    }
    // The tab's text is measured as the toolkit measures it for the tab's size: its width rounded
    // up, the same as eliding finds for it, so that the whole text fits exactly where it is not
    // wider than the room. Only a mnemonic's mark, taken out for measuring but hidden in place
    // when eliding, may make the two differ, by the kerning around each "&".
    const int margin = ampersands == 0 ? 0 : 2 + ampersands * metrics.averageCharWidth();
    if (local && wholeWidth(kept) + margin <= width) {
        return kept.text;
    }
    if (local && wholeWidth(kept) > width + margin) {
        // The letters at the inner edge of an end that eliding must leave unused.
        const qsizetype spare = 8;
        const QString shown = shownText(kept.text);
        for (qsizetype length = spare + KeptCharacters; 2 * length < shown.size(); length *= 2) {
            QString left = mode == Qt::ElideLeft ? QString() : shown.left(length);
            QString right = mode == Qt::ElideRight ? QString() : shown.right(length);
            left.replace(QLatin1Char('&'), QLatin1String("&&"));
            right.replace(QLatin1Char('&'), QLatin1String("&&"));
            const QString elided
                    = metrics.elidedText(left + right, mode, width, Qt::TextShowMnemonic);
            if ((left.isEmpty() || sharedStart(elided, left) <= left.size() - spare)
                && (right.isEmpty() || sharedEnd(elided, right) <= right.size() - spare)) {
                return elided;
            }
        }
    }
    return metrics.elidedText(kept.text, mode, width, Qt::TextShowMnemonic);
}

int TitleTabBar::wholeWidth(const LongText &kept) const
{
    if (kept.width < 0) {
        kept.width = textWidth(kept.text);
    }
    return kept.width;
}

int TitleTabBar::textWidth(const QString &text) const
{
    return fontMetrics().size(Qt::TextShowMnemonic, text).width();
}

void TitleTabBar::forgetMeasures()
{
    saved_widths.clear();
    for (const LongText &kept : long_texts) {
        kept.width = -1;
        kept.endsWidth = -1;
        kept.elidedFor = -1;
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
    QSize size = QTabBar::tabSizeHint(index);
    // The toolkit sized the tab for the ends that its tab holds, adding the style's room to the
    // width of the text: the rest of the text's width is added to that.
    if (const LongText *kept = longText(index)) {
        if (kept->endsWidth < 0) {
            kept->endsWidth = textWidth(kept->ends);
        }
        const int rest = wholeWidth(*kept) - kept->endsWidth;
        if (vertical(shape())) {
            size.rheight() += rest;
        } else {
            size.rwidth() += rest;
        }
    }
    last_size_index = index;
    last_size = size;
    return size;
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
    const LongText *kept = longText(index);
    const QString text = kept ? kept->text : tabText(index);
    // The tab bar asks for every tab's size on every layout; most titles are short.
    if (text.size() <= WholeTitleLength || elideMode() == Qt::ElideNone) {
        return size;
    }
    const int saved = savedWidth(text, kept ? wholeWidth(*kept) : -1);
    if (saved > 0) {
        if (vertical(shape())) {
            size.rheight() -= saved;
        } else {
            size.rwidth() -= saved;
        }
    }
    return size;
}

int TitleTabBar::savedWidth(const QString &text, int width) const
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
                                  : (width < 0 ? textWidth(text) : width) - keptWidth(shown);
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
