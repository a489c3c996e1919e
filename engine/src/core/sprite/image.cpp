// TImage: style reading, sizing, opacity and the quarter-turn draw of the image window.
// Depends on cv/image.h, cv/windowstyle.h, cv/windowmanager.h, cv/renderer.h,
// cv/platform.h, cv/animatedtexture.h (image-layer functions for masked pictures).
#include "cv/image.h"

#include "cv/animatedtexture.h"
#include "cv/platform.h"
#include "cv/renderer.h"
#include "cv/texture.h"
#include "cv/windowmanager.h"
#include "cv/windowstyle.h"

namespace ZI50 {

namespace {

// Shows a texture in a window whose size follows the texture, the scale and an optional quarter
// turn. Init turns the style into flags and a texture name, loads the texture and passes it to
// SetTexture, which resizes the window and asks for a redraw. The later setters store their value
// and ask for a redraw in the same way, which does nothing while there is no window manager. Draw
// builds its spec from the stored values alone.
void InvalidateScreen()
{
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->InvalidateScreen();
}

// The merge function comes from the image layer. Without one the result is null, and Init carries
// on as for an image that has no texture.
std::shared_ptr<TTexture> MergedTexture(const str& name, const str& mask)
{
    TAnimImageLayer layer = TAnimatedTexture::GetImageLayer();
    return layer.getMerged ? layer.getMerged(name, mask) : std::shared_ptr<TTexture>();
}

} // namespace

TWindow* TImage::TImageDynamicCreate() { return new TImage(true); }

TImage::TImage(bool reserved)
{
    if (reserved)
        InitFixedFlags(kReserved);
    SetFlag(kOpaque, true);
}

TImage::~TImage() = default;

void TImage::Resize()
{
    if (!mTexture)
        return;
    // Adding 0.5 before the cast rounds to the nearest pixel: 101 at scale 0.5 is 50.5 and becomes
    // 51.
    unsigned w = (unsigned)((float)mTexture->GetWidth() * mScale + 0.5f);
    unsigned h = (unsigned)((float)mTexture->GetHeight() * mScale + 0.5f);
    // A quarter turn swaps the sides, so a 100 by 40 picture needs a 40 by 100 window.
    if (mRotate)
        SetWindowSize(h, w);
    else
        SetWindowSize(w, h);
}

void TImage::SetTexture(std::shared_ptr<TTexture> texture, float scale)
{
    mTexture = std::move(texture);
    mScale = scale;
    // With a null texture this returns early, and the window keeps its last size.
    Resize();
    InvalidateScreen();
}

void TImage::SetTextureByName(const str& name, float scale) { SetTexture(TTexture::Get(name), scale); }

void TImage::SetRotate(bool rotate)
{
    if (rotate == mRotate)
        return;
    mRotate = rotate;
    Resize();
    InvalidateScreen();
}

void TImage::SetAlpha(float alpha)
{
    mAlpha = alpha;
    // Opaque needs full alpha, a texture, and no alpha in that texture; with no texture the flag
    // is cleared.
    SetFlag(kOpaque, alpha == 1.0f && mTexture && !mTexture->HasAlpha());
    InvalidateScreen();
}

void TImage::SetDrawFlags(uint32_t flags)
{
    mDrawFlags = flags;
    InvalidateScreen();
}

void TImage::Init(TWindowStyle& style)
{
    str image = style.GetString("image", str());
    const str mask = style.GetString("mask", str());
    float scale = (float)style.GetNumber("scale", 1.0);
    bool opaque = true;
    if (style.GetBool("alpha", false)) {
        image += "?alpha,";
        opaque = false;
    }
    // Options follow one question mark: "bg" with both becomes "bg?alpha,mipmap,", and with this
    // one alone "bg?mipmap,".
    if (style.GetBool("mipmap", false))
        image += image.find((int)'?') >= 0 ? "mipmap," : "?mipmap,";
    if (style.GetBool("hflip", false))
        mDrawFlags |= 0x11;
    if (style.GetBool("vflip", false))
        mDrawFlags |= 0x12;
    // Must be set before SetTexture below, because Resize swaps the sides according to it.
    if (style.GetBool("rotate", false))
        mRotate = true;

    std::shared_ptr<TTexture> texture;
    if (!mask.empty() && !image.empty()) {
        texture = MergedTexture(image, mask);
    } else if (!image.empty()) {
        texture = TTexture::Get(image);
        if (texture && texture->HasAlpha())
            opaque = false;
    }
    SetFlag(kOpaque, opaque);
    if (texture) {
        // An explicit scale other than 1 turns autoscaling off. On an 800 by 600 display a 400 by
        // 300 texture is enlarged by the height ratio, 2. A 1000 by 1200 one has a height ratio of
        // 0.5, so the width decides and gives 0.8.
        if (scale == 1.0f && style.GetBool("autoscale", false)) {
            TPlatform* platform = TPlatform::GetInstance();
            TPlatform::TDisplayMode display = platform ? platform->GetDisplay() : TPlatform::TDisplayMode();
            uint32_t tw = texture->GetWidth(), th = texture->GetHeight();
            float ratio = th ? (float)display.mHeight / (float)th : 0.0f;
            if (th && ratio > 1.0f)
                scale = ratio;
            else
                scale = tw ? (float)display.mWidth / (float)tw : 1.0f;
        }
        SetTexture(texture, scale);
    } else {
        // Without a texture there is nothing to size by, so the scale is just stored.
        mScale = scale;
    }
    TWindow::Init(style);
}

void TImage::Draw()
{
    if (!mTexture)
        return;
    TRenderer* renderer = TRenderer::PeekInstance();
    bool began = renderer && renderer->Begin2d();
    TDrawSpec spec(TVec2(0, 0), mAlpha, mScale, 0);
    spec.mFlags |= mDrawFlags | TDrawSpec::kUseCenter;
    if (mRotate) {
        // The turn is made about the corner at (0, height), not (0, 0). A turn taking (x, y) to
        // (height - y, x) then keeps a 100 by 40 picture within 0 to 40 across and 0 to 100 down,
        // the size Resize gave the window.
        spec.mCenter = TVec2(0.0f, (float)mTexture->GetHeight());
        spec.mMatrix.Rotate(1.5707964f);
    }
    // Drawn even when Begin2d returned false or there is no renderer; End2d below is tied to a
    // Begin2d that returned true here.
    mTexture->DrawSprite(spec);
    if (began)
        renderer->End2d();
}

} // namespace ZI50
