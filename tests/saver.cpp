#include "mainwindow.h"
#include "singleinstance.h"
#include "tavrinwidget.h"
#include "testhelpers.h"

#include <QApplication>
#include <QSettings>
#include <QTimer>
#include <QToolButton>

#include <chrono>
#include <iostream>
#include <string>
#include <thread>

// One start of Tavrin for the two-instance test, on the settings file it is given, taking the
// program's steps in the program's order (tavrinMain): the claim to be the one instance first,
// the settings and the window only after it. A start that finds another running hands over to
// it, says "handed over" and ends. The one that runs shows the profiles of state "a" or "b",
// says "ready" once later starts can hand over to it, and at a line on its standard input
// closes its window, which saves them. The file is named on the command line because the home
// folder cannot be moved on every platform: Windows takes it from the user's account, whatever
// the environment says. With DELAY, the one that runs waits that many milliseconds before it
// makes its window, as a start on a busy machine may.
//   tavrin_saver a|b FILE [DELAY]
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, &QCoreApplication::quit);
    const bool a = app.arguments().value(1) == QLatin1String("a");
    const QString file = app.arguments().value(2);

    SingleInstance instance(file);
    switch (instance.claim()) {
    case SingleInstance::Start::First:
        break;
    case SingleInstance::Start::HandedOver:
        std::cout << "handed over" << std::endl;
        return 0;
    case SingleInstance::Start::NoAnswer:
    case SingleInstance::Start::Unjudged:
        return 1;
    }

    std::this_thread::sleep_for(std::chrono::milliseconds(app.arguments().value(3).toInt()));
    QSettings settings(file, QSettings::IniFormat);
    MainWindow window(&settings);
    auto *newButton = qobject_cast<QToolButton *>(window.tabs->cornerWidget(Qt::TopRightCorner));
    newButton->click();
    newButton->click();
    for (int i = 0; i < window.tabs->count(); ++i) {
        window.tabs->setTabText(i, (a ? QStringLiteral("A%1") : QStringLiteral("B%1")).arg(i));
        page(window, i)->setInitialDate(QDate(a ? 1980 : 1990, 1 + i, 1 + i));
    }
    window.move(a ? QPoint(10, 10) : QPoint(20, 20));
    window.resize(a ? QSize(500, 400) : QSize(600, 450));

    window.show();
    instance.serve(&window);
    // serve() listens from the next turn of the event loop; this is queued after it.
    QTimer::singleShot(0, &instance, [] { std::cout << "ready" << std::endl; });

    // The event loop cannot watch standard input on every platform.
    std::thread reader([&window] {
        std::string go;
        std::getline(std::cin, go);
        QMetaObject::invokeMethod(&window, &QWidget::close, Qt::QueuedConnection);
    });
    const int status = app.exec();
    reader.join();
    return status;
}
