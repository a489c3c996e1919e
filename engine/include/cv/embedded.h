// Files compiled into the program at build time (the built-in Lua libraries).
#pragma once
#include <cstddef>

namespace ZI50 {
// Finds an embedded file by its base name ("ScreenInit", "particles", ...).
// False when no file of that name was embedded.
bool cvGetEmbeddedFile(const char* name, const char** data, size_t* size);
}
