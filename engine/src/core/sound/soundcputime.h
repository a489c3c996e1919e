// CPU time of the calling thread, for the sound thread's own cost figures.
#pragma once
#include <cstdint>

namespace ZI50 {

// Microseconds of CPU time used by the calling thread so far.
uint64_t cvSoundThreadCpuMicros();

} // namespace ZI50
