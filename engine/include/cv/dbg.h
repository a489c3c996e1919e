// The debug channel and identifiers: cvWriteDbg (one line to standard
// error), GUIDs, the computer id and the allocation counters.
#pragma once

#include "cv/str.h"

#include <cstddef>
#include <cstdint>

namespace ZI50 {

// Writes the text's bytes and a line end to standard error and flushes it.
// Problem reports begin with "ERROR: " or "Warning: " by convention; the
// writer adds nothing. Lines written from several threads never interleave.
void cvWriteDbg(const str& text);

// Printf-style form: cvWriteDbg("ERROR: can't open %s", name) writes
// str::getFormatted(format, args...). With no arguments the text is written
// as it is.
template <typename A1, typename... A>
void cvWriteDbg(const str& format, A1 a1, A... args)
{
    cvWriteDbg(str::getFormatted(format, a1, args...));
}

// Optional listener that sees every debug line (without its line end) after
// it was written; tests use it to check diagnostics. Null removes it. The
// listener runs under the writer's lock: it must not write debug lines itself.
typedef void (*TDbgListener)(const str& line, void* user);
void cvSetDbgListener(TDbgListener listener, void* user);

// A GUID: fingerprint low word, fingerprint high word, time(nullptr), rand().
void cvGenerateGUID(uint32_t guid[4]);
// The four words as "%08x%08x%08x%08x": 32 lower-case hexadecimal digits.
str cvGenerateGUIDStr();
// 16 characters derived from the hardware fingerprint; odd positions have
// codes 64 to 95, even positions 66 to 80. Constant here (no fingerprint).
str cvGetComputerId();
// Answers true and leaves the number as it was: this platform offers no
// hardware fingerprint, so every caller uses 0.
bool GetHardwareFingerprint(int64_t& fingerprint);

// The heap in use now and the most seen by any reading, in bytes, from the C library's
// allocator statistics (0 where the C library keeps none).
size_t cvGetTotalAllocated();
size_t cvGetMaxAllocated();

}  // namespace ZI50
