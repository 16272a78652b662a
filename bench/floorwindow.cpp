/*
 * Lays out a tab widget holding one FloorPage, which stays reachable through page and is freed
 * with the window.
 */
#include "floorwindow.h"

#include "floorpage.h"

#include <QTabWidget>
#include <QVBoxLayout>

FloorWindow::FloorWindow(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *tabs = new QTabWidget(this);
    layout->addWidget(tabs);
    page = new FloorPage(tabs);
    tabs->addTab(page, QStringLiteral("Page"));
    resize(477, 394);
}
