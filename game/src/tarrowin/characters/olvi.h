// KOlvi: the heroine, the player's avatar. Every tap that asks for work
// becomes one action of the stage's actions queue: walk to a board location,
// then run an arrival callback; actions run one at a time and the queue
// advances on arrival unless the arrival keeps it waiting (a head shake, a
// mopping, a photo) and advances it itself later. She carries up to two
// items in her hands or three to six in a cart, and hands them to guests.
// Files: olvi.cpp (body, queueing, walking, elevators, sleepwalkers),
// olvi_anims.cpp (strips and one-off animations), olvi_cart.cpp (the cart),
// olvi_cartstand.cpp (where the cart stands, and where she stands with it),
// olvi_carry.cpp (slots, picking up and removing items), olvi_items.cpp
// (item sprites and their places), olvi_requests.cpp (who wants what is
// carried), olvi_deliveries.cpp (arrivals at guests and dogs),
// olvi_arrivals.cpp (arrivals at rooms), olvi_postarrivals.cpp (posts,
// buffet, bin, vases).
// Queued actions hold the heroine weakly: a heroine replaced or destroyed
// while actions wait lets the queue go on instead of being called.
// Main thread only. Depends on characters/character.h, itemcarrying.h,
// guests/request.h, level/heroine.h.
#pragma once
#include "tarrowin/characters/character.h"
#include "tarrowin/characters/itemcarrying.h"
#include "tarrowin/guests/request.h"
#include "tarrowin/level/heroine.h"
#include <functional>
#include <list>
#include <memory>
#include <utility>
#include <vector>

enum class KRefusal;

class KCustomer;
class KCustomerDog;
class KCustomerGroup;
class KMap;
class KDog;
class KGameAnimatedSprite;
class KGameAssetSound;
class KGameTextSprite;
class KItemPost;
class KObstacleJar;
class KRoom;

class KOlvi : public KCharacter, public KHeroine
{
public:
    // Placement of the cart around the heroine.
    enum cartDir_t : int
    {
        CART_LEFT = 0,
        CART_RIGHT = 1,
        CART_RIGHT_UP = 2,
        CART_RIGHT_DOWN = 3,
        CART_LEFT_UP = 4,
        CART_LEFT_DOWN = 5,
    };
    // Hands states (mHandsState).
    enum { kHandsFree = 0, kHandsCarrying = 1, kHandsCleaning = 2 };
    // Actions the queue accepts before refusing taps.
    static constexpr int kMaxActions = 20;
    // Taps never send her left of this column.
    static constexpr int kMinColumn = 3;

    // Cart distances: right side, left side (less 10 units), height.
    static ZI50::TVec3 offsetCart;
    // Steps between cart slots, between the two hands for luggage and for
    // every other kind.
    static ZI50::TVec2 sOffsetFoodCartCarrying;
    static ZI50::TVec2 sOffsetLuggageCarrying;
    static ZI50::TVec2 sOffsetFoodCarrying;

    KOlvi(const ZI50::TVec2& gridLocation, const std::shared_ptr<KStageServices>& stage);
    ~KOlvi() override;

    // --- entity and walking overrides ---
    void onUpdate(int dt) override;
    void draw() override;
    void init() override;
    void walkTo(ZI50::TVec2 destination, bool ignoreBlocks, ZI50::TVec2 from, bool considerBlocks) override;
    void stopWalk() override;
    int getColumnWaitElevator(const std::shared_ptr<KElevator>& elevator) override;
    void onDestinyWalkColum() override;
    void onDestinyWalk() override;
    void arriveElevator(int floor) override;
    void takeElevator() override;
    void onElevator() override;
    void playAnimIdle() override;
    void playAnimWalkUp() override;
    void playAnimWalkDown() override;
    void playAnimWalkRight(bool mirrored) override;
    void playAnimMoonWalk() override;
    // An action she cannot finish ends: no arrival callback, the queue goes on.
    void onWalkBroken() override;
    // Mirrors the cart body and swaps the mask to its mirrored picture.
    virtual void flipAnimCart(bool flip);

