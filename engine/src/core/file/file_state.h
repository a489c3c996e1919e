// Process-wide state of the file layer: the resource map, the mask set and the
// three data folders, each behind its lock. Internal to engine/src/core/file.
// Depends on: cv/file.h.
#pragma once

#include "cv/file.h"

#include <mutex>
#include <set>

namespace ZI50 {
namespace filestate {

// Guarded by cvResourceMapMutex().
TResourceMap& ResourceMap();
// The folders of "user:", "common:" and "desktop:"; guarded by cvResourceMapMutex().
str& UserDir();
str& CommonDir();
str& DesktopDir();

// Names the mask file excludes; guarded by IgnoredMutex().
std::set<str>& IgnoredFiles();
std::mutex& IgnoredMutex();

// Byte-wise ASCII lower case of a text (bytes 0x80 and above untouched).
str Lower(const str& text);
// True when text begins with prefix (byte-wise, case-sensitive).
bool StartsWith(const char* text, const char* prefix);

// The new position of a seek inside data of `size` bytes, for the memory-style
// backends: an unknown origin keeps the position, and the result is clamped
// to the size. `atEOF` is cleared when the position lands inside the data.
unsigned long SeekPosition(long offset, _eFileSeek origin, unsigned long position,
                           unsigned long size, bool& atEOF);

} // namespace filestate
} // namespace ZI50
