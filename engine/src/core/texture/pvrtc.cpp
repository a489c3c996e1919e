// Software decoder of PVRTC (version 1, 2 and 4 bits per pixel), for GL drivers without
// the compressed formats. A block of 8 bytes covers 4 x 4 pixels (4 bpp) or 8 x 4 (2 bpp):
// the low word holds the modulation, the high word two colours A and B. Each pixel's A and
// B are bilinear blends of the four nearest blocks' colours (block centres, wrapping at
// the edges); the modulation weight (0..8 eighths) mixes them. Blocks are stored in
// twiddled (Morton) order. Depends on cv/pvr.h.
#include "cv/pvr.h"

#include <algorithm>
#include <vector>

namespace ZI50 {

namespace {

struct TRgba {
    int r, g, b, a; // 8-bit channels
};

inline int Rep5(int v) { return (v << 3) | (v >> 2); }  // 5 bits to 8
inline int To5From4(int v) { return (v << 1) | (v >> 3); }
inline int To5From3(int v) { return (v << 2) | (v >> 1); }

// Colour A: bits 15..1 of the colour word (bit 15 opaque).
TRgba ColourA(uint32_t word)
{
    if (word & 0x8000)
        return {Rep5((word >> 10) & 31), Rep5((word >> 5) & 31), Rep5(To5From4((word >> 1) & 15)), 255};
    int a4 = ((word >> 12) & 7) << 1;
    return {Rep5(To5From4((word >> 8) & 15)), Rep5(To5From4((word >> 4) & 15)), Rep5(To5From3((word >> 1) & 7)),
            (a4 << 4) | a4};
}

// Colour B: bits 31..16 of the colour word (bit 31 opaque).
TRgba ColourB(uint32_t word)
{
    if (word & 0x80000000u)
        return {Rep5((word >> 26) & 31), Rep5((word >> 21) & 31), Rep5((word >> 16) & 31), 255};
    int a4 = ((word >> 28) & 7) << 1;
    return {Rep5(To5From4((word >> 24) & 15)), Rep5(To5From4((word >> 20) & 15)), Rep5(To5From4((word >> 16) & 15)),
            (a4 << 4) | a4};
}

uint32_t Word(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

bool IsPvrPowerOfTwo(uint32_t v) { return v && !(v & (v - 1)); }

} // namespace

uint32_t cvPvrtcBlockIndex(uint32_t x, uint32_t y, uint32_t blocksX, uint32_t blocksY)
{
    // Bits of y and x interleave (y in the lower place) up to the smaller side; the rest of
    // the larger side's coordinate follows above.
    const uint32_t minSide = std::min(blocksX, blocksY);
    uint32_t index = 0, bit = 1, shift = 0;
    for (uint32_t src = 1; src < minSide; src <<= 1, bit <<= 2, ++shift) {
        if (y & src)
            index |= bit;
        if (x & src)
            index |= bit << 1;
    }
    const uint32_t rest = (blocksX < blocksY ? y : x) >> shift;
    return index | (rest << (2 * shift));
}

bool cvDecodePvrtc(const uint8_t* data, uint64_t bytes, uint32_t width, uint32_t height, bool twoBpp,
                   uint8_t* bgra)
{
    if (!IsPvrPowerOfTwo(width) || !IsPvrPowerOfTwo(height))
        return false;
    const uint32_t bw = twoBpp ? 8 : 4, bh = 4;
    const uint32_t blocksX = std::max<uint32_t>(width / bw, 2), blocksY = std::max<uint32_t>(height / bh, 2);
    if (bytes < uint64_t(blocksX) * blocksY * 8)
        return false;
    // The decode covers whole blocks; small levels are cut to their size at the end.
    const uint32_t fw = blocksX * bw, fh = blocksY * bh;

    std::vector<TRgba> colourA(size_t(blocksX) * blocksY), colourB(colourA.size());
    // Per pixel: modulation weight in eighths (-1: to be interpolated), interpolation
    // mode for 2 bpp (1 both, 2 horizontal, 3 vertical), punch-through alpha.
    std::vector<int8_t> weight(size_t(fw) * fh), mode(size_t(fw) * fh, 0);
    std::vector<uint8_t> punch(size_t(fw) * fh, 0);
    for (uint32_t by = 0; by < blocksY; ++by) {
        for (uint32_t bx = 0; bx < blocksX; ++bx) {
            const uint8_t* block = data + size_t(cvPvrtcBlockIndex(bx, by, blocksX, blocksY)) * 8;
            uint32_t mod = Word(block), colour = Word(block + 4);
            colourA[size_t(by) * blocksX + bx] = ColourA(colour & 0xFFFF);
            colourB[size_t(by) * blocksX + bx] = ColourB(colour);
            const bool flag = (colour & 1) != 0;
            for (uint32_t py = 0; py < bh; ++py) {
                for (uint32_t px = 0; px < bw; ++px) {
                    const size_t at = size_t(by * bh + py) * fw + bx * bw + px;
                    if (!twoBpp) {
                        int v = (mod >> (2 * (py * 4 + px))) & 3;
                        if (!flag) {
                            static const int8_t kWeights[4] = {0, 3, 5, 8};
                            weight[at] = kWeights[v];
                        } else {
                            static const int8_t kWeights[4] = {0, 4, 4, 8};
                            weight[at] = kWeights[v];
                            punch[at] = v == 2;
                        }
                    } else if (!flag) {
                        weight[at] = ((mod >> (py * 8 + px)) & 1) ? 8 : 0;
                    }
                }
            }
            if (twoBpp && flag) {
                // Only the pixels of one checkerboard colour are stored, 2 bits each; the
                // lowest bit chooses between averaging in both directions or in one.
                int m = 1;
                if (mod & 1) {
                    m = (mod & (1u << 20)) ? 3 : 2;
                    mod = (mod & (1u << 21)) ? (mod | (1u << 20)) : (mod & ~(1u << 20));
                }
                mod = (mod & 2) ? (mod | 1) : (mod & ~1u);
                static const int8_t kWeights[4] = {0, 3, 5, 8};
                for (uint32_t py = 0; py < bh; ++py)
                    for (uint32_t px = 0; px < bw; ++px) {
                        const size_t at = size_t(by * bh + py) * fw + bx * bw + px;
                        mode[at] = (int8_t)m;
                        if (((px ^ py) & 1) == 0) {
                            weight[at] = kWeights[mod & 3];
                            mod >>= 2;
                        } else {
                            weight[at] = -1;
                        }
                    }
            }
        }
    }
    if (twoBpp) {
        auto at = [&](int x, int y) { return weight[size_t((y + fh) % fh) * fw + (x + fw) % fw]; };
        std::vector<int8_t> resolved(weight);
        for (uint32_t y = 0; y < fh; ++y)
            for (uint32_t x = 0; x < fw; ++x) {
                const size_t i = size_t(y) * fw + x;
                if (weight[i] >= 0)
                    continue;
                const int X = (int)x, Y = (int)y;
                const int up = at(X, Y - 1), down = at(X, Y + 1), left = at(X - 1, Y), right = at(X + 1, Y);
                if (mode[i] == 2)
                    resolved[i] = (int8_t)((left + right + 1) / 2);
                else if (mode[i] == 3)
                    resolved[i] = (int8_t)((up + down + 1) / 2);
                else
                    resolved[i] = (int8_t)((up + down + left + right + 2) / 4);
            }
        weight.swap(resolved);
    }

    // Colours: bilinear between the centres of the four nearest blocks.
    const int half = (int)bw / 2, halfY = (int)bh / 2;
    for (uint32_t y = 0; y < std::min(height, fh); ++y) {
        const int ry = (int)y - halfY;
        const int by0 = ry >= 0 ? ry / (int)bh : -1;
        const int fy = ry - by0 * (int)bh;
        const uint32_t y0 = (uint32_t)((by0 + (int)blocksY) % (int)blocksY), y1 = (y0 + 1) % blocksY;
        for (uint32_t x = 0; x < std::min(width, fw); ++x) {
            const int rx = (int)x - half;
            const int bx0 = rx >= 0 ? rx / (int)bw : -1;
            const int fx = rx - bx0 * (int)bw;
            const uint32_t x0 = (uint32_t)((bx0 + (int)blocksX) % (int)blocksX), x1 = (x0 + 1) % blocksX;
            const int wx1 = fx, wx0 = (int)bw - fx, wy1 = fy, wy0 = (int)bh - fy;
            const int total = (int)(bw * bh);
            auto blend = [&](const std::vector<TRgba>& c, int TRgba::*ch) {
                return (c[y0 * blocksX + x0].*ch * wx0 * wy0 + c[y0 * blocksX + x1].*ch * wx1 * wy0 +
                        c[y1 * blocksX + x0].*ch * wx0 * wy1 + c[y1 * blocksX + x1].*ch * wx1 * wy1);
            };
            const size_t i = size_t(y) * fw + x;
            const int w = weight[i];
            uint8_t* out = bgra + (size_t(y) * width + x) * 4;
            int TRgba::*channels[4] = {&TRgba::b, &TRgba::g, &TRgba::r, &TRgba::a};
            for (int k = 0; k < 4; ++k) {
                const int a = blend(colourA, channels[k]), b = blend(colourB, channels[k]);
                // a and b are scaled by total; the weight by 8.
                out[k] = (uint8_t)((a * (8 - w) + b * w + total * 4) / (total * 8));
            }
            if (punch[i])
                out[3] = 0;
        }
    }
    return true;
}

} // namespace ZI50
