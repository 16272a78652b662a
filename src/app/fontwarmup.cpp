#include "fontwarmup.h"

#include <fontconfig/fontconfig.h>
#include <malloc.h>

FontWarmUp::FontWarmUp()
{
    // A thread's first allocation would otherwise give it a heap of its own: what the reading
    // frees there (most of what it allocates) is never reused by the main thread, and the few
    // threads the toolkit starts keep one each as well. Shared, the heap stays the size it has
    // when the main thread reads the configuration itself.
    mallopt(M_ARENA_MAX, 1);
    reader = std::thread([] { FcInit(); });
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
