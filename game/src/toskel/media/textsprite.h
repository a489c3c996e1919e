// KGameTextSprite: rich text (markup, vector font, colour, alignment) shown
// as a sprite. The text is laid out and rasterised once into a texture the
// size of its box, then drawn like any picture; sprites showing the same text
// in the same font, size, box, alignment and colour share that texture. It
// renders again when the line height is set or the rebuild registry asks; a
// new text takes a shared texture or renders one.
// Unlike the game sprites it is placed in its parent's coordinates.
// Main thread only. Depends on cv/textsprite.h, toskel/media/resourcebuilding.h.
#pragma once
#include "cv/math.h"
#include "cv/str.h"
#include "cv/textsprite.h"
#include "toskel/media/resourcebuilding.h"
#include <memory>

namespace ZI50 {
class TTexture;
}

class KGameTextSprite : public ZI50::TTextSprite, public KResourceBuilding
{
    CV_SPRITE_RTTI(KGameTextSprite, ZI50::TTextSprite)

public:
    // Renders the text at once; the sprite is registered for rebuilding only
    // by init, once a shared pointer holds it.
    KGameTextSprite(const ZI50::str& text, const ZI50::str& font, int size, const ZI50::TURect& rect,
                    unsigned flags, const ZI50::TColor& colour);
    ~KGameTextSprite() override;

    // Keeps a weak pointer to itself and enters the rebuild registry once;
    // call it once a shared pointer holds the sprite (the factory does).
    void init();
    // Renders again when the text differs (exact byte comparison).
    void setText(const ZI50::str& text);
    // Renders again, even for the same value.
    void setSize(int size);
    void Build() override;
    // Draws the rendered texture and the children, as a plain sprite.
    void Draw(const ZI50::TDrawSpec& parent, int depth) override;
    // An empty text leaves its texture clear: under the blend modes that keep the
    // destination for a clear pixel it costs a draw for nothing, and is skipped.
    void DrawSprite(const ZI50::TDrawSpec& spec) override;
    // Position relative to the parent (no ancestor is taken into account).
    void setLocation(const ZI50::TVec2& p);
    ZI50::TVec2 getLocation() const;

    const ZI50::str& getText() const { return mText; }
    const ZI50::str& getFont() const { return mFont; }
    int getSize() const { return mSize; }
    const ZI50::TURect& getRect() const { return mRect; }
    unsigned getFlags() const { return mFlags; }
    const ZI50::TColor& getColour() const { return mColour; }
    bool isRegistered() const { return mRegistered; }
    std::shared_ptr<ZI50::TTexture> getTexture() const { return mTexture; }

    // Takes the texture of another sprite showing the same text in the same
    // style, unless fresh; else renders the text into a new texture of the
    // box's size (released first), leaving none when none can be made.
    void createTexture(bool fresh);

    // Keeps this sprite's texture alive after the sprite has gone, until two
    // more kept generations have begun: a text that comes back later in the
    // level (a score's points, a queue's numbers) or with the next scene (the
    // room plates of a level after its preview, or of the level played again)
    // takes it instead of rendering anew. A context rebuild
    // drops every kept texture. Main thread only.
    void keepTexture();
    static void beginKeptGeneration();

private:
    ZI50::str mText;
    ZI50::str mFont;
    int mSize;
    ZI50::TURect mRect;
    std::shared_ptr<ZI50::TTexture> mTexture;
    unsigned mFlags;
    ZI50::TColor mColour;
    bool mRegistered = false;
    std::weak_ptr<KGameTextSprite> mSelf;
};
