// Pixel arithmetic two pixels at a time for the CPU rasteriser: a pair's eight channels in
// 16-bit lanes (B G R A B G R A), written with the GCC and Clang vector extensions, which
// become SSE2 on x86-64 and NEON on arm64. Every operation rounds exactly as the
// rasteriser's one-pixel form (Lerp8, MulByte, the blender's MulNorm with saturation), so
// that a pixel comes out the same whichever form draws it: no lane ever passes 16 bits.
// Spans of fragments are blended into a row here.
// Depends on the C++ standard library only.
#pragma once
#include <cstdint>
#include <cstring>

namespace ZI50 {
namespace soft {

typedef uint16_t TLanes __attribute__((vector_size(16)));
typedef uint8_t TLaneBytes __attribute__((vector_size(8)));
typedef uint32_t TPixelPair __attribute__((vector_size(8)));

inline TLanes Widen(uint32_t p0, uint32_t p1)
{
    const TPixelPair pair = {p0, p1};
    return __builtin_convertvector((TLaneBytes)pair, TLanes);
}

inline TLanes WidenAt(const uint32_t* p)
{
    TLaneBytes b;
    memcpy(&b, p, 8);
    return __builtin_convertvector(b, TLanes);
}

inline void StorePair(uint32_t* p, TLanes v)
{
    const TLaneBytes b = __builtin_convertvector(v, TLaneBytes);
    memcpy(p, &b, 8);
}

inline void StoreFirst(uint32_t* p, TLanes v)
{
    const TLaneBytes b = __builtin_convertvector(v, TLaneBytes);
    memcpy(p, &b, 4);
}

inline TLanes Splat(uint32_t x) { return TLanes{} + uint16_t(x); }

// Each pixel's weight (0..256) in its four lanes.
inline TLanes Weights(uint32_t w0, uint32_t w1)
{
    return TLanes{uint16_t(w0), uint16_t(w0), uint16_t(w0), uint16_t(w0),
                  uint16_t(w1), uint16_t(w1), uint16_t(w1), uint16_t(w1)};
}

// A colour's channels in both pixels' lanes.
inline TLanes ColourLanes(uint32_t c) { return Widen(c, c); }

// (a * (256 - w) + b * w + 128) >> 8: at most 255 * 256 + 128 in a lane.
inline TLanes Lerp(TLanes a, TLanes b, TLanes w) { return (a * (256 - w) + b * w + 128) >> 8; }

// a * b / 255 as MulByte rounds it.
inline TLanes MulByteLanes(TLanes a, TLanes b)
{
    const TLanes t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// a * b / 255 as the blender rounds it.
inline TLanes MulNormLanes(TLanes a, TLanes b)
{
    const TLanes ab = a * b;
    return (ab + (ab >> 8) + 128) >> 8;
}

// Lanes below 512 saturated at 255.
inline TLanes Saturate(TLanes x) { return (x | (0 - (x >> 8))) & 255; }

inline TLanes AlphaLanes(TLanes v) { return __builtin_shufflevector(v, v, 3, 3, 3, 3, 7, 7, 7, 7); }

// Blending that a span can take: replacing, source over and added by source alpha, with
// every channel written and no alpha test.
enum ESpanBlend { kSpanReplace, kSpanOver, kSpanAddAlpha };

// The pair of fragments s written over the pair d.
template <ESpanBlend B> inline TLanes BlendLanes(TLanes s, TLanes d)
{
    if (B == kSpanReplace)
        return s;
    const TLanes sa = AlphaLanes(s);
    if (B == kSpanOver)
        return Saturate(MulNormLanes(s, sa) + MulNormLanes(d, 255 - sa));
    return Saturate(MulNormLanes(s, sa) + d);
}

// Blends n fragments into the row p. Pairs whose fragments are both clear leave the row
// as it is under either blend (a fragment with alpha 0 adds nothing), and opaque pairs
// written over replace it, as the blender computes them.
template <ESpanBlend B> void BlendSpan(uint32_t* p, const uint32_t* frag, int n)
{
    if (B == kSpanReplace) {
        memcpy(p, frag, size_t(n) * 4);
        return;
    }
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        const uint32_t f0 = frag[i], f1 = frag[i + 1];
        if (((f0 | f1) >> 24) == 0)
            continue;
        if (B == kSpanOver && (f0 & f1) >> 24 == 255) {
            p[i] = f0;
            p[i + 1] = f1;
            continue;
        }
        StorePair(p + i, BlendLanes<B>(Widen(f0, f1), WidenAt(p + i)));
    }
    if (i < n && frag[i] >> 24)
        StoreFirst(p + i, BlendLanes<B>(Widen(frag[i], 0), Widen(p[i], 0)));
}

} // namespace soft
} // namespace ZI50
