#include "mainwindow.h"
#include "tavrinwidget.h"

#include <QApplication>
#include <QSettings>
#include <QToolButton>

#include <iostream>
#include <string>

// One instance of Tavrin for the two-instance test: opens the settings file it is given as the
// program opens its own, shows the profiles of state "a" or "b", says "ready" and, at the word on
// its standard input, saves them the way the program does at its end. The file is named on the
// command line because the home folder cannot be moved on every platform: Windows takes it from
// the user's account, whatever the environment says.
//   tavrin_saver a|b FILE
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const bool a = app.arguments().value(1) == QLatin1String("a");
    QSettings settings(app.arguments().value(2), QSettings::IniFormat);
    {
        MainWindow window(&settings);
        auto *newButton
                = qobject_cast<QToolButton *>(window.tabs->cornerWidget(Qt::TopRightCorner));
        newButton->click();
        newButton->click();
        for (int i = 0; i < window.tabs->count(); ++i) {
            window.tabs->setTabText(i, (a ? QStringLiteral("A%1") : QStringLiteral("B%1")).arg(i));
            static_cast<TavrinWidget *>(window.tabs->widget(i))
                    ->setInitialDate(QDate(a ? 1980 : 1990, 1 + i, 1 + i));
        }
        window.move(a ? QPoint(10, 10) : QPoint(20, 20));
        window.resize(a ? QSize(500, 400) : QSize(600, 450));
        std::cout << "ready" << std::endl;
        std::string go;
        std::getline(std::cin, go);
    }
    return 0;
}
