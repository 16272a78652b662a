#include "fontwarmup.h"

#include <fontconfig/fontconfig.h>
#include <sched.h>

FontWarmUp::FontWarmUp()
{
    reader = std::thread([startingCpu = sched_getcpu()] {
        // Kept off the processor the main thread is on: sharing it, the reading took it over
        // whenever the main thread waited for the display, and kept it for its time slice
        // while the main thread, woken by the reply, waited in turn (1 to 2 ms of the start).
        cpu_set_t allowed;
        if (startingCpu >= 0 && sched_getaffinity(0, sizeof allowed, &allowed) == 0
            && CPU_COUNT(&allowed) > 1) {
            CPU_CLR(startingCpu, &allowed);
            sched_setaffinity(0, sizeof allowed, &allowed);
        }
        FcInit();
    });
}

FontWarmUp::~FontWarmUp()
{
    wait();
}

void FontWarmUp::wait()
{
    if (reader.joinable()) {
        reader.join();
    }
}
