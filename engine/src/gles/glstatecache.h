// TGlStateCache: the calling thread's mirror of the GLES 1.1 state the engine uses. Users
// write desired values; SynchronizeVtAndGlStates (called right before every draw, clear and
// read) sends only what differs from what GL already has. One cache per thread.
// Depends on GLES 1.1 headers, cv/math.h and the framebuffer object (framebuffer.h).
#pragma once
#include "cv/math.h"
#include "framebuffer.h"

#include <GLES/gl.h>

#include <bitset>
#include <deque>

namespace ZI50 {

class TGLESTextureData;

class TGlStateCache {
public:
    static const int kNumAttributes = 23;

    // The calling thread's cache, created on first use (a GL context must be current).
    static TGlStateCache* GetInstance();
    // The calling thread's cache when it exists, else null (never creates one).
    static TGlStateCache* PeekInstance();
    // Deletes the calling thread's cache (a worker thread does this before it ends).
    static void DeleteInstance();
    // Forgets a texture that is being destroyed, in every thread's cache, so a later texture
    // at the same address is never taken as already bound or attached.
    static void ForgetTexture(const TGLESTextureData* data);

    // Index of a GL enumeration in the attribute table, -1 (with a debug line) if absent.
    static int GlenumToAttribIdx(GLenum cap);

    void SetAttribute(GLenum cap, bool enabled);
    bool IsEnabled(GLenum cap) const;

    // The orthographic matrix GL itself computes for these bounds.
    TMat4 GetGlOrthoMat(float left, float right, float bottom, float top, float nearZ,
                        float farZ);
    void PushOrtho(float left, float right, float bottom, float top, float nearZ, float farZ);
    void SetOrtho(float left, float right, float bottom, float top, float nearZ, float farZ);

    void SynchronizeVtAndGlStates();

    void UpdateTexture();
    void UpdateRenderTarget();
    void UpdateColor();
    void UpdateColorAndAlphaWrite();
    void UpdateAlphaTest();
    void UpdateProjection();
    void UpdateModelview();
    void UpdateViewport();
    void UpdateScissor();
    void UpdateBlendFunc();

    // Desired state, written directly by the backend and the texture store.
    TColor32 mDesiredColor;
    std::deque<TMat4> mProjectionStack;
    std::deque<TMat4> mModelviewStack;
    std::deque<TRect> mViewportStack;   // x, y, x + width, y + height in GL window coordinates
    std::deque<TRect> mScissorStack;
    TGLESTextureData* mDesiredTexture = nullptr;
    std::deque<TGLESTextureData*> mRenderTargetStack;   // null = the display
    GLenum mDesiredBlendSrc = GL_ONE;
    GLenum mDesiredBlendDst = GL_ZERO;
    bool mDesiredColorWrite = true;
    bool mDesiredAlphaWrite = true;
    GLenum mDesiredAlphaFunc = GL_GEQUAL;
    float mDesiredAlphaRef = 0.0f;

    // Last state sent to GL (read by tests and by the depth-clear helpers).
    TGLESTextureData* GetAppliedTexture() const { return mAppliedTexture; }
    TGLESTextureData* GetAppliedRenderTarget() const { return mAppliedRenderTarget; }
    int GetOwnerThread() const { return mOwnerThread; }
    TFrameBuffer& GetFrameBuffer() { return mFrameBuffer; }

    ~TGlStateCache();

private:
    TGlStateCache();
    TGlStateCache(const TGlStateCache&) = delete;
    TGlStateCache& operator=(const TGlStateCache&) = delete;

    std::bitset<kNumAttributes> mApplied;
    std::bitset<kNumAttributes> mDesired;
    TColor32 mAppliedColor;
    TMat4 mAppliedProjection;
    TMat4 mAppliedModelview;
    TRect mAppliedViewport;
    TRect mAppliedScissor;
    TGLESTextureData* mAppliedTexture = nullptr;
    TGLESTextureData* mAppliedRenderTarget = nullptr;
    GLenum mAppliedBlendSrc = GL_ONE;
    GLenum mAppliedBlendDst = GL_ZERO;
    bool mAppliedColorWrite = true;
    bool mAppliedAlphaWrite = true;
    GLenum mAppliedAlphaFunc = GL_GEQUAL;
    float mAppliedAlphaRef = 0.0f;
    int mOwnerThread = 0;
    TFrameBuffer mFrameBuffer;
};

} // namespace ZI50
