// TTextSprite: a scene-graph sprite carrying a rich-text graphic, drawn at the sprite's
// place with the accumulated translation, uniform scale, rotation and alpha (the draw
// spec's colour does not tint text). Its bounds are those of a plain sprite: the text box
// does not count. Depends on cv/sprite.h, cv/textgraphic.h.
#pragma once
// The sprite base lives with the sprite code until the sprite scene graph provides it.
#include "../../src/core/sprite/sprite.h"
#include "cv/textgraphic.h"

#include <memory>

namespace ZI50 {

class TTextSprite : public TSprite {
    CV_SPRITE_RTTI(TTextSprite, TSprite)

public:
    // Empty text in the built-in font, line height 10, opaque black.
    TTextSprite(uint32_t width, uint32_t height, int layer);
    ~TTextSprite() override;

    void Draw(const TDrawSpec& parent, int depth) override;
    TRect GetRect(const TDrawSpec& parent, int depth) override;
    bool HitTest(const TPoint& point, const TDrawSpec& parent, int flags, int depth) override;

    TTextGraphic* GetGraphic() const { return mGraphic.get(); }
    void SetTextOffset(const TVec2& offset) { mTextOffset = offset; }

    uint32_t mBoxWidth;
    uint32_t mBoxHeight;
    int mReserved = 0;
    TVec2 mTextOffset;

private:
    std::unique_ptr<TTextGraphic> mGraphic;
};

} // namespace ZI50