    // --- actions ---
    // Queues a walk to (floor, max(column, 3)) followed by onArrive. With
    // noAdvance the arrival leaves the queue waiting. A full queue refuses
    // the tap (shown refused where it was made).
    void setWalkByClick(int floor, int column, std::function<void()> onArrive, ZI50::TVec2 iconPos, bool noAdvance) override;
    // setWalkByClick for an action that goes to wake the sleepwalker: while
    // it runs, she wakes him where she meets him.
    void queueWalk(int floor, int column, std::function<void()> onArrive, ZI50::TVec2 iconPos, bool noAdvance,
                   const std::weak_ptr<KCustomer>& wakes);
    // Starts an action: the walk and its arrival callback. A target on
    // another floor that no route reaches ends the action at once.
    void walkToColumnIfValid(int floor, int column, std::function<void()> onArrive, bool noAdvance);
    // Replaces the arrival callback; an empty one keeps the old.
    void setNotyOnDestiny(std::function<void()> callback);
    bool isOlviOnElevator() const { return mOnElevator; }
    // Route walking (set by the level after init; init clears it): a started
    // action walks the corridors and rides the elevators. Without it (a
    // preview scene) she is put at the target at once and arrives there.
    void setRouteWalking(bool on) { mRouteWalking = on; }
    bool isRouteWalking() const { return mRouteWalking; }
    bool isNoAdvance() const { return mNoAdvance; }
    void setNoAdvance(bool noAdvance) { mNoAdvance = noAdvance; }
    // Ends the running action and starts the next one (the stage's queue).
    // Every action ends carried out or shown refused, never dropped unseen:
    // one ended on the way, before she arrived, shows refused and says so
    // in the log; one that ends with nothing done and no refusal of its own
    // shows refused too (and warns in the log: a path without its reason).
    void advanceQueue();
    // The running action could not be done: its mark shows refused and a
    // line says why (the caller then advances the queue).
    void refuseRunningAction(KRefusal why);
    // The reason a refusal names, told by what she carries: with laundry
    // bags alone in her hands (or cart), a refusal of what she brings or of
    // a place that takes nothing of it names the laundry, the one place
    // they go.
    KRefusal carriedRefusal(KRefusal why) const;
    // The same for guests who refuse what she brings: guests complaining of
    // a barking dog want it fed.
    static KRefusal guestsRefusal(const std::shared_ptr<KCustomerGroup>& group, KRefusal why);
    // Why guests asking for something are refused what she brings: with
    // nothing in her hands or on her cart, what they wait for is named (she
    // must fetch it); with something else, it is not what they asked for.
    KRefusal askedRefusal(const std::shared_ptr<KCustomerGroup>& group) const;
    // The running action did what it was for. Picking up or handing over
    // an item during an arrival counts without it.
    void actionDone() override { mActionDone = true; }
    void refuseAction(KRefusal why) override { refuseRunningAction(why); }

    // --- sleepwalking guests ---
    void addActionGoToWalkingCustomer(const std::shared_ptr<KCustomer>& guest);
    bool hasActionWakeSleepWalker(const std::shared_ptr<KCustomer>& guest) const;
    // Whether her running action goes to wake that guest: one still queued
    // behind other work does not cut that work short when she meets him.
    bool isNextActionWakeSleepWalker(const std::shared_ptr<KCustomer>& guest) const;
    void actionRemoveWakeSleepWalker(const std::shared_ptr<KCustomer>& guest);
    void clearActionWakeSleepWalker() { mSleepWalkerActions.clear(); }
    void onWalkingSleepCustomerDestinyFloor(const std::shared_ptr<KCustomer>& guest);
    void wakeUpCustomerSleepWalk(const std::shared_ptr<KCustomer>& guest);
    // Releases the queue when the guest she walks to stopped sleepwalking or is gone.
    void checkQueuDeadLock();

