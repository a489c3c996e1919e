// TSprite: the scene-graph node: a visible switch, a layer (children on negative layers draw
// before their parent's own picture, the others after), its own draw spec, an optional
// texture and an ordered list of children. Drawing composes draw specs with
// TDrawSpec::GetRelative and reads no renderer state beyond them. This is the sprite base
// text sprites need; the full sprite scene graph extends it.
// Depends on cv/drawspec.h, cv/texture.h, cv/math.h.
#pragma once
#include "cv/drawspec.h"
#include "cv/math.h"

#include <cstdint>
#include <list>
#include <memory>

namespace ZI50 {

class TTexture;

#define CV_SPRITE_RTTI(Class, Base)                                                            \
public:                                                                                        \
    static intptr_t ClassId() { return reinterpret_cast<intptr_t>(&Class::ClassId); }          \
    const char* GetTypeName() const override { return #Class; }                                \
    bool IsKindOf(intptr_t classId) const override                                             \
    {                                                                                          \
        return classId == Class::ClassId() || Base::IsKindOf(classId);                         \
    }                                                                                          \
    bool _IsKindOf(intptr_t classId) const override { return IsKindOf(classId); }

class TSprite : public std::enable_shared_from_this<TSprite> {
public:
    static intptr_t ClassId() { return reinterpret_cast<intptr_t>(&TSprite::ClassId); }
    virtual const char* GetTypeName() const { return "TSprite"; }
    virtual bool IsKindOf(intptr_t classId) const { return classId == ClassId(); }
    virtual bool _IsKindOf(intptr_t classId) const { return IsKindOf(classId); }

    // An empty, visible sprite on that layer with an identity draw spec.
    explicit TSprite(int layer = 0);
    virtual ~TSprite();
    TSprite(const TSprite&) = delete;
    TSprite& operator=(const TSprite&) = delete;

    virtual void Draw(const TDrawSpec& parent, int depth);
    virtual void RemoveChild(std::shared_ptr<TSprite> child);
    // Bounds of the texture under the accumulated transform, merged with the children's;
    // without a texture the empty rectangle (10,000,000, -10,000,000).
    virtual TRect GetRect(const TDrawSpec& parent, int depth);
    virtual bool HitTest(const TPoint& point, const TDrawSpec& parent, int flags, int depth);
    virtual void SetTexture(std::shared_ptr<TTexture> texture);
    // Keeps the children ordered by layer (stable).
    virtual void ResortSprites();
    virtual void DrawSprite(const TDrawSpec& spec);

    // Inserts a child after the last child of the same or a lower layer.
    void AddChild(std::shared_ptr<TSprite> child);
    std::shared_ptr<TTexture> GetTexture() const { return mTexture; }

    bool mVisible = true;
    int mLayer = 0;
    TDrawSpec mDrawSpec;
    std::shared_ptr<TTexture> mTexture;
    std::list<std::shared_ptr<TSprite>> mChildren;

protected:
    void DrawChildren(const TDrawSpec& relative, int depth, bool negative);
    TRect TextureRect(const TDrawSpec& relative);
};

} // namespace ZI50
