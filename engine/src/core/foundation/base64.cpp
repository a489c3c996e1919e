// Standard Base64 (RFC 4648 alphabet, '=' padding). Decoding refuses text
// with characters outside the alphabet. Depends on cv/encrypt.h, cvWriteDbg.
#include "cv/encrypt.h"
#include "cv/dbg.h"

namespace ZI50 {

// Turns bytes into Base64 text and back, in groups of three bytes and four characters. Callers
// size their buffers with the two length functions, which round up to whole groups; Base64Decode
// then returns the true count. It reads the text through DigitAt in two passes, one that checks
// and one that writes, and accepts text whose final pads are left out.
const char BASE64_TABLE[66] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";

#define X255 255
// Values below 64 are digits, 64 marks the pad and 255 a character outside the alphabet. The table
// has 128 entries, so callers must test the byte before indexing.
const unsigned char BASE64_DECODE_TABLE[128] = {
    X255, X255, X255, X255, X255, X255, X255, X255, X255, X255, X255, X255, X255, X255, X255, X255,
    X255, X255, X255, X255, X255, X255, X255, X255, X255, X255, X255, X255, X255, X255, X255, X255,
    X255, X255, X255, X255, X255, X255, X255, X255, X255, X255, X255, 62,   X255, X255, X255, 63,
    52,   53,   54,   55,   56,   57,   58,   59,   60,   61,   X255, X255, X255, 64,   X255, X255,
    X255, 0,    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   11,   12,   13,   14,
    15,   16,   17,   18,   19,   20,   21,   22,   23,   24,   25,   X255, X255, X255, X255, X255,
    X255, 26,   27,   28,   29,   30,   31,   32,   33,   34,   35,   36,   37,   38,   39,   40,
    41,   42,   43,   44,   45,   46,   47,   48,   49,   50,   51,   X255, X255, X255, X255, X255,
};
#undef X255

// Five bytes need 7 / 3 * 4 = 8 characters. No terminating NUL is counted, nor does Base64Encode
// write one.
unsigned long Base64EncodeGetLength(unsigned long n)
{
    return (n + 2) / 3 * 4;
}

// An upper bound: 7 characters give 10 / 4 * 3 = 6, though they decode to 5 bytes.
unsigned long Base64DecodeGetLength(unsigned long n)
{
    return (n + 3) / 4 * 3;
}

unsigned long Base64Encode(void* out, const void* in, unsigned long n)
{
    auto* dst = static_cast<char*>(out);
    auto* src = static_cast<const unsigned char*>(in);
    unsigned long o = 0;
    for (unsigned long i = 0; i < n; i += 3) {
        unsigned long left = n - i;
        uint32_t group = uint32_t(src[i]) << 16;
        if (left > 1)
            group |= uint32_t(src[i + 1]) << 8;
        if (left > 2)
            group |= src[i + 2];
        // The bytes 48 69 make the group 0x486900, whose digits 18, 6 and 36 followed by one pad
        // give "SGk=".
        dst[o++] = BASE64_TABLE[(group >> 18) & 63];
        dst[o++] = BASE64_TABLE[(group >> 12) & 63];
        dst[o++] = left > 1 ? BASE64_TABLE[(group >> 6) & 63] : '=';
        dst[o++] = left > 2 ? BASE64_TABLE[group & 63] : '=';
    }
    return o;
}

// The value of character i of the text completed with pads to a multiple of
// 4 characters.
static unsigned DigitAt(const unsigned char* src, unsigned long n, unsigned long i)
{
    if (i >= n)
        return 64;
    return src[i] < 128 ? BASE64_DECODE_TABLE[src[i]] : 255;
}

unsigned long Base64Decode(void* out, const void* in, unsigned long n)
{
    auto* src = static_cast<const unsigned char*>(in);
    // Empty text must leave here, since total would be 0 and the look-back at the last two
    // characters would wrap.
    if (n == 0)
        return 0;
    // One character left over cannot hold a byte.
    if (n % 4 == 1) {
        cvWriteDbg("Warning: Base64Decode: truncated text of %lu characters rejected.", n);
        return 0;
    }
    unsigned long total = (n + 3) / 4 * 4;
    // Check everything first, so rejected text writes nothing.
    for (unsigned long i = 0; i < total; ++i) {
        unsigned v = DigitAt(src, n, i);
        bool lastGroup = i + 4 >= total;
        unsigned posInGroup = unsigned(i % 4);
        bool ok;
        // Pads may stand only in the last two places of the last group, and no digit may follow
        // one: "AB=C" is refused at its last character.
        if (v < 64)
            ok = !(lastGroup && posInGroup == 3 && DigitAt(src, n, i - 1) == 64);
        else if (v == 64)
            ok = lastGroup && posInGroup >= 2;
        else
            ok = false;
        if (!ok) {
            cvWriteDbg("Warning: Base64Decode: character %lu is not valid Base64; text rejected.", i);
            return 0;
        }
    }
    auto* dst = static_cast<unsigned char*>(out);
    unsigned long count = 0;
    for (unsigned long i = 0; i < total; i += 4) {
        unsigned d[4];
        for (int k = 0; k < 4; ++k) {
            d[k] = DigitAt(src, n, i + k);
            if (d[k] == 64)
                d[k] = 0;
        }
        uint32_t group = (d[0] << 18) | (d[1] << 12) | (d[2] << 6) | d[3];
        // Three bytes are written even for a padded group, so the destination needs
        // Base64DecodeGetLength(n) bytes, not just the count returned.
        dst[count] = (unsigned char)(group >> 16);
        dst[count + 1] = (unsigned char)(group >> 8);
        dst[count + 2] = (unsigned char)group;
        count += 3;
    }
    // Each pad takes one byte off the last group: "SGk=" yields 2 bytes and "SA==" yields 1.
    if (DigitAt(src, n, total - 1) == 64)
        --count;
    if (DigitAt(src, n, total - 2) == 64)
        --count;
    return count;
}

}  // namespace ZI50