    // --- animations (olvi_anims.cpp) ---
    // The strip for a base name: "Stand" in a cabin, "Cart" while walking
    // with the cart, "OneHand"/"TwoHand" by the items in her hands.
    ZI50::str getAnimName(const ZI50::str& base) const;
    void resetAnims();
    // Refuses: she shakes her head, the running action's tap shows refused
    // with a line saying why, the taps queued behind it are dropped (each
    // shown refused, the line saying so), and the running one ends when the
    // strip ends.
    void playAnimShakeHead(KRefusal why);
    void doneShakeHead();
    // A screen point just above her head (the line of a refusal with no tap
    // running goes there).
    ZI50::TVec2 overHead() const;
    // "mopping", "mopping1" or "mopping2"; the queue waits for the strip.
    void playAnimMopping(int variant);
    void doneMopping();
    void playAnimTakePhoto();
    void startTalkMusic() override;
    ZI50::TVec2 feetAt(int floor, int column) const override
    {
        return getMapLocation(ZI50::TVec2((float)floor, (float)column));
    }
    void playAnimTalkMusic() override;
    void endTalkMusic() override;
    bool isShakingHead() const { return mShakingHead; }
    bool isMopping() const { return mMopping; }

    // --- cart (olvi_cart.cpp) ---
    // A cart of max(slots, 3) places, replacing the one she has.
    void setCart(int slots);
    void removeCart();
    void setOpaqueCart(float alpha);
    void setLocationCart(const ZI50::TVec2& p);
    void setPostionCart(cartDir_t dir);
    // The cart's point in placement dir with her feet at feet: beside her,
    // its wheels on her floor's line there (sloping or not), and the frame
    // of its pictures (0 down a slope, 1 flat, 2 up).
    // slide moves it along the floor towards her or past her (cartSlideFor).
    ZI50::TVec2 cartPointFor(cartDir_t dir, ZI50::TVec2 feet, float slide = 0.0f) const;
    // The placement on dir's side that fits the slope of the floor under
    // the cart there (flat, up or down).
    cartDir_t fitCartToFloor(cartDir_t dir, ZI50::TVec2 feet, float slide = 0.0f) const;
    // Where the cart stands on its floor: as placed beside her, or, where
    // that leaves part of it off her floor (cartOffFloor), moved along the
    // floor as little as puts it all on her floor (towards her first: under
    // her, past her; else away from her, by a lift, where her stretch of
    // corridor is too short for it) or, failing that, as much of it as can
    // be; the move across.
    float cartSlideFor(cartDir_t dir, ZI50::TVec2 feet, bool walking) const;
    float cartSlide() const { return mCartSlide; }
    // How much of the cart drawn at box stands off her floor: off the
    // screen, past her corridor's ends or over a lift's shaft (walking, but
    // one she walks past), in square pixels.
    long cartOffFloor(const ZI50::TRect& box, bool walking) const;
    // What cartOffFloor reads of her floor, read once for a search of many
    // boxes: the corridor's ends, the shafts across it, the stretch she walks.
    struct CartFloor {
        float wall0 = 0.0f, wall1 = 0.0f;
        std::vector<std::pair<float, float>> shafts;
        float from = 0.0f, to = 0.0f, half = 0.0f;
        bool walking = false;
    };
    CartFloor cartFloor(bool walking) const;
    long cartOffFloor(const ZI50::TRect& box, const CartFloor& floor) const;
    // Her floor's feet line at screen x (between two columns' points).
    float floorLineAt(float x) const;
    static int cartFrameFor(cartDir_t dir);
    static bool isCartLeft(cartDir_t dir);
    // The placement on her other side (the cart turned round).
    static cartDir_t mirroredCartDir(cartDir_t dir);
    void changeCartDirection(bool toLeft) override;
    void setCartLeft();
    void setCartRight();
    void resetDirCart();
    // The cart follows the walking direction.
    void updateCartLoc();


