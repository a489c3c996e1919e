// cvTuneHeap: the allocator settings the engine wants, made once at start-up (glibc's
// mallopt; nothing elsewhere). Depends on nothing.
#pragma once

namespace ZI50 {

// Keeps freed heap memory in the process instead of handing it back to the system at
// once. The software GL driver allocates and frees tens of kilobytes of state for every
// draw; returned to the system, those pages fault in again on the next draw, which costs
// more than the drawing. Call once, before the first allocation that matters (cvVTInit
// does); later calls change nothing.
void cvTuneHeap();

} // namespace ZI50
