// KClosetShelf: what the closet's two posts share, the towel post (item 11)
// and the pillow post (item 12). Each shows its picture (straight or
// oblique wall; always straight in venue 4; mirrored in venue 5) and a
// pulsing highlight while some guest asks for its item; a tap sends the
// heroine under the picture, where she takes one item into a
// free hand or cart slot (KHeroine::onPostDestiny). The twins differ only in
// the values of their shelf_t.
// Main thread only. Depends on posts/itempost.h.
#pragma once
#include "tarrowin/posts/itempost.h"

class KClosetShelf : public KItemPost
{
public:
    // What tells the two shelves apart.
    struct shelf_t
    {
        item_t item;
        const char* name;        // "pillow": pictures "hotel/items/pillow_post" and the others
        const char* tableBase;   // "pillowpost": script tables "pillowpost1".."pillowpost5"
        float offset[2];         // sprite offset from the closet's board point, units
        float venue5Shift;       // highlight shift in venue 5, units (x)
        ZI50::TVec2* lastScriptPos;  // shared by every shelf of the class
    };

    KClosetShelf(ZI50::TVec2 location, const shelf_t& shelf);
    // A shelf's picture from its board point, screen pixels (where it stands
    // when the scripts have no point for it).
    static ZI50::TVec2 spriteOffset(item_t item);

    void init() override;
    std::function<void()> getOnDestiy() override;
    void highlight(bool on) override;
    void disposeMainTexture() override;
    void loadMainTexture() override;
    void resetLocation() override;

    std::shared_ptr<KGameSprite> getItemPicture() const { return mItemPicture; }
    std::shared_ptr<KGameSprite> getWallShelf() const { return mWallShelf; }

protected:
    ZI50::str scriptTableName() const override { return mShelf.tableBase; }
    // Straight pictures: a horizontal wall where the picture stands (the
    // closet's column without a script point), or venue 4.
    bool isStraight() const;
    // The main sprite at the scripts' point, kept for the manor's highlight.
    void placeAt(ZI50::TVec2 p);
    // Moves the post down so that its picture's top edge stays on the screen.
    void keepTopOnScreen();
    // The first hotel's towel cabinet hangs on a wall shelf drawn with it;
    // the other posts have none.
    void loadWallShelf();

    const shelf_t& mShelf;
    std::weak_ptr<KClosetShelf> mSelf;
    std::shared_ptr<KGameSprite> mItemPicture;
    std::shared_ptr<KGameSprite> mWallShelf;
    // Set once init has run: the base's set-up does not build the picture.
    bool mReady = false;
    // Whether the scripts placed it (else it stands on the closet's cell).
    bool mScripted = false;
};

class KPillowPost : public KClosetShelf
{
public:
    explicit KPillowPost(ZI50::TVec2 location);
    static ZI50::TVec2 mLastHighlightPosPillow;
};

class KTowelPost : public KClosetShelf
{
public:
    explicit KTowelPost(ZI50::TVec2 location);
    static ZI50::TVec2 mLastHighlightPosTowel;
};
