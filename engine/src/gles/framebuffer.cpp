// TFrameBuffer: the thread's framebuffer object and render-target switching. The OES entry
// points are fetched once through the GL context layer (the GLES 1.1 library does not
// export them).
#include "gles/framebuffer.h"

#include "cv/dbg.h"
#include "cv/glcontext.h"
#include "gles/glestexturedata.h"

#include <mutex>

namespace ZI50 {

namespace {

struct TFboApi {
    PFNGLGENFRAMEBUFFERSOESPROC gen = nullptr;
    PFNGLDELETEFRAMEBUFFERSOESPROC del = nullptr;
    PFNGLBINDFRAMEBUFFEROESPROC bind = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DOESPROC texture2d = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSOESPROC status = nullptr;
    bool ok = false;
};

const TFboApi& Api()
{
    static TFboApi api;
    static std::once_flag once;
    std::call_once(once, [] {
        api.gen = (PFNGLGENFRAMEBUFFERSOESPROC)cvGLGetProcAddress("glGenFramebuffersOES");
        api.del = (PFNGLDELETEFRAMEBUFFERSOESPROC)cvGLGetProcAddress("glDeleteFramebuffersOES");
        api.bind = (PFNGLBINDFRAMEBUFFEROESPROC)cvGLGetProcAddress("glBindFramebufferOES");
        api.texture2d =
            (PFNGLFRAMEBUFFERTEXTURE2DOESPROC)cvGLGetProcAddress("glFramebufferTexture2DOES");
        api.status =
            (PFNGLCHECKFRAMEBUFFERSTATUSOESPROC)cvGLGetProcAddress("glCheckFramebufferStatusOES");
        api.ok = api.gen && api.del && api.bind && api.texture2d && api.status;
    });
    return api;
}

} // namespace

bool TFrameBuffer::IsSupported() { return Api().ok; }

TFrameBuffer::TFrameBuffer()
{
    const TFboApi& api = Api();
    if (!api.ok) {
        cvWriteDbg("Warning: No framebuffer objects; render targets will not work.");
        return;
    }
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &mDisplayFramebuffer);
    api.gen(1, &mName);
}

TFrameBuffer::~TFrameBuffer()
{
    // Framebuffer objects belong to the context that made them; with no context current
    // (the thread's context is already gone) the name went with it.
    if (mName && Api().ok && cvGLHasCurrentContext()) {
        if (mOwnBound)
            Api().bind(GL_FRAMEBUFFER_OES, (GLuint)mDisplayFramebuffer);
        Api().del(1, &mName);
    }
}

void TFrameBuffer::SetRenderTarget(TGLESTextureData* data)
{
    const TFboApi& api = Api();
    mCurrentTarget = data;
    if (!api.ok || !mName)
        return;
    if (data) {
        if (data->IsSlow()) {
            cvWriteDbg("ERROR: Attempt to set slow texture (%s) as render target.  Only HW "
                       "textures can be render targets.  Ignoring request.",
                       data->mName.c_str());
            return;
        }
        data->EnsureGLStorage();
        // The framebuffer bound now is the one to return to (the host may
        // have bound the window's own since this object was made).
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
        if ((GLuint)bound != mName)
            mDisplayFramebuffer = bound;
        api.bind(GL_FRAMEBUFFER_OES, mName);
        mOwnBound = true;
        api.texture2d(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D,
                      data->GetGLName(), 0);
        GLenum status = api.status(GL_FRAMEBUFFER_OES);
        if (status == GL_FRAMEBUFFER_COMPLETE_OES) {
            mTextureAttached = true;
        } else {
            mTextureAttached = false;
            cvWriteDbg("Failed to connect texture (%s) to frame buffer",
                       data->mName.empty() ? "<unnamed>" : data->mName.c_str());
        }
        return;
    }
    // Back to the display. Also when attaching failed: the own (incomplete) framebuffer
    // must not stay bound, or nothing would reach the display again.
    if (!mTextureAttached && !mOwnBound)
        return;
    // Detach only from our own framebuffer: when the host has bound the
    // window's meanwhile, changing that one's attachment is an invalid
    // operation whose error the next texture check would take for its own.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    if (mOwnBound && (GLuint)bound == mName)
        api.texture2d(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, 0, 0);
    api.bind(GL_FRAMEBUFFER_OES, (GLuint)mDisplayFramebuffer);
    mOwnBound = false;
    GLenum status = api.status(GL_FRAMEBUFFER_OES);
    mTextureAttached = false;
    // A context with no surface (a worker's) has no display framebuffer at all.
    const GLenum kUndefined = 0x8219;
    if (status != GL_FRAMEBUFFER_COMPLETE_OES && status != kUndefined)
        cvWriteDbg("Failed to connect display framebuffer: 0x%08x", (unsigned)status);
}

} // namespace ZI50