    // --- which side the cart stands on (olvi_cartstand.cpp) ---
    // The standing cart turns away from a floor end and fits the slope, then
    // takes the side that hides least (placeStandingCart).
    void updateCartLocStand();
    // Her side as placed or her other side, whichever hides least: first
    // nothing of the room she serves (its door, number, plate and stars,
    // guests, bubble and hearts) and nothing off the screen, then no post,
    // shaft opening or room's laundry bag or dish, then as little as it can
    // of the other doors, bubbles and hearts.
    void placeStandingCart();
    // Where the cart waits while she works standing (at a door, a post): of
    // its places beside her, under her (behind her body) and, drawn further
    // back, smaller, the largest that hides no other door, post, switch,
    // sign, bubble, clock or puddle, then the one her body hides least of.
    struct CartPark {
        cartDir_t dir = CART_RIGHT;
        float slide = 0.0f;
        float scale = 1.0f;
    };
    CartPark parkCartAt(ZI50::TVec2 feet, const std::shared_ptr<KRoom>& served) const;
    // The cart waits where parkCartAt says, until she walks on or rests
    // where it hides nothing beside her.
    void parkCart(const std::shared_ptr<KRoom>& served, bool resting);
    // What a standing cart at box must not hide (square pixels): the doors
    // other than served, posts, switches, shafts' openings, rooms' signs,
    // bubbles, hearts, clocks and puddles, and what leaves the screen.
    long cartHidesAt(const ZI50::TRect& box, const std::shared_ptr<KRoom>& served) const;
    // The screen box of the cart at box drawn scale times its size about
    // its point p.
    static ZI50::TRect scaledCartBox(const ZI50::TRect& box, ZI50::TVec2 p, float scale);
    // How large the cart is drawn: 1 but where it waits, further back,
    // while she works (parkCartAt).
    float cartScale() const { return mCartScale; }
    // The cart hangs in the stage's cart layer, which the board draws under
    // its doors, and stands beside her there every update; riding, it is
    // drawn with her in the cabin instead.
    void followCart();
    // What the cart would hide standing at box, in square pixels, by how
    // much it matters: where it must not stand (off its floor), what it must
    // not hide, what it should not, the rest.
    struct CartCover {
        long off = 0;  // off the screen, past the corridor's ends, over a shaft
        long must = 0;
        long hard = 0;
        long soft = 0;
        bool operator<(const CartCover& o) const
        {
            if (off != o.off)
                return off < o.off;
            return must != o.must ? must < o.must : hard != o.hard ? hard < o.hard : soft < o.soft;
        }
    };
    CartCover cartCoverAt(const ZI50::TRect& box, const std::shared_ptr<KRoom>& served) const;
    // The screen box of the cart in placement dir with her feet at feet:
    // its body and front wall, and what it carries as far as that stands out
    // of them now; empty without a cart. cartBoxAt: body and wall only, the
    // cart's point at p.
    ZI50::TRect cartBoxFor(cartDir_t dir, ZI50::TVec2 feet, float slide = 0.0f) const;
    // How far what the cart carries stands out of its body and wall now, on
    // the cart's left, right and top (carrying nothing: none).
    struct CartOut {
        bool carrying = false;
        int left = 0, right = 0, top = 0;
    };
    CartOut cartCarriedOut() const;
    ZI50::TRect cartBoxFor(cartDir_t dir, ZI50::TVec2 feet, float slide, const CartOut& out) const;
    ZI50::TRect cartBoxAt(cartDir_t dir, ZI50::TVec2 p) const;
    // Where she stands to serve a room: its own stand point.
    ZI50::TVec2 standAt(const std::shared_ptr<KRoom>& room) const override;
    // Walking, the cart she pushes goes behind her where in front it would
    // leave the screen or her corridor, or run over a shaft she does not
    // walk past.
    void guardPushedCart();
    // While she rides, the lift draws her body in the cabin with her feet at
    // feet (screen), and this: behind her body, her cart, in the cabin with
    // her (made smaller, further back, where its load would stand out of the
    // cabin's top); after it, what she holds, moved with her and in by what
    // it lacks to lie within the cabin's inside (screen box).
    void drawRidingLoad(const ZI50::TVec2& feet, bool behind, const ZI50::TRect& cabin);
    // Her body is in a lift's cabin (from getting in until getting out).
    bool isBodyInCabin() const;
    // How far the lift last drew her body from where it stood when she
    // asked for the ride (what drawRidingLoad moved her load by).
    ZI50::TVec2 rideShift() const { return mRideShift; }
    // Where the lift last drew her feet.
    ZI50::TVec2 rideFeet() const { return mRideFrom + mRideShift; }
    // How far from her place on the board she is drawn (beside a lift's
    // shaft rather than in front of it; zero elsewhere), and where her feet
    // are drawn (olvi_place.cpp).
    ZI50::TVec2 drawShift() const { return mDrawShift; }
    ZI50::TVec2 drawnFeet() const { return getLocationSprite() + mDrawShift; }
    // The columns of the lifts' shafts that cross a floor's corridor (left,
    // right; doorless only: those whose lifts stop elsewhere, which she
    // never steps across), and the corridor's ends: its first and last
    // walkable columns' points, or the outer edge of a shaft that serves the
    // floor beyond them, within the screen.
    std::vector<std::pair<float, float>> shaftsAcross(int floor, bool doorlessOnly = false) const;
    void corridorEnds(int floor, float* left, float* right) const;
    // Where she is drawn resting with her feet at x on her floor: at x, or,
    // where her body would stand in front of a shaft, beside it on the side
    // given (-1 left, 1 right, 0 the nearer) or the other where the
    // corridor leaves no room there.
    float restingX(int floor, float x, int side) const;
    // Half the width her body's picture draws, in pixels.
    static float halfBodyWidth();

