// TPVRTexture: the PVR reader of the GL ES texture store. Takes a ".pvr" or ".pvz" file,
// checks it, merges an optional PVR alpha mask, and either uploads every level in the file
// to a new GL texture or keeps the first level in main memory (memory-only textures).
// Levels are converted to blue, green, red, alpha pixels first: PVRTC is decoded in
// software, as this GL has no PVRTC formats. Depends on cv/pvr.h, GLES 1.1.
#pragma once
#include "cv/math.h"
#include "cv/str.h"

#include <GLES/gl.h>

#include <cstdint>

namespace ZI50 {

class TPVRTexture {
public:
    // A new reader result, or null (with a debug line where the reason is worth one).
    static TPVRTexture* LoadFromFile(const str& file, const str& mask, bool slow);

    GLuint mGLName = 0;            // 0 for memory-only
    uint32_t mImageWidth = 0, mImageHeight = 0;
    uint32_t mTextureWidth = 0, mTextureHeight = 0;
    uint32_t mPixelType = 0;
    bool mAlphaMaskPresent = false;
    bool mHasAlpha = false;
    // Memory-only: the first level as blue, green, red, alpha pixels of the texture size
    // (array new; the taker owns it). Null otherwise.
    TColor32* mPixels = nullptr;
};

} // namespace ZI50
