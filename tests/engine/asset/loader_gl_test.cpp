// The loader thread with real GL: it binds a context shared with the main one, so a texture
// made by a load is usable by the main thread; an urgent wait inside a frame gives up the
// renderer's lock so that the load can take it. Skipped where there is no GL.
#include "asset_fixture.h"
#include "render_gl.h"
#include <GLES/gl.h>

using namespace assettest;

namespace {

// Uploads a 2 x 2 texture on the loader thread's context.
class TGLAsset : public TAsset {
    CV_ASSET_RTTI(TGLAsset, TAsset)
public:
    bool Process() override
    {
        // Like a texture lock during a load, this needs the renderer's lock.
        TMutexLock lock(rendertest::Renderer()->GetLock());
        const unsigned char pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glFinish();
        mTexture = id;
        return id != 0 && glGetError() == GL_NO_ERROR;
    }
    std::atomic<unsigned> mTexture{0};
};

} // namespace

TEST_F(AssetTest, LoaderThreadSharesTheMainContextAndTheFrameLock)
{
    if (!rendertest::Ready())
        GTEST_SKIP() << "no GL here";
    // The loader made by SetUp may have started before the context existed: start afresh.
    mManager.reset();
    mManager.reset(new TAssetManager);
    mManager->Idle();

    auto asset = std::make_shared<TGLAsset>();
    TMutex& frameLock = rendertest::Renderer()->GetLock();
    ASSERT_TRUE(frameLock.Lock(-1)); // as during a frame
    asset->InternalLoadNow();
    EXPECT_EQ(frameLock.GetDepth(), 1);
    frameLock.Unlock();

    EXPECT_EQ(asset->mLoadState.load(), TAsset::kLoaded);
    EXPECT_TRUE(mManager->GetLoader()->HasGLContext());
    ASSERT_NE(asset->mTexture.load(), 0u);
    EXPECT_EQ(glIsTexture(asset->mTexture.load()), GL_TRUE); // visible on the main context
    GLuint id = asset->mTexture.load();
    glDeleteTextures(1, &id);
}