    // --- where she rests (olvi_rest.cpp) ---
    // Nothing left to do: her actions queue is empty and she stands on her
    // floor.
    bool isResting() const;
    // How far she has stepped aside to rest, and is stepping to.
    float restOffset() const { return mRestOffset; }
    float restTarget() const { return mRestTarget; }
    // Her box resting with her feet at screen x of her floor (her body, her
    // arms and what she holds), and what she and the cart on its better
    // side would hide there (square pixels; the side given back).
    ZI50::TRect restBoxAt(float x) const;
    long restCoverAt(float x, cartDir_t* cartSide) const;
    bool hasCart() const { return mHasCart; }
    int getCartSlots() const { return mCartSlots; }
    cartDir_t getCartDir() const { return mCartDir; }
    int getCartSide() const { return mCartSide; }
    std::shared_ptr<KGameSprite> getCartSprite() const { return mCartSprite; }
    std::shared_ptr<KGameAnimatedSprite> getCartAnim() const { return mCartAnim; }
    std::shared_ptr<KGameAnimatedSprite> getCartMask() const { return mCartMask; }

    // --- carrying (olvi_carry.cpp, olvi_items.cpp, olvi_requests.cpp) ---
    int getfreePosCarrying() const;
    bool hasFreeLocCarrying() const { return getfreePosCarrying() >= 0; }
    // Why nothing more can be taken: her hands are full, or with a cart
    // (which carries all she takes) the cart is.
    KRefusal fullRefusal() const;
    int countCarryingItems() const { return (int)mCarryingItems.size(); }
    void setfreeLocCarrying(int slot);
    // sub -1 matches any sub-kind.
    bool isCarryingItem(item_t kind, int sub) const override;
    bool isItemToThrow(item_t kind) const;
    // Picks an item up; without a free slot she shakes her head and false
    // comes back.
    bool setCarry(item_t kind, int sub, bool idle) override;
    // The first item of the kind (and sub-kind, -1 any): slot freed, item
    // removed. False when she carries none.
    bool removeCarryingItem(item_t kind, int sub) override;
    void removeCarryingItem(const std::shared_ptr<itemCarrying>& item);
    void resetCarryingItems();
    void showCarryingItem(const std::shared_ptr<itemCarrying>& item, bool show);
    void showAllCarryingItems(bool show);
    void setVisibleCarryingItem(item_t kind, bool visible);
    void updateItemsLoc();
    // With one item left in the hands, it moves to the first hand.
    void resetHandCarryingItemsLocation();
    // Offset of the item from the body sprite; marks the slot taken.
    ZI50::TVec2 getPosLocCarrying(int slot, item_t kind, int sub);
    ZI50::str getPathAssetItem(item_t kind, int sub) const;
    std::shared_ptr<KGameSprite> getItemSprite(item_t kind, int sub, bool obl) const;
    std::shared_ptr<KGameSprite> getItemHighlightSprite(item_t kind, int sub, bool obl) const;
    std::shared_ptr<KGameTextSprite> getNumSprite(int number) const;
    std::shared_ptr<KGameTextSprite> addLuggageNumber(const std::shared_ptr<KGameSprite>& item, int number,
                                                      bool obl) const;
    bool isRequestedNow(item_t kind);
    void highligthRequestedItems(bool on, item_t kind);
    void highligthRequesters(bool on, item_t kind);
    void checkItemHighLight(item_t kind, bool mustCarry);
    bool isAlrInListNotRequested(item_t kind) const;
    void checkNotActuallyRequestedList(item_t kind);
    void removeRequester(const std::shared_ptr<KCustomerGroup>& group);
    // Whether she carries a dish, towel or pillow that no group asks for,
    // in a request shown or still to come (its guest left, say): the bin
    // glows. Groups leaving or lost do not count; those on their way do.
    bool carriesUnwantedItem() const override;
    bool guestsAskForMop() override { return isRequestedNow(ITEM_MOP); }
    void mopRequestLost() override { mMopOrphaned = true; }
    // Turns the standing cart away from the end of the floor.
    void checkOutSCar();
    const std::list<std::shared_ptr<itemCarrying>>& getCarryingItems() const { return mCarryingItems; }
    // What she holds in her hands, each thing at its hand's place or moved
    // in just enough to be whole on the screen (olvi_items.cpp).
    void keepItemsOnScreen();
    const std::vector<bool>& getFreeLocCarrying() const { return mFreeLocCarrying; }
    const std::vector<item_t>& getNotRequestedList() const { return mNotRequestedList; }
    int getHandsState() const { return mHandsState.getState(); }
    KGameState& getHandsStateMachine() { return mHandsState; }

