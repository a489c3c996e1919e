// KItemPost: the base of the service posts, the fixed objects of the board
// that the player taps to send the heroine there. This least form holds what
// the stage and its scene need: the item kind, the stage link, the board
// location, the main sprite with the post's picture placed from the board
// location, and the highlight switch; taps, the arrival callbacks and the
// highlight pulse come with the posts' own code.
// Main thread only. Depends on toskel/logic/gameentity.h, guests/guestkinds.h.
#pragma once
#include "cv/math.h"
#include "cv/str.h"
#include "tarrowin/guests/guestkinds.h"
#include "toskel/logic/gameentity.h"
#include <memory>

class KGameSprite;
class KMap;
class KStage;

class KItemPost : public KGameEntity
{
public:
    // The main sprite (untextured) becomes the entity's sprite.
    explicit KItemPost(ZI50::TVec2 location, const std::shared_ptr<KStage>& stage = {});
    ~KItemPost() override;

    // Takes the stage from the parent entity when none was given, then shows
    // the post's picture at its place.
    virtual void init();
    virtual void highlight(bool on) { mHighLighted = on; }
    virtual bool isHighlighted() const { return mHighLighted; }
    // Drops the post's picture (the board's background holds it then).
    virtual void disposeMainTexture();
    virtual void loadMainTexture();
    // The venue's place of the post from its script table (venues 3 to 5);
    // the posts' own code reads it.
    virtual void resetLocation() {}
    virtual ZI50::TVec2 locGoOlvi() const { return mLocation; }

    item_t getItemType() const { return mItemType; }
    ZI50::TVec2 getLocation() const { return mLocation; }
    std::shared_ptr<KStage> getStage() const { return mStage.lock(); }
    std::shared_ptr<KGameSprite> getMainSprite() const { return mMainSprite; }
    void setStage(const std::weak_ptr<KStage>& stage) { mStage = stage; }

protected:
    // The picture of this post ("hotel/items/..."); empty: none.
    virtual ZI50::str pictureName() const { return ZI50::str(); }
    // Places the main sprite at the board point of the location + offset.
    void placeSprite();
    std::shared_ptr<KMap> getMap() const;

    item_t mItemType;
    std::weak_ptr<KStage> mStage;
    ZI50::TVec2 mLocation;
    ZI50::TVec2 mSpriteOffset;
    std::shared_ptr<KGameSprite> mHighLightSp;
    std::shared_ptr<KGameSprite> mMainSprite;
    bool mHighLighted;
};
