// Fuzz target: the ".anm" animation reader, then every accessor on what it read.
#include "anim_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return animfuzz::Run("fuzz.anm", data, size, [](ZI50::TAnimatedTexture& t, const ZI50::str& n) {
        t.ParseFromANM(n);
    });
}
