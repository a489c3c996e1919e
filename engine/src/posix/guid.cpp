// GUIDs and the computer id. There is no hardware fingerprint on this
// platform, so both use the fingerprint 0: the computer id is the same on
// every machine. Uses time() and the C library's rand() (seeded at start-up).
#include "cv/dbg.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace ZI50 {

bool GetHardwareFingerprint(int64_t& fingerprint)
{
    (void)fingerprint;
    return true;
}

void cvGenerateGUID(uint32_t guid[4])
{
    int64_t fingerprint = 0;
    GetHardwareFingerprint(fingerprint);
    const uint64_t f = (uint64_t)fingerprint;
    guid[0] = (uint32_t)(f & 0xFFFFFFFFu);
    guid[1] = (uint32_t)(f >> 32);
    guid[2] = (uint32_t)time(nullptr);
    guid[3] = (uint32_t)rand();
}

str cvGenerateGUIDStr()
{
    uint32_t g[4];
    cvGenerateGUID(g);
    return str::getFormattedUnsafe("%08x%08x%08x%08x", g[0], g[1], g[2], g[3]);
}

str cvGetComputerId()
{
    int64_t fingerprint = 0;
    GetHardwareFingerprint(fingerprint);
    unsigned char b[8];
    const uint64_t f = (uint64_t)fingerprint;
    for (int i = 0; i < 8; ++i)
        b[i] = (unsigned char)(f >> (8 * i));  // memory order, little-endian
    b[6] = b[3];
    b[7] = b[4];
    char id[17];
    for (int i = 0; i < 8; ++i) {
        const unsigned x = (unsigned)(b[i] ^ b[(i + 1) % 8]);
        id[2 * i] = (char)(64 + (x & 31));
        id[2 * i + 1] = (char)(65 + (i + 1) + (x >> 5));
    }
    id[16] = 0;
    return str(id);
}

}  // namespace ZI50
