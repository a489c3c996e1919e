// Fuzz target: the "CVPK" pack index. Any bytes give either no pack or a list
// of whole entries; nothing may read past the data, whatever the entry count.
#include "cv/pack.h"

#include <cstdint>
#include <cstdlib>

using namespace ZI50;

namespace {

struct TCount
{
    size_t entries = 0;
    size_t size = 0;
};

void Add(void* ctx, const str& name, unsigned, unsigned)
{
    TCount* c = static_cast<TCount*>(ctx);
    ++c->entries;
    if (name.bytes() > 255)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TCount count;
    count.size = size;
    bool pack = TFlatFile::ParseIndex(data, size, Add, &count);
    // Each whole entry takes at least 9 bytes after the 8-byte header.
    if (pack && count.entries > (size - 8) / 9 + 1)
        abort();
    return 0;
}
