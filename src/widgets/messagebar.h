#pragma once

#include <QColor>
#include <QFrame>

class QLabel;
class QPalette;
class QPushButton;

// A bar across a window that tells of a fault which lasts, such as files that cannot be written,
// with one button that tries again: a warning sign, the message and the button, on the window's
// colour tinted towards amber. It stays until whoever shows it hides it.
class MessageBar : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageBar)

public:
    explicit MessageBar(const QString &buttonText, QWidget *parent = nullptr);
    ~MessageBar() override;

    QString text() const;
    void setText(const QString &text);
    QPushButton *button() const { return action; }

    // The bar's background in a window of this palette.
    static QColor background(const QPalette &palette);

signals:
    void buttonClicked();

private:
    QLabel *message;
    QPushButton *action;
};
