// TSoftTextures: main-memory copies of the GL textures the CPU backend samples and draws
// into. A copy is read back from GL the first time a texture is used and again whenever
// its pixels change on the GL side (its pixel stamp moves; a render target's also when GL
// drew into any texture); the backend's own drawing into a render target is sent back to
// GL when the target ends, so that locks, copies and saves see it, and until then the
// open target's copy is never read again. Copies not used for a while are dropped, and
// the copies stay within a budget ("softtexturemb") also while a frame is drawn: GL holds
// every texture already, so each copy doubles its pixels. Pictures read from files are
// sampled where the texture store keeps them in main memory in place of GL's storage
// (asked for while this backend lives), so they need no copy.
// Depends on the GL ES texture store (gles/glestexturedata.h).
#pragma once
#include "soft/softraster.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace ZI50 {

class TGLESTextureData;

namespace soft {

class TSoftTextures {
public:
    TSoftTextures();
    ~TSoftTextures();
    TSoftTextures(const TSoftTextures&) = delete;
    TSoftTextures& operator=(const TSoftTextures&) = delete;

    // The texture's storage with its present sampling parameters; an untextured sampler
    // when it has no GL storage. The pixels stay valid until EndFrame.
    TSampler Sampler(TGLESTextureData* data);
    // The storage as a surface to draw into (read back first when stale).
    bool Target(TGLESTextureData* data, TSurface* out);
    // Sends the copy of a target back to GL (rows top..bottom - 1).
    void WriteBack(TGLESTextureData* data, int32_t top, int32_t bottom);
    // The render target being drawn into (null: none). Its copy holds drawing GL has not
    // got yet, so GL's changes to other textures meanwhile do not have it read again.
    void SetOpenTarget(TGLESTextureData* data) { mOpenTarget = data; }
    // Drops the copy of a texture GL drew into: it is read again at its next use.
    void Forget(TGLESTextureData* data);
    // Counts a draw of this backend into a render target among the store's pixel changes
    // (as the GL backend does) without taking it for a change GL made.
    void NoteOwnTargetDraw();
    // Called before a copy that draws may still sample is read again.
    void SetBeforeReread(std::function<void()> fn) { mBeforeReread = std::move(fn); }
    // Drops copies unused for many frames, then tidies; no copy is sampled any more.
    void EndFrame();
    // Drops the copies of destroyed textures and keeps the rest within the budget, the
    // least recently used going first; only while no recorded draw samples a copy (within a
    // frame, a copy read over the budget draws what is recorded first).
    void Tidy();
    // Bytes held by the copies.
    size_t GetBytes() const;

private:
    struct TEntry {
        uint32_t stamp = 0;        // the texture's pixel stamp when read
        uint32_t generation = 0;   // mTargetGeneration when read
        uint32_t glName = 0;
        uint32_t lastFrame = 0;    // mFrame when last used
        uint64_t lastUse = 0;      // mUses when last used
        int32_t width = 0, height = 0;
        bool opaque = false;
        std::vector<uint32_t> pixels;
    };
    TEntry* Fresh(TGLESTextureData* data);
    void NoteGLDraws();
    // Drops the copies of textures destroyed since the last call.
    void DropDestroyed();
    // Drops the least recently used copies until `incoming` more bytes fit in the budget,
    // but for the copy being read, the one the draw being recorded samples and the render
    // target being drawn into.
    void KeepWithinBudget(size_t incoming, const TGLESTextureData* reading);
    static void NoteDestroyed(const TGLESTextureData* data);
    // Draws what is recorded, before pixels the store kept in main memory go to GL.
    static void BeforeHeldPixelsGo(const TGLESTextureData* data);
    static void SetParameters(const TGLESTextureData* data, TSampler* s);

    std::unordered_map<TGLESTextureData*, TEntry> mEntries;
    uint32_t mFrame = 0;
    uint64_t mUses = 0;
    std::function<void()> mBeforeReread;
    size_t mBytes = 0;
    size_t mBudget = 0;
    const TGLESTextureData* mTarget = nullptr;   // the render target being drawn into
    const TGLESTextureData* mSampled = nullptr;  // the copy the draw being recorded samples
    uint32_t mSeenChanges = 0;       // the store's count of draws into textures last seen
    uint32_t mTargetGeneration = 0;  // moves when GL drew into some texture
    TGLESTextureData* mOpenTarget = nullptr;   // the render target open now: never read again
};

} // namespace soft
} // namespace ZI50
