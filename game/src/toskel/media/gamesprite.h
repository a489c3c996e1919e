// KGameSprite and KGameAnimatedSprite: the game's still and animated sprites
// on the engine's scene graph. Both place themselves in screen coordinates
// (the stored position stays relative to the parent sprite; the ancestors'
// positions are added or subtracted on every call), can be dimmed by a black
// second pass, mirrored horizontally in place and, with the entities' debug
// switch on, outline their touch area. Each has a class id of its own, so a
// cast to a game sprite is empty for a plain engine or effect sprite.
// An animated game sprite runs on the clock of the modal window that was on
// top when it was made. Main thread only.
// Depends on cv/sprite.h, cv/animatedsprite.h, cv/math.h.
#pragma once
#include "cv/animatedsprite.h"
#include "cv/math.h"
#include "cv/sprite.h"
#include "cv/str.h"
#include <memory>

// What the two game sprite classes add to their engine base. Base is
// ZI50::TSprite or ZI50::TAnimatedSprite (instantiated in gamesprite.cpp).
template <class Base>
class KGameSpriteBase : public Base
{
public:
    KGameSpriteBase(const ZI50::TVec2& location, int layer);
    ~KGameSpriteBase() override;

    // Screen placement: p + mOffset less every ancestor's position.
    void setLocation(const ZI50::TVec2& p);
    // The position plus every ancestor's position, less mOffset.
    ZI50::TVec2 getLocation() const;
    // Dims this sprite and, recursively, its game-sprite children (a child of
    // another class stops the walk for its subtree).
    void setOpaque(float alpha);
    // Mirrors horizontally and moves by the texture's width so that the
    // picture stays in place; asking for the current state does nothing.
    void flipH(bool flipped);
    bool isFlipped() const { return mFlipped; }
    float getOpaque() const { return mOpaque; }

    // The engine drawing, then the black dimming pass and the debug outline.
    void Draw(const ZI50::TDrawSpec& parent, int depth) override;

    ZI50::TVec2 mOffset;      // registration offset; no operation here sets it
    float mOpaque = 0.0f;     // > 0: drawn again in black at this alpha
    bool mFlipped = false;
    ZI50::TColor mDebugColor; // touch-area outline colour, random at construction
    int mTouchArea[4] = {0, 0, 0, 0};  // x1, y1, x2, y2 relative to getLocation
};

class KGameSprite : public KGameSpriteBase<ZI50::TSprite>
{
    CV_SPRITE_RTTI(KGameSprite, KGameSpriteBase<ZI50::TSprite>)

public:
    explicit KGameSprite(const ZI50::TVec2& location = ZI50::TVec2(0, 0), int layer = 0);
    ~KGameSprite() override;

    // Reads "x1", "y1", "x2", "y2" (0 when absent, truncated toward zero) of
    // the Lua global table of that name in the window manager's script. A
    // missing global, or one that is not a table, leaves the area unchanged
    // and writes a debug line.
    void initTouchArea(const ZI50::str& tableName);
    void setTouchArea(int x1, int y1, int x2, int y2);
    // Whether (x, y) lies in the touch area placed at the truncated screen
    // location: left and top edges inside, right and bottom edges outside.
    bool hitTestTouchArea(int x, int y) const;
};

class KGameAnimatedSprite : public KGameSpriteBase<ZI50::TAnimatedSprite>
{
    CV_SPRITE_RTTI(KGameAnimatedSprite, KGameSpriteBase<ZI50::TAnimatedSprite>)

public:
    // Takes the clock of the window manager's top modal window; without one
    // the sprite's animations run on clocks of their own (debug line once).
    explicit KGameAnimatedSprite(const ZI50::TVec2& location = ZI50::TVec2(0, 0), int layer = 0);
    ~KGameAnimatedSprite() override;

    // The first child (lowest layer) when it is a game animated sprite.
    std::shared_ptr<KGameAnimatedSprite> getFirstAnimationChild() const;
};

extern template class KGameSpriteBase<ZI50::TSprite>;
extern template class KGameSpriteBase<ZI50::TAnimatedSprite>;
