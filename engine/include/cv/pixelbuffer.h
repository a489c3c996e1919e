// cvAllocPixels / cvFreePixels: the buffers image decoders write their pixels into. Large
// ones are mappings of their own, so that freeing one hands its pages back to the system,
// whichever thread frees it. Depends on nothing.
#pragma once

#include <cstddef>

namespace ZI50 {

// Buffers of at least this many bytes are mapped (where the system allows); smaller ones
// come from the heap.
const size_t kMappedPixelBytes = 256 * 1024;

// A buffer of bytes for decoded pixels, its contents undefined; nullptr when the memory
// cannot be had (with a debug line). Pictures are decoded on the loader's decoding threads
// and freed on the loader thread once uploaded: from the heap, each decoding thread's
// share would stay resident in that thread's own heap arena after the free, and a
// level's large pictures add up to tens of megabytes that way.
void* cvAllocPixels(size_t bytes);

// Frees a buffer of cvAllocPixels (nullptr is ignored), on any thread. A mapped buffer's
// pages go back to the system a moment later, on a thread that does only that, so the
// freeing thread does not wait for it; the last few freed (48 MB at most, and no more of
// them than cvSetPicturesAhead's count) serve the next pictures they can hold first, and go
// back once a second passes with no buffer made or freed.
void cvFreePixels(void* pixels);

// How many pictures wait to be decoded (the loader's decoding threads tell): freed buffers
// are kept for them only, so that none stays resident once a load has decoded its last.
void cvSetPicturesAhead(size_t pictures);

// Waits until every buffer freed so far has left the process, the kept ones too (for tests
// and for measuring).
void cvWaitFreedPixels();

} // namespace ZI50
