// GL test helpers: headless renderer, textures from memory, screen read-back.
#include "render_gl.h"

#include "../../engine/src/gles/glestexturedata.h"
#include "../../engine/src/gles/glutil.h"
#include "../../engine/src/host/egl_context.h"
#include "../../engine/src/core/render/rendererimpl.h"
#include "cv/drawcache.h"
#include "cv/effect.h"
#include "cv/vertexset.h"

#include <algorithm>
#include <cstdlib>

namespace ZI50 {
namespace rendertest {

namespace {
// Puts a renderer on a headless GL context, builds textures from memory, draws them as sprites and
// reads the screen back. Ready or ReadyGL has to succeed first; drawing then happens between
// BeginFrame and EndFrame. These two constants are the size of the context, and the read-back uses
// the height to turn engine rows, counted downwards, into GL rows, counted upwards. One texture
// class owns its pixels and the other shows a rectangle of a backing texture; both draw through
// DrawTextureSprite and the renderer's shared default effect.
const int kWidth = 1024;
const int kHeight = 768;
}

bool Ready()
{
    TEglContext* ctx = TEglContext::CreateHeadless(kWidth, kHeight);
    if (!ctx || !ctx->MakeCurrent())
        return false;
    TRenderer* r = TRenderer::GetInstance();
    // Must name the same size as kWidth and kHeight, because ScreenRect flips rows with kHeight
    // and BeginFrame clears by both.
    r->SetOption(str("width"), str("1024"));
    r->SetOption(str("height"), str("768"));
    r->SetOption(str("initcache"), str("1"));
    return true;
}

bool ReadyGL()
{
    // The requirement is set before any renderer is made. A renderer left from an earlier test
    // that answers "cpu" is shut down, so that Ready builds its successor under the requirement.
    TRendererImpl::RequireBackend("gl");
    // The backend drawing in main memory answers "cpu" (also while GL draws 3D for it).
    if (TRenderer::PeekInstance() && TRendererImpl::GetInstance() &&
        TRendererImpl::GetInstance()->GetOption(str("backend")) == str("cpu"))
        TRenderer::ShutDown();
    return Ready();
}

TRenderer* Renderer() { return TRenderer::GetInstance(); }

uint32_t ScreenPixel(int x, int y)
{
    std::vector<uint32_t> px = ScreenRect(x, y, x + 1, y + 1);
    return px.empty() ? 0 : px[0];
}

std::vector<uint32_t> ScreenRect(int left, int top, int right, int bottom)
{
    int w = right - left, h = bottom - top;
    // Negative sides count as 0, so an empty or reversed rectangle gives an empty vector and
    // nothing is read.
    std::vector<uint32_t> gl(size_t(std::max(w, 0)) * std::max(h, 0));
    if (gl.empty())
        return gl;
    // A backend drawing in main memory holds the picture itself, rows top first.
    const uint32_t* frame = nullptr;
    int32_t fw = 0, fh = 0;
    if (TRendererImpl* impl = TRendererImpl::GetInstance())
        if (impl->GetMemoryFrame(&frame, &fw, &fh) && frame) {
            for (int r = 0; r < h; ++r)
                for (int x = 0; x < w; ++x) {
                    const int fx = left + x, fy = top + r;
                    // Frame rows lie fw pixels apart with no padding. Coordinates outside the
                    // frame read as 0 instead of reaching past the buffer.
                    gl[size_t(r) * w + x] = fx >= 0 && fy >= 0 && fx < fw && fy < fh ? frame[size_t(fy) * fw + fx] : 0;
                }
            return gl;
        }
    // Display GL rows run bottom up.
    GL::ReadPixelsIntoSubImage(left, kHeight - bottom, w, h, (uint32_t)w, nullptr, gl.data());
    std::vector<uint32_t> out(gl.size());
    // Turns the rows over: with h = 20, output row 0 comes from GL row 19 and output row 19 from
    // GL row 0.
    for (int r = 0; r < h; ++r)
        std::copy(gl.begin() + size_t(h - 1 - r) * w, gl.begin() + size_t(h - r) * w,
                  out.begin() + size_t(r) * w);
    return out;
}

int ColourDistance(uint32_t a, uint32_t b)
{
    int most = 0;
    // Walks the four bytes, alpha included: 0xFF102030 against 0xFF142030 differs only in red, by
    // 4, so the result is 4.
    for (int s = 0; s < 32; s += 8)
        most = std::max(most, std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)));
    return most;
}

