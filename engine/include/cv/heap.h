// cvTuneHeap: the allocator settings the engine wants, made once at start-up (glibc's
// mallopt; nothing elsewhere). cvReleaseCodePages: handing back the resident pages of
// libraries' code that has gone quiet (Linux; nothing elsewhere). Depends on nothing.
#pragma once

namespace ZI50 {

// Keeps freed heap memory in the process instead of handing it back to the system at
// once. The software GL driver allocates and frees tens of kilobytes of state for every
// draw; returned to the system, those pages fault in again on the next draw, which costs
// more than the drawing. Call once, before the first allocation that matters (cvVTInit
// does); later calls change nothing.
void cvTuneHeap();

// Unmaps from the process the resident pages of the read-only code (r-x, file-backed,
// never written) of each loaded library whose path contains one of the comma-separated
// names. The pages stay in the system's file cache and fault back in from there when the
// code runs again, so this is safe at any time; it pays where a large library runs only
// in bursts: the software GL driver's shader compiler (libLLVM) is touched for some 45 MB
// while a screen's shader variants are built and not at all while frames are drawn.
// The mappings are found (and checked never written) at the first call for a list of names.
// Returns the size in KB of the code mappings dropped; 0 when nothing matched.
long cvReleaseCodePages(const char* names);

// The process's resident file-backed (and shared) memory in KB, read cheaply (statm);
// -1 where unknown.
long cvResidentFileKb();

} // namespace ZI50
