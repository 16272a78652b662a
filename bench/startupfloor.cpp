// The floor of start-up: the toolkit alone shows a plain window with a plain tab widget holding
// one page of two date editors and a text browser, at the size Tavrin's window opens with, so
// that both paint as many pixels, and under Tavrin's title, by which the benchmark knows the
// window it waits for. Ended at the first painted frame by the hook in firstframe.cpp.
#include "floorpage.h"

#include <QApplication>
#include <QTabWidget>
#include <QVBoxLayout>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *tabs = new QTabWidget(&window);
    layout->addWidget(tabs);
    tabs->addTab(new FloorPage(tabs), QStringLiteral("Page"));
    window.resize(477, 394);
    window.setWindowTitle(QStringLiteral("Tavrin"));
    window.show();
    return app.exec();
}
