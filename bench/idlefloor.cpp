// The floor of an idle program: the start-up floor's window, with the focus in the page's first
// date editor, where Tavrin puts it, so that a focused window blinks the same text cursor.
#include "floorpage.h"
#include "floorwindow.h"

#include <QApplication>
#include <QDateEdit>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FloorWindow window;
    window.page->initial->setFocus();
    window.show();
    return app.exec();
}
