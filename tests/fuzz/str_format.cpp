// Fuzz target: typed formatting with an arbitrary format text. Whatever the
// format asks for, each argument is rendered from its own type: no read of
// a missing argument, no write through one, no crash.
#include "cv/str.h"
#include "cv/unit.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace ZI50;

namespace {
struct Thing
{
    int x;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 2048)
        return 0;
    const uint8_t pick = data[0];
    const str format(std::string((const char*)data + 1, size - 1));
    Thing thing{1};
    str out;
    switch (pick % 6) {
    case 0:
        out = str::getFormatted(format);
        break;
    case 1:
        out = str::getFormatted(format, (int)pick - 128);
        break;
    case 2:
        out = str::getFormatted(format, str("t\xC3\xA9xt"), 2.5, (const char*)nullptr);
        break;
    case 3:
        out = str::getFormatted(format, "abc", &thing, 1.5f, TUnit(3), 'x', (unsigned char)0xE9);
        break;
    case 4:
        out = str::getFormatted(format, ~0ull, -1LL, (long double)1e300L, (Thing*)nullptr, true);
        break;
    default:
        out = str::getFormatted(format, format, (char*)nullptr, 0xFFFFFFFFu, (short)-3, std::string("s"));
        break;
    }
    if (out.bytes() < 0 || out.get_utf8()[out.bytes()] != 0)
        abort();
    return 0;
}
