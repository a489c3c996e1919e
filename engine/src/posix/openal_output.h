// Shared state of the OpenAL output: the global lock taken around every
// OpenAL call of the sound instances, and whether a device and context exist.
#pragma once
#include "cv/thread.h"

namespace ZI50 {

// The global OpenAL lock (third in the sound lock order).
TMutex& cvOpenAlLock();
// True while an OpenAL device and current context exist.
bool cvOpenAlOutputReady();
void cvSetOpenAlOutputReady(bool ready);
// Decides the openal-soft driver before the first OpenAL call: when neither
// ALSOFT_DRIVERS nor ALSOFT_CONF is set and the program runs headless or no
// sound device or sound server can be found, selects the null driver (a
// failed open cannot be retried with another driver). Returns true when the
// null driver was chosen here.
bool cvChooseOpenAlDriver(bool headless);
// Opens the OpenAL device and creates its context on a thread of its own, so that the
// driver's start-up overlaps the GL driver's; the sound manager takes them when it is
// made (and opens them itself when this was not called). Once per run; main thread.
void cvOpenSoundOutputEarly();

} // namespace ZI50
