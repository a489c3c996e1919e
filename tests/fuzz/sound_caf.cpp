// Fuzz target: the CAF container reader and the IMA4 decoder over memory,
// reading the whole sound in packets and at an odd offset.
#include "cv/cafreader.h"
#include "cv/ima4datasource.h"
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZI50::TCafMemorySource bytes(data, size);
    TIma4DataSource source;
    if (!source.InitFromSource(&bytes))
        return 0;
    std::vector<unsigned char> buffer(8192);
    const uint64_t length = source.GetRawLength();
    const uint64_t limit = length < (1u << 20) ? length : (1u << 20);
    for (uint64_t offset = 0; offset < limit;) {
        unsigned got = source.Read(buffer.data(), (unsigned)offset, 8192);
        if (got > 8192)
            __builtin_trap();
        if (got == 0)
            break;
        offset += got;
    }
    if (length > 3)
        source.Read(buffer.data(), (unsigned)(length / 3) | 1u, 1001);
    return 0;
}
