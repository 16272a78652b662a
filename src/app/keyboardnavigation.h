#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QTabWidget;
class QWidget;

// The window-wide keys that move between the tabs of a tab set and close the window, and the tab
// order that runs through the current page before the widgets around it.
//
// Ctrl+Tab and Ctrl+Page Down go to the next tab, Ctrl+Shift+Tab and Ctrl+Page Up to the previous
// one, wrapping round at the ends; Ctrl+Q closes the window as its close button does.
class KeyboardNavigation : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeyboardNavigation)

public:
    // following: the widgets that come after the current page in the tab order, in order.
    KeyboardNavigation(QWidget *window, QTabWidget *tabs, const QList<QWidget *> &following);
    ~KeyboardNavigation() override;

private:
    void step(int by);
    void orderAfterPage(int index);

    QTabWidget *tabs;
    QList<QPointer<QWidget>> following;
};
