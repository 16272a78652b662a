#pragma once

#include <QWidget>

class QDateEdit;
class QTextBrowser;

// A profile page as the toolkit alone builds it: two date editors and a text browser, without
// labels, translations, connections or any computation. The floor the benchmarks measure
// Tavrin's page against.
class FloorPage : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FloorPage)

public:
    explicit FloorPage(QWidget *parent = nullptr);

    QDateEdit *initial = nullptr;
    QDateEdit *end = nullptr;
    QTextBrowser *output = nullptr;
};
