// The floor of start-up: the toolkit alone shows a plain window with a plain tab widget holding
// one page of two date editors and a text browser, at the size Tavrin's window opens with, so
// that both paint as many pixels, and under Tavrin's title, by which the benchmark knows the
// window it waits for. Ended at the first painted frame by the hook in firstframe.cpp.
#include "floorwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FloorWindow window;
    window.setWindowTitle(QStringLiteral("Tavrin"));
    window.show();
    return app.exec();
}
