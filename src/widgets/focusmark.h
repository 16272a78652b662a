#pragma once

#include <QObject>

class QWidget;

// A frame in the highlight colour around a widget while it has the keyboard focus, for a
// widget whose style draws no focus of its own, such as a read-only text pane.
//
// The frame is a style sheet, and a style sheet costs the widget a good deal when it is made:
// restoring hundreds of profiles would pay it for every pane. So it is given to the widget
// the first time the widget takes the focus; until then the widget looks the same without it.
class FocusMark : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FocusMark)

public:
    // Marks the widget, and is owned by it.
    explicit FocusMark(QWidget *widget);
    ~FocusMark() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *widget;
};
