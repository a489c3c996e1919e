// The built-in font "__DEFAULT": unpacks the image compiled into the program (DejaVu Sans
// converted by tools/fontbuilder). Depends on cv/encrypt.h (Base64) and zlib.
#include "cv/encrypt.h"
#include "cv/font.h"
#include "defaultfont_data.h"

#include <cstring>
#include <zlib.h>

namespace ZI50 {

bool cvGetBuiltInFont(std::vector<uint8_t>* image)
{
    static std::vector<uint8_t> cache;
    if (cache.empty()) {
        unsigned long n = (unsigned long)std::strlen(kDefaultFontPacked);
        std::vector<uint8_t> packed(Base64DecodeGetLength(n) + 4);
        unsigned long got = Base64Decode(packed.data(), kDefaultFontPacked, n);
        std::vector<uint8_t> plain(kDefaultFontSize);
        uLongf plainSize = kDefaultFontSize;
        if (uncompress(plain.data(), &plainSize, packed.data(), got) != Z_OK ||
            plainSize != kDefaultFontSize)
            return false;
        cache.swap(plain);
    }
    *image = cache;
    return true;
}

} // namespace ZI50
