// The process GL set-up: headless GLES 1.1 context, shared contexts on worker threads and the
// nestable making-current of the main context.
#include "../../../engine/src/host/egl_context.h"
#include "cv/glcontext.h"
#include "cv/platform.h"
#include "xvfb_drive.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

using namespace ZI50;

namespace {

TEglContext* Headless()
{
    TEglContext* ctx = TEglContext::CreateHeadless();
    if (ctx)
        ctx->MakeCurrent();
    return ctx;
}

} // namespace

TEST(EglContext, HeadlessContextIsGles11WithTheDisplaySizedPbuffer)
{
    TEglContext* ctx = Headless();
    ASSERT_NE(ctx, nullptr);
    EXPECT_TRUE(ctx->IsHeadless());
    EXPECT_TRUE(ctx->IsCurrent());
    std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    EXPECT_NE(version.find("OpenGL ES-CM 1.1"), std::string::npos) << version;
    int w = 0, h = 0;
    ctx->GetSurfaceSize(&w, &h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    // A second creation hands back the same context.
    EXPECT_EQ(TEglContext::CreateHeadless(), ctx);
    EXPECT_NE(cvGLGetProcAddress("glBindFramebufferOES"), nullptr);
}

TEST(EglContext, TextureMadeOnAWorkerThreadIsSeenByTheMainContext)
{
    ASSERT_NE(Headless(), nullptr);
    GLuint name = 0;
    bool bound = false, madeCurrent = true;
    std::thread worker([&] {
        bound = cvGLBindThreadContext();
        if (!bound)
            return;
        const unsigned char px[4 * 4] = {255, 0, 0, 255, 0, 255, 0, 255,
                                          0, 0, 255, 255, 255, 255, 255, 255};
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glFinish();
        // The worker keeps its own context: asking for the main one changes nothing.
        madeCurrent = cvGLMakeContextCurrent();
        cvGLReleaseCurrentContext();
        EXPECT_TRUE(cvGLHasCurrentContext());
        cvGLReleaseThreadContext();
        EXPECT_FALSE(cvGLHasCurrentContext());
    });
    worker.join();
    ASSERT_TRUE(bound);
    EXPECT_TRUE(madeCurrent);
    EXPECT_EQ(glIsTexture(name), GL_TRUE);
    glDeleteTextures(1, &name);
}

TEST(EglContext, NestedMakeCurrentReleasesOnlyAtTheOutermostRelease)
{
    TEglContext* ctx = Headless();
    ASSERT_NE(ctx, nullptr);
    ctx->ReleaseCurrent();   // a context is current on one thread at a time
    std::thread other([&] {
        // A thread without a context borrows the main one while the main thread lets go.
        EXPECT_FALSE(cvGLHasCurrentContext());
        EXPECT_TRUE(cvGLMakeContextCurrent());
        EXPECT_TRUE(cvGLMakeContextCurrent());
        cvGLReleaseCurrentContext();
        EXPECT_TRUE(ctx->IsCurrent());
        cvGLReleaseCurrentContext();
        EXPECT_FALSE(cvGLHasCurrentContext());
    });
    other.join();
    EXPECT_TRUE(ctx->MakeCurrent());
}

TEST(EglContext, ReleaseKeepsAContextTheThreadAlreadyHad)
{
    TEglContext* ctx = Headless();
    ASSERT_NE(ctx, nullptr);
    EXPECT_TRUE(cvGLMakeContextCurrent());
    cvGLReleaseCurrentContext();
    EXPECT_TRUE(ctx->IsCurrent());
}

// The headless present paces the frame loop with fences: frames drawn across presents,
// presents with nothing drawn and a present made while another thread owns no context all
// leave the last frame's pixels in the pbuffer.
TEST(EglContext, HeadlessPresentsKeepTheLastFrame)
{
    TEglContext* ctx = Headless();
    ASSERT_NE(ctx, nullptr);
    const GLfloat colours[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const auto& c : colours) {
        glClearColor(c[0], c[1], c[2], 1);
        glClear(GL_COLOR_BUFFER_BIT);
        EXPECT_TRUE(ctx->SwapBuffers());
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(ctx->SwapBuffers());
    unsigned char px[4] = {};
    glReadPixels(512, 384, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[2], 255);
    std::thread other([&] { EXPECT_TRUE(ctx->SwapBuffers()); });
    other.join();
    EXPECT_TRUE(ctx->IsCurrent());
}

// The display's depth buffer follows the settings' "depthbuffer": 16 bits unless it is "0"
// (a 2D game's display, which software GL draws into along its faster path). Without one a
// depth test passes everywhere, so 2D drawing looks the same.
TEST(EglContext, HeadlessDepthBufferAsTheSettingsAsk)
{
    const struct {
        const char* setting;
        GLint depthBits;
    } cases[] = {{"", 16}, {"1", 16}, {"0", 0}};
    xvfbtest::KeepGLDriverLoaded();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        TEglContext::Destroy();
        TPlatform::SetConfig(str("depthbuffer"), str(c.setting));
        TEglContext* ctx = Headless();
        ASSERT_NE(ctx, nullptr);
        // Displays made and ended one after another: the driver stays loaded, so
        // the leak check at exit can still name what it keeps.
        xvfbtest::KeepGLDriverLoaded();
        GLint bits = -1;
        glGetIntegerv(GL_DEPTH_BITS, &bits);
        EXPECT_EQ(bits >= 16 ? 16 : bits, c.depthBits);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glColor4f(1, 0, 0, 1);
        const GLfloat quad[] = {-1, -1, 0.5f, 1, -1, 0.5f, 1, 1, 0.5f, -1, 1, 0.5f};
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, quad);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        glDisable(GL_DEPTH_TEST);
        glDisableClientState(GL_VERTEX_ARRAY);
        unsigned char px[4] = {};
        glReadPixels(512, 384, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        EXPECT_EQ(px[0], 255);   // the depth test passed (cleared depth 1 > 0.75)
        EXPECT_EQ(px[2], 0);
    }
    TEglContext::Destroy();
    TPlatform::SetConfig(str("depthbuffer"), str("1"));
}
