// Fuzz target: Ogg Vorbis data decoded through the engine's Ogg data source
// from memory, read sequentially and at an offset taken from the input.
#include "cv/oggdatasource.h"
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZI50::TOggDataSource source;
    if (!source.InitFromMemory(data, size))
        return 0;
    std::vector<unsigned char> buffer(4096 + 1);
    const uint64_t length = source.GetRawLength();
    const uint64_t limit = length < (1u << 20) ? length : (1u << 20);
    for (uint64_t offset = 0; offset < limit;) {
        unsigned got = source.Read(buffer.data(), (unsigned)offset, 4096);
        if (got > 4096)
            __builtin_trap();   // a decoder error counted as bytes
        if (got == 0)
            break;
        offset += got;
    }
    if (size >= 4 && length > 0) {
        uint32_t at;
        std::memcpy(&at, data, 4);
        source.Read(buffer.data(), (unsigned)(at % length) & ~3u, 777);
    }
    return 0;
}