// ---- TTestTexture ----------------------------------------------------------------------

TTestTexture::TTestTexture() : mData(new TGLESTextureData) { mLoadState = kLoaded; }

// Defined here because the header only forward-declares TGLESTextureData, and unique_ptr needs the
// full type to delete it.
TTestTexture::~TTestTexture() = default;

std::shared_ptr<TTestTexture> TTestTexture::FromPixels(uint32_t width, uint32_t height,
                                                       const std::vector<uint32_t>& pixels,
                                                       bool alpha, const char* name)
{
    auto t = std::make_shared<TTestTexture>();
    t->mName = str(name);
    t->mData->SetFlag(TTextureData::kAlpha, alpha);
    if (!t->mData->CreateTexture(width, height, true))
        return {};
    // The caller must pass width x height pixels: FillSurface is given the two sizes and a bare
    // pointer, not the length of the vector. Without alpha the top byte is forced to 0xFF, so
    // 0x00123456 is stored as 0xFF123456.
    std::vector<TColor32> px(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        px[i] = TColor32(alpha ? pixels[i] : (pixels[i] | 0xFF000000u));
    if (!t->mData->FillSurface(width, height, px.data()))
        return {};
    return t;
}

std::shared_ptr<TTestTexture> TTestTexture::Blank(uint32_t width, uint32_t height,
                                                  bool renderTarget, bool alpha)
{
    auto t = std::make_shared<TTestTexture>();
    t->mData->SetFlag(TTextureData::kAlpha, alpha);
    t->mData->SetFlag(TTextureData::kRenderTarget, renderTarget);
    if (!t->mData->CreateTexture(width, height, true))
        return {};
    return t;
}

std::shared_ptr<TTestTexture> TTestTexture::Solid(uint32_t width, uint32_t height, uint32_t argb)
{
    return FromPixels(width, height, std::vector<uint32_t>(size_t(width) * height, argb));
}

void TTestTexture::DrawSprite(const TDrawSpec& spec) { DrawTextureSprite(*this, spec); }

void TTestTexture::CopyPixels(int32_t x, int32_t y, const TRect* source,
                              std::shared_ptr<TTexture> target)
{
    mData->CopyPixels(x, y, source, target);
}

bool TTestTexture::Lock(TColor32** pixels, uint32_t* pitch, ELockModes mode)
{
    // Locks do not nest, and a render target can be locked for reading only. A failed lock leaves
    // mLocked false, which makes a following Unlock do nothing.
    if (mLocked || (IsRenderTarget() && mode != kLockReadOnly))
        return false;
    mLocked = mData->Lock(pixels, pitch, mode);
    return mLocked;
}

void TTestTexture::Unlock()
{
    if (!mLocked)
        return;
    mData->Unlock();
    mLocked = false;
}

uint32_t TTestTexture::GetWidth() { return mData->mWidth; }
uint32_t TTestTexture::GetHeight() { return mData->mHeight; }
bool TTestTexture::IsSlow() { return mData->IsSlow(); }
bool TTestTexture::IsRenderTarget() const { return mData->HasFlag(TTextureData::kRenderTarget); }
bool TTestTexture::HasAlpha() { return mData->HasFlag(TTextureData::kAlpha); }
void TTestTexture::Clear() { mData->Clear(); }
TTextureData* TTestTexture::GetTextureData() const { return mData.get(); }

bool TTestTexture::GetUV(float* transform, bool* rotated)
{
    // When the store is exactly the picture's size the answer is false and transform is left
    // untouched, so callers must check the result before using it.
    if (mData->mWidth == mData->mInternalWidth && mData->mHeight == mData->mInternalHeight)
        return false;
    transform[0] = 0;
    transform[1] = 0;
    // The share of the store that the picture covers: 100 pixels in a store 128 wide give 0.78125.
    transform[2] = (float)mData->mWidth / (float)mData->mInternalWidth;
    transform[3] = (float)mData->mHeight / (float)mData->mInternalHeight;
    if (rotated)
        *rotated = false;
    return true;
}

std::vector<uint32_t> TTestTexture::ReadBack()
{
    std::vector<uint32_t> out;
    TColor32* px = nullptr;
    uint32_t pitch = 0;
    // An image that is already locked, or cannot be locked, reads back as an empty vector.
    if (!Lock(&px, &pitch, kLockReadOnly))
        return out;
    for (uint32_t y = 0; y < mData->mHeight; ++y)
        for (uint32_t x = 0; x < mData->mWidth; ++x)
            out.push_back(px[x + size_t(y) * pitch].argb);
    Unlock();
    return out;
}

// ---- TTestSubTexture -------------------------------------------------------------------

std::shared_ptr<TTestSubTexture> TTestSubTexture::Create(std::shared_ptr<TTexture> backing,
                                                         const TRect& rect)
{
    auto t = std::make_shared<TTestSubTexture>();
    t->mBacking = backing;
    t->mRect = rect;
    int32_t iw = 0, ih = 0;
    // The rectangle becomes left, top, width and height as fractions of the backing's internal
    // size, not its visible one: left 32 and width 32 in a store 128 wide give 0.25 and 0.25.
    // backing must not be null.
    backing->GetInternalSize(&iw, &ih);
    t->mTransform[0] = (float)rect.left / (float)iw;
    t->mTransform[1] = (float)rect.top / (float)ih;
    t->mTransform[2] = (float)rect.Width() / (float)iw;
    t->mTransform[3] = (float)rect.Height() / (float)ih;
    t->mLoadState = kLoaded;
    return t;
}

void TTestSubTexture::DrawSprite(const TDrawSpec& spec) { DrawTextureSprite(*this, spec); }

bool TTestSubTexture::GetUV(float* transform, bool* rotated)
{
    std::copy(mTransform, mTransform + 4, transform);
    if (rotated)
        *rotated = false;
    return true;
}

// ---- drawing ---------------------------------------------------------------------------

void DrawTextureSprite(TTexture& texture, const TDrawSpec& spec)
{
    TRenderer* r = TRenderer::PeekInstance();
    // Outside a Begin2d/End2d pair, without a renderer, or with a slow texture, nothing is drawn
    // and no error is given.
    if (!r || !r->In2d() || texture.IsSlow())
        return;
    TVec2 corners[4], points[2];
    texture.GetRenderVerts(spec, corners, points);
    TTransformedLitVert v[4];
    CreateVertsFromRect(v, corners, points, spec.mAlpha, spec.mColor);
    std::shared_ptr<T2dEffect> effect = r->GetDefault2dEffect();
    effect->SetTexture(texture.GetRef());
    // The default effect is shared, so a blend mode set for this sprite is put back after the
    // draw; otherwise later sprites would inherit it. A mode of -1 means the effect's current one
    // is kept.
    int32_t old = effect->GetBlendMode();
    if (spec.mBlendMode != -1)
        effect->SetBlendMode(spec.mBlendMode);
    r->DrawVertices(TRenderer::kTriangleFan, TVertexSet(v, 4));
    if (spec.mBlendMode != -1)
        effect->SetBlendMode(old);
}

void BeginFrame(uint32_t clearArgb)
{
    TRenderer* r = Renderer();
    r->BeginDraw();
    // The clear comes after BeginDraw and before Begin2d; EndFrame closes the two in the opposite
    // order.
    r->FillRect(TURect(0, 0, kWidth - 1, kHeight - 1), TColor(TColor32(clearArgb)));
    r->Begin2d();
}

void EndFrame()
{
    TRenderer* r = Renderer();
    r->End2d();
    r->EndDraw(false);
}

} // namespace rendertest
} // namespace ZI50
