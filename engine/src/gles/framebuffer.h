// TFrameBuffer: one thread's framebuffer object for drawing into textures. Textures become
// the colour attachment when the GL state cache synchronises a new render target; no target
// binds the display framebuffer again. The OES entry points come from the GL context layer.
// Depends on GLES 1.1 headers.
#pragma once
#include <GLES/gl.h>
#include <GLES/glext.h>

namespace ZI50 {

class TGLESTextureData;

class TFrameBuffer {
public:
    TFrameBuffer();
    ~TFrameBuffer();

    // Attaches data's texture (null: returns to the display framebuffer).
    void SetRenderTarget(TGLESTextureData* data);
    TGLESTextureData* GetCurrentTarget() const { return mCurrentTarget; }
    bool IsTextureAttached() const { return mTextureAttached; }
    // The framebuffer that was bound when this object was made (the display's).
    GLint GetDisplayFramebuffer() const { return mDisplayFramebuffer; }
    // False when the GL has no framebuffer objects.
    static bool IsSupported();

private:
    GLuint mName = 0;
    bool mTextureAttached = false;
    bool mOwnBound = false;   // this object's framebuffer is the one bound
    GLint mDisplayFramebuffer = 0;
    TGLESTextureData* mCurrentTarget = nullptr;
};

} // namespace ZI50