    // --- deliveries to guests (olvi_deliveries.cpp) ---
    void goToCustomer(const std::shared_ptr<KCustomerGroup>& group);
    // Where the check mark of a tap on a group stands: on its own door.
    static ZI50::TVec2 groupMarkPoint(KMap& map, const KCustomerGroup& group);
    void onCustomerDestiny(const std::shared_ptr<KCustomerGroup>& group);
    // Hands over what the group's request shown asks and she brings; quiet
    // (she came to send its ghost home), what she cannot do now is left
    // for later without a refusal: a call not yet ringing, a bag with her
    // hands full.
    bool giveRequest(const std::shared_ptr<KCustomerGroup>& group, bool quiet = false);
    bool giveLuggage(const std::shared_ptr<KCustomerGroup>& group);
    // Serves a group she reached by what it waits for (its luggage, its
    // request, its check-out); quiet: no head shake when she brings nothing
    // it asks for (she came to send its ghost home). Whether spilled water
    // at its room is hers to mop now.
    bool serveAtDoor(const std::shared_ptr<KCustomerGroup>& group, bool quiet);
    void takeLuggage(const std::shared_ptr<KCustomerGroup>& group);
    bool checkGiveCup(const std::shared_ptr<KCustomerGroup>& group);
    void giveHappyItem(const std::shared_ptr<KCustomerGroup>& group, item_t kind);
    void playAnimTakePicture(const std::shared_ptr<KRoom>& room);
    void doneTakePicture(const std::shared_ptr<KRoom>& room);
    void onCustomerDog(const std::shared_ptr<KCustomerDog>& dog);
    void onDogDestiny(const std::shared_ptr<KDog>& dog);
    std::shared_ptr<requestItem> getPendingRequest() const { return mPendingRequest; }

    // --- arrivals at rooms (olvi_arrivals.cpp) ---
    void onRoomDestiny(const std::shared_ptr<KRoom>& room) override;
    // At a room whose group is still on its way to it: with its luggage or
    // a beverage she waits there, the queue held, and serves the group as
    // it reaches the door; with nothing for it the tap shows refused (the
    // queued taps after it stay).
    void awaitGroup(const std::shared_ptr<KCustomerGroup>& group);
    // The wait's step: the group at its door is served and the queue goes
    // on; a group that went elsewhere, left, is held up by a blocked
    // corridor, or is not there within kAwaitGroupMs ends the wait with the
    // action shown refused.
    void checkAwaitedGroup();
    static constexpr int kAwaitGroupMs = 20000;
    // At the lounge: lays a carried newspaper there, else shakes her head
    // (olvi_lounge.cpp).
    void onLoungeDestiny() override;
    bool endCleaningRoom(const std::shared_ptr<KRoom>& room);
    void onLaundryRoom(const std::shared_ptr<KRoom>& room);
    void cleanWater(const std::shared_ptr<KRoom>& room);
    void startCleanWater(const std::shared_ptr<KRoom>& room);

