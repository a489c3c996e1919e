// Per-thread CPU time through the POSIX thread CPU clock.
#include "core/sound/soundcputime.h"
#include <time.h>

namespace ZI50 {

uint64_t cvSoundThreadCpuMicros()
{
    struct timespec ts;
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) != 0)
        return 0;
    return (uint64_t)ts.tv_sec * 1000000u + (uint64_t)ts.tv_nsec / 1000u;
}

} // namespace ZI50
