#pragma once

#include <QWidget>

class FloorPage;

// The floor's window: a plain window with a plain tab widget holding one FloorPage, at the size
// Tavrin's window opens with, so that both paint as many pixels.
class FloorWindow : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FloorWindow)

public:
    explicit FloorWindow(QWidget *parent = nullptr);

    FloorPage *page = nullptr;
};
