// A render target left after the host has bound the window's framebuffer (as
// a present does) must raise no GL error: the texture made next (a 1024 x 1024
// one, as a won level, the map or the main menu make) must not fail with the
// leftover error.
#include "render_gl.h"

#include "../../../engine/src/gles/glstatecache.h"
#include "cv/glcontext.h"
#include "cv/renderer.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <gtest/gtest.h>

namespace {

using namespace ZI50;
using rendertest::TTestTexture;

TEST(RenderTargetRebind, LeavingATargetAfterTheHostBoundTheWindowRaisesNoError)
{
    if (!rendertest::Ready())
        GTEST_SKIP() << "no GL";
    auto bind = (PFNGLBINDFRAMEBUFFEROESPROC)cvGLGetProcAddress("glBindFramebufferOES");
    ASSERT_NE(bind, nullptr);
    TRenderer* renderer = rendertest::Renderer();
    TGlStateCache* cache = TGlStateCache::GetInstance();

    // The display's framebuffer is bound, whatever an earlier test left bound.
    bind(GL_FRAMEBUFFER_OES, 0);
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint display = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &display);
    auto target = TTestTexture::Blank(64, 64, true);
    ASSERT_TRUE(target);
    ASSERT_TRUE(renderer->BeginRenderTarget(target));
    cache->SynchronizeVtAndGlStates();   // the target's framebuffer is bound
    bind(GL_FRAMEBUFFER_OES, 0);          // the host binds the window's framebuffer
    while (glGetError() != GL_NO_ERROR) {
    }
    renderer->EndRenderTarget();
    cache->SynchronizeVtAndGlStates();   // back to the display
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    EXPECT_EQ(bound, display) << "the display's framebuffer is bound again";

    // And the texture check reads only its own upload's error.
    auto big = TTestTexture::Blank(1024, 1024, false);
    EXPECT_TRUE(big) << "a 1024 x 1024 texture after a render target";
}

} // namespace
