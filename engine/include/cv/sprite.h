// TSprite: the node of the 2D scene graph: an optional texture, a draw spec placing it
// relative to the parent, a layer ordering it among its siblings (negative layers draw
// beneath the parent's own texture), a visible switch and children kept in ascending layer
// order (stable). Parents own children through shared pointers; a child keeps a plain
// pointer to its parent, cleared when the parent lets it go. Main thread only.
// Depends on cv/drawspec.h, cv/math.h (TRect, TPoint), cv/texture.h.
#pragma once
#include "cv/drawspec.h"
#include "cv/math.h"
#include "cv/rtti.h"

#include <cstdint>
#include <list>
#include <memory>
#include <type_traits>

namespace ZI50 {

class TTexture;

// Run-time type members of a sprite class derived from Base; put it in the class body.
// Every class that code casts to (TSprite::GetCast) needs this line: without it the
// class would answer for its base's id, and a cast to it does not compile.
#define CV_SPRITE_RTTI(Class, Base) CV_CLASS_RTTI(Class, Base)

class TSprite : public std::enable_shared_from_this<TSprite> {
public:
    using TChildList = std::list<std::shared_ptr<TSprite>>;

    typedef TSprite CvSelf;
    static intptr_t ClassId() { return reinterpret_cast<intptr_t>(&TSprite::ClassId); }
    virtual const char* GetTypeName() const { return "TSprite"; }
    virtual bool IsKindOf(intptr_t classId) const { return classId == ClassId(); }
    virtual bool _IsKindOf(intptr_t classId) const { return IsKindOf(classId); }

    // A new sprite on the layer; a non-empty texture is set through SetTexture.
    static std::shared_ptr<TSprite> Create(int layer, std::shared_ptr<TTexture> texture = {});

    // Visible, no texture, no parent, identity placement; counts the live sprites into the
    // configuration value "current_sprite_count".
    explicit TSprite(int layer = 0);
    // Detaches the children (they live on when held elsewhere).
    virtual ~TSprite();
    TSprite(const TSprite&) = delete;
    TSprite& operator=(const TSprite&) = delete;

    // Draws the subtree: negative-layer children, the own texture, the other children.
    // Depth 0 draws the sprite alone; a negative depth draws the whole subtree.
    virtual void Draw(const TDrawSpec& parent, int depth);
    // Detaches one child; false when it is not a child of this sprite.
    virtual bool RemoveChild(std::shared_ptr<TSprite> child);
    // Screen bounds of the texture and (depth permitting) the children, hidden ones too;
    // without texture and children the empty rectangle (10000000, 10000000, -10000000,
    // -10000000).
    virtual TRect GetRect(const TDrawSpec& parent, int depth);
    // GetRect with the draw specs of every parent up to the root composed: where the
    // sprite stands on the screen.
    TRect GetScreenRect(int depth);
    // Whether point lies in GetRect; false for a hidden sprite. mode is for subclasses.
    virtual bool HitTest(const TPoint& point, const TDrawSpec& parent, int mode, int depth);
    virtual void SetTexture(std::shared_ptr<TTexture> texture);
    // Stable sort of the children by ascending layer.
    virtual void ResortSprites();
    // Draws the own texture with the composed draw spec.
    virtual void DrawSprite(const TDrawSpec& spec);

    // Attaches child (moving it from another parent). deferSort leaves the list unsorted
    // until ResortSprites.
    void AddChild(std::shared_ptr<TSprite> child, bool deferSort = false);
    void RemoveChildren();
    void SetVisible(bool visible) { mVisible = visible; }
    bool IsVisible() const { return mVisible; }
    // Visible, and so is every parent up to the root: drawn on the screen.
    bool IsShownOnScreen() const;
    // A changed layer makes the parent re-sort its children unless deferSort is set.
    void SetLayer(int layer, bool deferSort = false);
    int GetLayer() const { return mLayer; }
    std::shared_ptr<TTexture> GetTexture() const { return mTexture; }
    TSprite* GetParent() const { return mParent; }

    // Safe down-cast: empty on no object or when the sprite is not of kind T.
    template <class T> static std::shared_ptr<T> GetCast(const std::shared_ptr<TSprite>& sprite)
    {
        static_assert(std::is_same<typename T::CvSelf, T>::value,
                      "the target class has no identity of its own: add CV_SPRITE_RTTI");
        if (!sprite || !sprite->IsKindOf(T::ClassId()))
            return {};
        return std::static_pointer_cast<T>(sprite);
    }
    template <class T> std::shared_ptr<T> GetCast()
    {
        static_assert(std::is_same<typename T::CvSelf, T>::value,
                      "the target class has no identity of its own: add CV_SPRITE_RTTI");
        if (!IsKindOf(T::ClassId()))
            return {};
        return std::static_pointer_cast<T>(weak_from_this().lock());
    }

    // The number of live sprites.
    static int GetSpriteCount();

    TSprite* mParent = nullptr;
    bool mVisible = true;
    int32_t mLayer = 0;
    std::shared_ptr<TTexture> mTexture;
    TDrawSpec mDrawSpec;
    TChildList mChildren;

protected:
    // The rectangle of the own texture drawn with spec (the empty rectangle without one).
    TRect TextureRect(const TDrawSpec& spec);
};

} // namespace ZI50
