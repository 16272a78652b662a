#include "messagebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStyle>

MessageBar::MessageBar(const QString &buttonText, QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette tinted = palette();
    tinted.setColor(QPalette::Window, background(tinted));
    setPalette(tinted);

    auto *sign = new QLabel(this);
    const int size = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    sign->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this)
                            .pixmap(QSize(size, size), devicePixelRatioF()));
    sign->setAlignment(Qt::AlignTop);
    message = new QLabel(this);
    message->setWordWrap(true);
    message->setTextFormat(Qt::PlainText);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    action = new QPushButton(buttonText, this);
    connect(action, &QPushButton::clicked, this, &MessageBar::buttonClicked);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(sign);
    layout->addWidget(message, 1);
    layout->addWidget(action, 0, Qt::AlignVCenter);
}

MessageBar::~MessageBar() = default;

QString MessageBar::text() const
{
    return message->text();
}

void MessageBar::setText(const QString &text)
{
    message->setText(text);
    // A screen reader hears the bar as what it says.
    setAccessibleName(text);
}

QColor MessageBar::background(const QPalette &palette)
{
    // A third of the way from the window's colour to amber: light on a light window, dark on a
    // dark one, so that the window's text colour stays readable on it.
    const QColor window = palette.color(QPalette::Window);
    const QColor amber(240, 170, 0);
    constexpr float share = 1.0f / 3;
    const auto mix = [](float from, float to) {
        return from + (to - from) * share;
    };
    return QColor::fromRgbF(mix(window.redF(), amber.redF()), mix(window.greenF(), amber.greenF()),
                            mix(window.blueF(), amber.blueF()));
}
