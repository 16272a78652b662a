#pragma once

#include <QDateEdit>

// A date editor whose calendar pop-up also opens from the keyboard, with Alt+Down and F4, the
// keys that open a drop-down list elsewhere on the desktop.
class DateEdit : public QDateEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DateEdit)

public:
    explicit DateEdit(QWidget *parent = nullptr);
    ~DateEdit() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openCalendar();
};
