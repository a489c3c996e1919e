// KItemPost: the base of the service posts, the fixed objects of the board
// that the player taps to send the heroine there (the towel and pillow posts
// of the closet, the fruit baskets, the newspaper rack, the wake-up phone,
// the ice machine, the dog-food bag, the mop, the radio, the bin and the two
// switches). It holds what every post has: the item kind the common arrival
// hands to the heroine, the stage link, the board location the heroine walks
// to and the sprite is placed from when the scripts have no point, the main sprite with the post's picture
// under it, and the highlight that pulses while the game wants the player's
// attention on the post. A tap over the post's touch area queues one action
// of the heroine that walks there and runs the post's arrival callback; the
// pointer over it asks for cursor 1 (unless a guest group is being dragged).
// Each post class supplies its arrival callback (getOnDestiy), its picture
// and the name of the script tables that place it in every hotel.
// Main thread only. Depends on toskel/logic/gameentity.h, guests/guestkinds.h.
#pragma once
#include "cv/math.h"
#include "cv/str.h"
#include "tarrowin/guests/guestkinds.h"
#include "toskel/logic/gameentity.h"
#include <functional>
#include <memory>

class KGameSprite;
class KMap;
class KStageServices;
enum class KRefusal;

// Shows the picture under the entity's sprite, placed at the board point of
// the location plus the offset in design pixels; a missing picture is left
// out with a debug line. For the posts and the plain fixed objects alike.
void kShowBoardPicture(KGameEntity& entity, const std::shared_ptr<KMap>& map, ZI50::TVec2 location,
                       const ZI50::str& picture, ZI50::TVec2 designOffset);

class KItemPost : public KGameEntity
{
public:
    // Pulse of every post's highlight: a tick each 60 ms, alpha between 0.5 and 1.
    static constexpr int kHighlightInterval = 60;
    static constexpr float kHighlightStep = 0.035f;
    static constexpr float kHighlightMin = 0.5f;

    // The main sprite (untextured) becomes the entity's sprite. The stage may
    // be empty: init then takes the stage the post hangs under.
    explicit KItemPost(ZI50::TVec2 location = ZI50::TVec2(0, 0), const std::shared_ptr<KStageServices>& stage = {});
    ~KItemPost() override;

    // --- entity hooks ---
    // A press over the post that takes input is consumed: onClick.
    bool onMouseDown(int x, int y) override;
    // Cursor 1 over a post that takes input, unless a group is being dragged.
    bool onMouseMove(int x, int y) override;

    // --- set-up ---
    // Takes the stage from the parent entities when none was given, then
    // shows the post's picture at its place. Each post's init calls it first.
    virtual void init();
    // The highlight picture, replacing any earlier one.
    void setHighLightSp(const ZI50::str& name);
    // Places the main sprite at the board point of the location plus the
    // sprite offset.
    void setSpriteLocation();
    // The main sprite at the screen point of the script table named after
    // the post and the venue ("mop1", "news4"; see kPostPoint): every hotel
    // places its posts there. A missing table leaves the post where init
    // put it from the board (with a debug line).
    virtual void resetLocation();

    // --- the posts' virtual operations ---
    virtual bool activeInput() { return true; }
    virtual bool activeHighLight() { return true; }
    // What the heroine does on arrival; every post class supplies it (the
    // base has none: the heroine arrives and nothing happens).
    virtual std::function<void()> getOnDestiy();
    virtual void takeItem() {}
    virtual void restoreItem() {}
    // The highlight on (pulsing, when the post allows it) or off; nothing
    // without a highlight picture or when it already is so.
    virtual void highlight(bool on);
    virtual bool isHighlighted() const { return mHighLighted; }
    // Where the heroine walks to (floor, column): under the post's picture
    // (standUnderPicture), wherever the board or the scripts put it.
    virtual ZI50::TVec2 locGoOlvi() const { return standUnderPicture(); }
    // The board cell whose feet point lies under the middle of the picture,
    // on the floor the picture stands on (the feet line nearest below its
    // foot); the board location when there is no picture or no heroine.
    ZI50::TVec2 standUnderPicture() const;
    // The same for any walker: feetAt gives the screen point of its feet
    // standing at (floor, column).
    ZI50::TVec2 standUnderPicture(const std::function<ZI50::TVec2(int, int)>& feetAt) const;
    // The screen rectangle of the picture drawn now (every picture under
    // the main sprite but the glow); empty when nothing is drawn.
    ZI50::TRect pictureFrame() const;
    // What a walk to the post stops under: the picture drawn now.
    virtual ZI50::TRect standFrame() const { return pictureFrame(); }
    // Keeps the picture's rectangle for when the board's background draws
    // it in the post's place (the stage calls it before it bakes the post).
    void rememberPicture();
    virtual bool isOverMouse(int x, int y) { return hitTestTouchArea(x, y); }
    // A press on the post while it takes no tap (it goes on to what lies
    // below, and at last to the board's background, which shows it refused
    // where it was made): why (true). False off the post, or while it takes
    // taps.
    virtual bool refusesTap(int x, int y, KRefusal* why);
    // Why the post takes no tap now (activeInput false).
    virtual KRefusal idleRefusal() const;
    // Queues the heroine's walk to the post with the arrival callback, the
    // action's marker at the post's picture.
    virtual void onClick();
    // Drops the post's picture (the board's background holds it then).
    virtual void disposeMainTexture();
    virtual void loadMainTexture();

    item_t getItemType() const { return mItemType; }
    ZI50::TVec2 getLocation() const { return mLocation; }
    ZI50::TVec2 getSpriteOffset() const { return mSpriteOffset; }
    std::shared_ptr<KStageServices> getStage() const { return mStage.lock(); }
    std::shared_ptr<KGameSprite> getMainSprite() const { return mMainSprite; }
    std::shared_ptr<KGameSprite> getHighLightSprite() const { return mHighLightSp; }
    void setStage(const std::weak_ptr<KStageServices>& stage) { mStage = stage; }

protected:
    // The picture of this post ("hotel/items/..."); empty: none.
    virtual ZI50::str pictureName() const { return ZI50::str(); }
    // The base name of the post's script tables ("mop"); empty: none.
    virtual ZI50::str scriptTableName() const { return ZI50::str(); }
    // The former name of setSpriteLocation.
    void placeSprite() { setSpriteLocation(); }
    std::shared_ptr<KMap> getMap() const;

    item_t mItemType;
    std::weak_ptr<KStageServices> mStage;
    ZI50::TVec2 mLocation;
    ZI50::TVec2 mSpriteOffset;
    std::shared_ptr<KGameSprite> mHighLightSp;
    std::shared_ptr<KGameSprite> mMainSprite;
    bool mHighLighted;
    // The picture's rectangle before the background took it over.
    ZI50::TRect mPictureFrame;
    // Where the last press came down (-1: none yet): the tap's check mark
    // stands there, on the picture tapped.
    ZI50::TVec2 mPressedAt = ZI50::TVec2(-1, -1);
    // The check mark's top-left corner for a tap now.
    ZI50::TVec2 markPoint() const;
};
