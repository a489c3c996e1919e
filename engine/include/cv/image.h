// TImage: the window that shows one texture ("Bitmap" in window scripts): sized to its
// texture times its scale, optionally turned by a quarter turn, flipped, faded or scaled to
// the display. Buttons and sliders draw their pictures with it.
// Depends on cv/window.h, cv/widgetapi.h, cv/texture.h.
#pragma once
#include "cv/widgetapi.h"
#include "cv/window.h"

#include <cstdint>
#include <memory>

namespace ZI50 {

class TTexture;

class TImage : public TWindow, public TImageApi {
public:
    // The creation function of the window type "Bitmap": an image window made with true.
    static TWindow* TImageDynamicCreate();
    typedef TImage CvSelf;
    static TWindowClassId ClassId() { return reinterpret_cast<intptr_t>(&TImage::TImageDynamicCreate); }
    const char* GetTypeName() const override { return "TImage"; }
    bool IsKindOf(TWindowClassId id) const override { return id == ClassId() || TWindow::IsKindOf(id); }
    bool _IsKindOf(TWindowClassId id) const override { return IsKindOf(id); }

    // Scale 1, alpha 1, no texture, opaque; reserved sets window flag 0x4.
    explicit TImage(bool reserved = true);
    ~TImage() override;

    void Init(TWindowStyle& style) override;
    void Draw() override;

    // Stores both and sizes the window to the texture times the scale (rounded; swapped
    // when rotated).
    void SetTexture(std::shared_ptr<TTexture> texture, float scale = 1.0f);
    std::shared_ptr<TTexture> GetTexture() const { return mTexture; }
    void SetRotate(bool rotate);
    bool GetRotate() const { return mRotate; }
    // Opaque only at alpha exactly 1 with a texture without alpha.
    void SetAlpha(float alpha);
    float GetAlpha() const { return mAlpha; }
    // Draw-spec flags added when drawing (1 horizontal, 2 vertical, 0x10 in place).
    void SetDrawFlags(uint32_t flags);
    uint32_t GetDrawFlags() const { return mDrawFlags; }
    float GetScale() const { return mScale; }

    // TImageApi.
    void SetTextureByName(const str& name, float scale) override;
    bool HasTexture() override { return mTexture != nullptr; }

private:
    void Resize();

    std::shared_ptr<TTexture> mTexture;
    float mScale = 1.0f;
    float mAlpha = 1.0f;
    uint32_t mDrawFlags = 0;
    bool mRotate = false;
};

} // namespace ZI50