    // --- arrivals at posts, the buffet, the bin and vases
    // (olvi_postarrivals.cpp) ---
    // The post's item into a free slot (a second mop is never taken).
    void onPostDestiny(const std::shared_ptr<KItemPost>& post) override;
    // A copy of the buffet slot's dish.
    void takeFood(int slot, bool keepCartDirection) override;
    // True when she has a free slot: she waits 750 ms, then takes a beverage.
    bool beverageMachine() override;
    void endWaitForBeverage();
    // Throws away what she cannot deliver (never the laundry bags).
    void onGarbageDestiny() override;
    // Mops a fallen vase (she needs the mop), done 2880 ms later.
    void onJarDestiny(const std::shared_ptr<KObstacleJar>& jar) override;
    void completeFixJar(const std::shared_ptr<KObstacleJar>& jar);
    // Gives the mop back to its post when nothing needs it any more.
    void returnMopWhenDone();
    // Whether the mop has work on the board: water to mop, a fallen vase,
    // guests asking for it, or water she is on her way to or mopping now.
    bool mopStillNeeded();
    // The running action, queued right behind one to the same post, finds
    // that one did what it asked: it is carried out, adding nothing (no
    // refusal, the taps behind it kept). False when it is no repeat.
    bool acceptRepeat(const char* what);
    // Every quarter second: a mop that nothing needs any more (its water
    // went with the guests who asked for it) goes back to its post on its
    // own, freeing its place in her hands or cart.
    void returnUnneededMop(int dt);

protected:
    // Where she is drawn now (olvi_place.cpp): at rest beside a shaft rather
    // than in front of it, walking eased from there and to there.
    void updateDrawShift();
    // A walk's stretch begins at x (the drawing eases away from where she
    // is drawn now).
    void beginLeg(float x);
    // Resting, she walks aside (in the drawing) to a place that hides
    // nothing (olvi_rest.cpp).
    void stepAside(int dt);
    void endStepAside();
    void chooseRestSpot(float base);
    bool restClear(int floor, float x) const;
    float handsHalfWidth() const;
    // The buffet table's box where it is drawn over her (she stands behind
    // it), else empty.
    ZI50::TRect tableOverHer() const;
    // How far her arms and what she holds in her hands reach out left and
    // right of her feet (at least handsHalfWidth), in pixels.
    void handsReach(float* left, float* right) const;
    // Riding: her cart behind her in the cabin, feet and cabin as for
    // drawRidingLoad.
    void drawRidingCart(const ZI50::TVec2& feet, const ZI50::TRect& cabin);
    // The strip of a base name on the body.
    void playStrip(const ZI50::str& name);
    // The photo's body shift for the room (zero when none applies).
    ZI50::TVec2 photoOffset(const std::shared_ptr<KRoom>& room) const;
    // Detaches an item's two sprites from the cart and the entity sprite.
    void detachItemSprites(const itemCarrying& item);
    // Builds the four sprites of an item (and its luggage numbers).
    void buildItemSprites(itemCarrying& item) const;
    // The cart's rolling sound, played once at each pick-up; stopping it
    // stops every playing instance.
    void playRollingSound();
    void stopRollingSound();
    // The mop post's upgrade level (0 without a post).
    int getMopLevel() const;
    // After the slots changed (a cart given or taken away): every carried
    // item gets a slot of the new set, its own when it still exists, and the
    // slots in use are marked taken at once. Items beyond the new capacity
    // stay carried without a slot (drawn at the body).
    void reslotCarriedItems();

