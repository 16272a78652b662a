#pragma once

#include <QtGlobal>

#include <thread>

// Linux only: reads the font configuration on a thread of its own while the toolkit starts.
// The first widget that shows text makes the toolkit build its font database, and on Linux
// that begins with fontconfig parsing its configuration files: over a third of everything
// done before the first frame, and all of it on the main thread, after the toolkit's own
// start-up (loading the platform plugin, connecting to the display), which needs no fonts.
// Done here, the two overlap; the toolkit then finds the configuration loaded. fontconfig
// guards its configuration itself, so whatever else asks for it meanwhile is served correctly.
class FontWarmUp
{
    Q_DISABLE_COPY_MOVE(FontWarmUp)

public:
    // Before the application object, so that the reading runs beside its construction.
    FontWarmUp();
    // Waits for the reading, where wait() has not.
    ~FontWarmUp();

    // Before the first widget: from here on the toolkit uses the configuration itself.
    void wait();

private:
    std::thread reader;
};
