// The floor of an idle program: the start-up floor's window, with the focus in the page's first
// date editor, where Tavrin puts it, so that a focused window blinks the same text cursor.
#include "floorpage.h"

#include <QApplication>
#include <QDateEdit>
#include <QTabWidget>
#include <QVBoxLayout>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *tabs = new QTabWidget(&window);
    layout->addWidget(tabs);
    auto *page = new FloorPage(tabs);
    tabs->addTab(page, QStringLiteral("Page"));
    page->initial->setFocus();
    window.resize(477, 394);
    window.show();
    return app.exec();
}
