#include "deferredstart.h"

#include <QApplication>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace std::chrono_literals;

namespace {

class CountingWindow : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

} // namespace

// Work deferred past the first frame: it waits for the window's first paint, runs once, and
// runs even when the window is never painted.
class TestDeferredStart : public QObject
{
    Q_OBJECT

private slots:
    void afterFirstFrame();
    void withoutPaint();
};

void TestDeferredStart::afterFirstFrame()
{
    CountingWindow window;
    window.resize(200, 100);
    // A fallback far beyond the test, so that only the paint can start the work.
    DeferredStart deferred(&window, 1h);
    int paintsAtStart = -1;
    connect(&deferred, &DeferredStart::started, this, [&] { paintsAtStart = window.paints; });
    QSignalSpy spy(&deferred, &DeferredStart::started);

    window.show();
    QCOMPARE(spy.count(), 0);
    QVERIFY(!deferred.hasStarted());
    QVERIFY(spy.wait());
    QVERIFY(paintsAtStart >= 1);
    QVERIFY(deferred.hasStarted());

    // Later frames start nothing again.
    window.repaint();
    window.hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(window.paints >= 2);
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 1);
}

void TestDeferredStart::withoutPaint()
{
    CountingWindow window;
    // Shown, but never painted, as a window on a desktop out of view.
    window.setUpdatesEnabled(false);
    DeferredStart deferred(&window, 10ms);
    QSignalSpy spy(&deferred, &DeferredStart::started);

    window.show();
    QCOMPARE(spy.count(), 0);
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(window.paints, 0);
}

QTEST_MAIN(TestDeferredStart)
#include "tst_deferredstart.moc"