    std::function<void()> mNotyOnDestiny;
    int mCartSide;
    std::list<std::shared_ptr<itemCarrying>> mCarryingItems;
    cartDir_t mCartDir;
    bool mHasCart;
    std::shared_ptr<KGameAnimatedSprite> mCartAnim;
    std::shared_ptr<KGameAnimatedSprite> mCartMask;
    std::shared_ptr<KGameSprite> mCartSprite;
    // The cart went behind her on this stretch of her walk (guardPushedCart).
    bool mCartTrailing = false;
    // How far the cart is moved along the floor from its place beside her.
    float mCartSlide = 0.0f;
    // Waiting while she works (parkCartAt): its place kept until she walks
    // on or rests, drawn mCartScale times its size.
    bool mCartParked = false;
    // Parked where she rests (it hid something beside her there).
    bool mCartParkedResting = false;
    std::weak_ptr<KRoom> mCartParkedFor;
    int mCartRestLookAt = 0;
    float mCartScale = 1.0f;
    ZI50::TVec2 mCartParkedFeet;
    void setCartScale(float scale);
    // Where her body stood when she asked for a lift (drawRidingLoad).
    ZI50::TVec2 mRideFrom;
    ZI50::TVec2 mRideShift;
    ZI50::TVec2 mDrawShift;
    // Where the stretch of her walk began, and how far from it she was drawn.
    float mLegStartX = 0.0f;
    float mLegStartShift = 0.0f;
    // Where she was drawn at the last update, and whether the drawing holds
    // her still on her walk (she is shown standing then).
    float mLastDrawnX = 0.0f;
    bool mHeldStill = false;
    // Resting: how far aside she is drawn, and where she steps to; the
    // cart's side there; when the place is looked at again; her step.
    // How far what she holds in her hands reaches left (x) and right (y)
    // of her feet, at its place in them.
    ZI50::TVec2 mHandsReach = ZI50::TVec2(0, 0);
    float mRestOffset = 0.0f;
    float mRestTarget = 0.0f;
    cartDir_t mRestSide = CART_RIGHT;
    int mRestCheckMs = 0;
    // What she covered at her resting place when she chose it (-1: none
    // chosen).
    long mRestCover = -1;
    bool mSteppingAside = false;
    bool mStepLeft = false;
    // The room she serves now: the last arrival at a room or its group,
    // until her next action starts.
    std::weak_ptr<KRoom> mServedRoom;
    bool mCartFlipped;
    std::vector<bool> mFreeLocCarrying;
    // Groups whose first request wants a carried kind. Held weakly: a group
    // that leaves drops out even before the stage removes it.
    std::list<std::weak_ptr<KCustomerGroup>> mRequesters;
    std::vector<item_t> mNotRequestedList;
    std::list<std::weak_ptr<KCustomer>> mSleepWalkerActions;
    bool mShakingHead;
    // How long the head shake has lasted: it ends in its strip's time even
    // where the strip is held (the queue waits on it).
    int mShakeMs = 0;
    bool mMopping;
    KGameState mHandsState;
    bool mNoAdvance;
    std::weak_ptr<KCustomer> mSleepWalkerTarget;
    // Set while she walks to a sleepwalker, so that a target destroyed on
    // the way releases the queue.
    bool mHasSleepWalkerTarget;
    int mCartSlots;
    std::shared_ptr<KGameAssetSound> mMopSound;
    std::shared_ptr<KGameAssetSound> mRollingSound;
    std::shared_ptr<requestItem> mPendingRequest;
    int mMopCheckMs = 0;  // since the last look at whether the mop is needed
    // The guests she holds the mop for were lost (mopRequestLost).
    bool mMopOrphaned = false;
    // The group she waits for at its room (awaitGroup), and since when.
    std::weak_ptr<KCustomerGroup> mAwaitedGroup;
    bool mAwaiting = false;
    int mAwaitedSince = 0;
    bool mOnElevator;
    bool mRouteWalking;
    // The running action's walk has started and has neither arrived nor
    // been refused: the queue must not go on past it unseen.
    bool mActionUnderWay = false;
    // The running action did something (actionDone); she is in an arrival
    // callback now (what she takes or hands over then is the action's doing).
    bool mActionDone = false;
    bool mArriving = false;
    // The sleepwalker the running action goes to wake (empty for any other).
    std::weak_ptr<KCustomer> mWakeTarget;
};
