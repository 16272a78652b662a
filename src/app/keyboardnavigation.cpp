#include "keyboardnavigation.h"

#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

KeyboardNavigation::KeyboardNavigation(QWidget *window, QTabWidget *tabs,
                                       const QList<QWidget *> &following)
    : QObject(window)
    , tabs(tabs)
{
    for (QWidget *widget : following) {
        this->following.append(widget);
    }

    // QTabWidget moves between tabs on Ctrl+Tab and Ctrl+Shift+Tab only when the key reaches it,
    // and a focused date editor keeps both keys for itself. As shortcuts of the window they work
    // wherever the focus is. Ctrl+Page Down and Up are the same moves in other tabbed programs;
    // Page Down and Up alone stay with the date editors, which step by them.
    auto *next = new QShortcut(window);
    next->setKeys(
            {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)});
    connect(next, &QShortcut::activated, this, [this] { step(1); });
    // Ctrl+Shift+Tab also matches the Backtab that Shift+Tab arrives as.
    auto *previous = new QShortcut(window);
    previous->setKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                       QKeySequence(Qt::CTRL | Qt::Key_PageUp)});
    connect(previous, &QShortcut::activated, this, [this] { step(-1); });

    auto *quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), window);
    connect(quit, &QShortcut::activated, window, &QWidget::close);

    // The tab bar's scroll arrows are for the mouse; from the keyboard the focused tab bar's
    // arrow keys reach every tab. As Tab stops they would come after the last widget.
    for (QToolButton *arrow :
         tabs->tabBar()->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        arrow->setFocusPolicy(Qt::NoFocus);
    }

    connect(tabs, &QTabWidget::currentChanged, this, &KeyboardNavigation::orderAfterPage);
    orderAfterPage(tabs->currentIndex());
}

KeyboardNavigation::~KeyboardNavigation() = default;

// No tab is ever disabled, so the neighbour is always the next one, wrapping round at the ends as
// QTabWidget does.
void KeyboardNavigation::step(int by)
{
    const int count = tabs->count();
    if (count > 0) {
        tabs->setCurrentIndex((tabs->currentIndex() + by + count) % count);
    }
}

// A page added to the tab set joins the end of the window's focus chain, behind everything that
// was there; each page, once current, is put back in front of the widgets that follow it.
void KeyboardNavigation::orderAfterPage(int index)
{
    QWidget *page = tabs->widget(index);
    if (!page) {
        return;
    }
    QWidget *last = page;
    for (QWidget *widget = page->nextInFocusChain(); page->isAncestorOf(widget);
         widget = widget->nextInFocusChain()) {
        last = widget;
    }
    for (const QPointer<QWidget> &widget : following) {
        if (widget) {
            QWidget::setTabOrder(last, widget);
            last = widget;
        }
    }
}
