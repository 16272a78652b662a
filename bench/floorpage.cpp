#include "floorpage.h"

#include <QDateEdit>
#include <QTextBrowser>
#include <QVBoxLayout>

FloorPage::FloorPage(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    initial = new QDateEdit(this);
    end = new QDateEdit(this);
    output = new QTextBrowser(this);
    layout->addWidget(initial);
    layout->addWidget(end);
    layout->addWidget(output);
}
