// KMopPost: the mop and bucket (item 10) of a level's "Mop" row. It pulses
// while something needs the mop (a fallen vase, a room's spilled water),
// and takes taps then (the heroine fetches the mop) and while she carries
// the mop (she brings it back). The mop upgrades (levels 1 and 2)
// change its pictures. The scripts place it in every hotel ("mop1"..).
// Main thread only. Depends on posts/itempost.h.
#pragma once
#include "tarrowin/posts/itempost.h"

class KMopPost : public KItemPost
{
public:
    explicit KMopPost(ZI50::TVec2 location);

    void init() override;
    // Taps while highlighted (she fetches the mop) and while she carries
    // the mop (she brings it back): a mop she no longer wants always has a
    // place to go besides the bin.
    bool onMouseDown(int x, int y) override;
    bool activeInput() override;
    // Not while the heroine carries the mop.
    bool activeHighLight() override;
    // Unlit and she has no mop: nothing needs it.
    KRefusal idleRefusal() const override;
    // Bring the mop back when she has it, else fetch it.
    std::function<void()> getOnDestiy() override;
    // The heroine took the mop.
    void takeItem() override;
    // The heroine gives the mop back; the post lights again while
    // something still needs the mop.
    void restoreItem() override;
    // The mop and the post's picture back under the main sprite.
    void loadMainTexture() override;

    // 0 to 2; other levels are ignored.
    void setLevel(int level);
    int getLevel() const { return mLevel; }
    // Gives the three sprites the pictures of that level.
    void resetSprite(int level);

    std::shared_ptr<KGameSprite> getMopSprite() const { return mMopSprite; }
    std::shared_ptr<KGameSprite> getPictureSprite() const { return mPictureSprite; }

protected:
    ZI50::str scriptTableName() const override { return "mop"; }
    std::shared_ptr<class KHeroine> heroine() const;

    std::weak_ptr<KMopPost> mSelf;
    std::shared_ptr<KGameSprite> mMopSprite;
    std::shared_ptr<KGameSprite> mPictureSprite;
    int mLevel = 0;
    bool mReady = false;
};
