// TPVRTexture::LoadFromFile and the GL ES store's PvrLoadImage: file bytes, header checks,
// "autoslow" for oversized files, the mask merge, the level upload loop (each level turned
// into blue, green, red, alpha pixels; a GL error fails the load) or the memory-only copy.
// Depends on gles/pvrtexture.h, gles/glestexturedata.h, gles/glstatecache.h, cv/pvr.h.
#include "gles/pvrtexture.h"

#include "cv/dbg.h"
#include "cv/platform.h"
#include "cv/pvr.h"
#include "cv/texture.h"
#include "cv/thread.h"
#include "gles/glestexturedata.h"
#include "gles/glstatecache.h"

#include <GLES/glext.h>

#include <algorithm>
#include <new>
#include <vector>

namespace ZI50 {

namespace {

// Reads a PVR file into a temporary TPVRTexture, then moves its contents into the store's texture
// data. LoadFromFile parses the header, settles whether the texture is memory-only, merges the
// mask, and then either decodes the first level into mPixels or uploads level after level to a new
// GL name. PvrLoadImage takes over that name or pixel array and deletes the reader. TPVRTexture
// has no destructor, so each failure path must release by hand what it has made so far.
const char* const sAutoSlowStr = "autoslow";

// Discards errors left by earlier calls, so that the check after glTexImage2D speaks for that
// upload alone. The limit of 16 ends the loop even if glGetError keeps returning an error.
void DrainPvrGLErrors()
{
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

} // namespace

TPVRTexture* TPVRTexture::LoadFromFile(const str& file, const str& mask, bool slow)
{
    std::vector<uint8_t> data;
    if (!cvGetPvrDataFromFile(file, &data))
        return nullptr;
    TPvrHeader header;
    const char* why = nullptr;
    if (!header.Parse(data, &why)) {
        cvWriteDbg("ERROR: PVR texture %s refused: %s", file.c_str(), why ? why : "");
        return nullptr;
    }
    const int32_t maxSize = TTexture::GetMaxTextureSize();
    // A maximum of 0 or less disables the size test. Widening to 64 bits keeps a side above the
    // int32_t range from turning negative.
    if (!slow && maxSize > 0 && ((int64_t)header.width > maxSize || (int64_t)header.height > maxSize)) {
        // Asked once per process, when the first oversized file arrives; the answer then holds for
        // later loads.
        static const bool autoForceSlowTextures = TPlatform::IsEnabled(str(sAutoSlowStr));
        if (!autoForceSlowTextures)
            return nullptr;
        slow = true;
    }
    // For pixel types outside this range the mask is ignored and the load goes on; within it, an
    // unreadable or unmergeable mask fails the whole load.
    if (!mask.empty() && header.pixelType >= kPvrRgba4444 && header.pixelType <= kPvrRgba8888) {
        std::vector<uint8_t> maskData;
        if (!cvGetPvrDataFromFile(mask, &maskData) || !cvPvrMergeMask(header, &data, maskData))
            return nullptr;
    }
    const bool hasAlpha = header.HasAlpha();
    // Taken after the merge, which receives the vector by pointer: an address taken earlier would
    // dangle if the vector were reallocated.
    const uint8_t* payload = data.data() + kPvrHeaderSize;

    TPVRTexture* result = new TPVRTexture;
    result->mImageWidth = header.imageWidth;
    result->mImageHeight = header.imageHeight;
    result->mTextureWidth = header.width;
    result->mTextureHeight = header.height;
    result->mPixelType = header.pixelType;
    result->mAlphaMaskPresent = header.alphaMask != 0;
    result->mHasAlpha = hasAlpha;

    if (slow) {
        TColor32* pixels = new (std::nothrow) TColor32[size_t(header.width) * header.height];
        if (!pixels || !cvPvrLevelToBgra(header.pixelType, payload, header.dataLength, header.width, header.height,
                                         hasAlpha, reinterpret_cast<uint8_t*>(pixels))) {
            delete[] pixels;
            delete result;
            return nullptr;
        }
        result->mPixels = pixels;
        return result;
    }

    TGlStateCache* cache = TGlStateCache::GetInstance();
    // The binds below bypass the cache. Synchronising to no texture first, and binding 0 at the
    // end, keeps GL in line with what the cache believes is bound.
    cache->mDesiredTexture = nullptr;
    cache->SynchronizeVtAndGlStates();
    DrainPvrGLErrors();
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    std::vector<uint8_t> level;
    uint64_t offset = 0;
    uint32_t w = header.width, h = header.height;
    for (int index = 0; offset < header.dataLength; ++index) {
        const uint64_t size = cvPvrLevelSize(header.pixelType, w, h);
        if (offset + size > header.dataLength)
            break; // a level cut short by the data length is not uploaded
        level.resize(size_t(w) * h * 4);
        if (!cvPvrLevelToBgra(header.pixelType, payload + offset, size, w, h, hasAlpha, level.data())) {
            cvWriteDbg("ERROR: PVR texture %s: level %d cannot be decoded", file.c_str(), index);
            // Only the first level is indispensable. If a later one cannot be decoded, the levels
            // already uploaded are kept, whereas a GL error at any level fails the load.
            if (index == 0) {
                glBindTexture(GL_TEXTURE_2D, 0);
                glDeleteTextures(1, &name);
                delete result;
                return nullptr;
            }
            break;
        }
        TGLESTextureData::NotePixelChange();
        glTexImage2D(GL_TEXTURE_2D, index, GL_BGRA_EXT, (GLsizei)w, (GLsizei)h, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                     level.data());
        GLenum error = glGetError();
        if (error != GL_NO_ERROR) {
            cvWriteDbg("OpenGL ES error occurred loading texture level: %d. glError: 0x%04X", index, (unsigned)error);
            glBindTexture(GL_TEXTURE_2D, 0);
            glDeleteTextures(1, &name);
            delete result;
            return nullptr;
        }
        offset += size;
        // Each side halves on its own and stops at 1: 8 x 2 is followed by 4 x 1, 2 x 1 and 1 x 1.
        w = std::max<uint32_t>(w / 2, 1);
        h = std::max<uint32_t>(h / 2, 1);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    // Uploads on another thread's context are sent before the texture is handed over.
    if (cvThreadId() != 0)
        glFlush();
    result->mGLName = name;
    return result;
}

bool TGLESTextureData::PvrLoadImage(const str& file, const str& mask)
{
    // Nothing of this object has changed yet, so a failed load leaves the previous texture and
    // pixels in place.
    TPVRTexture* t = TPVRTexture::LoadFromFile(file, mask, HasFlag(kSlow));
    if (!t)
        return false;
    mWidth = t->mImageWidth;
    mHeight = t->mImageHeight;
    mInternalWidth = t->mTextureWidth;
    mInternalHeight = t->mTextureHeight;
    SetFlag(kAlpha, t->mHasAlpha);
    delete[] mMemoryBlock;
    // Ownership of the array moves here; deleting t later does not free it.
    mMemoryBlock = t->mPixels;
    // Set from the result, not the request, since LoadFromFile may have switched an oversized file
    // to memory-only.
    SetFlag(kSlow, t->mPixels != nullptr);
    // A 100 x 60 image in 128 x 64 storage keeps the first 100 pixels of each 128-pixel row, for
    // 60 rows.
    if (mMemoryBlock && (mWidth != mInternalWidth || mHeight != mInternalHeight)) {
        // Memory-only storage is exactly the image size.
        TColor32* cropped = new TColor32[size_t(mWidth) * mHeight];
        for (uint32_t y = 0; y < mHeight; ++y)
            std::copy(mMemoryBlock + size_t(y) * mInternalWidth, mMemoryBlock + size_t(y) * mInternalWidth + mWidth,
                      cropped + size_t(y) * mWidth);
        delete[] mMemoryBlock;
        mMemoryBlock = cropped;
        mInternalWidth = mWidth;
        mInternalHeight = mHeight;
    }
    if (mGLName)
        glDeleteTextures(1, &mGLName);
    mGLName = t->mGLName;
    NoteOwnPixelChange();
    // Only the levels in the file exist: sample without mipmaps, clamped, as every other
    // texture of the store (sent at the first binding).
    SetFilteringMode(1);
    SetTextureMapMode(0, 0);
    // The new GL name starts with GL's default parameters, so the record of what was applied to
    // the old name no longer holds.
    for (int i = 0; i < 4; ++i)
        mAppliedParams[i] = (GLint)0xEEEEEEEE;
    delete t;
    return true;
}

} // namespace ZI50
