#include "floorpage.h"

#include <QDateEdit>
#include <QTextBrowser>
#include <QVBoxLayout>

FloorPage::FloorPage(QWidget *parent)
    : QWidget(parent)
{
    // The size the calculator's form gives its page, so that both report panes are as wide.
    resize(400, 300);
    auto *layout = new QVBoxLayout(this);
    initial = new QDateEdit(this);
    end = new QDateEdit(this);
    output = new QTextBrowser(this);
    layout->addWidget(initial);
    layout->addWidget(end);
    layout->addWidget(output);
}
