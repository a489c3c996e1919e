// KStageServices: what the level's entities (the board, rooms, posts,
// characters, guest groups and the HUD) ask of the stage they stand in.
// KStage implements it; the entities keep a weak link to it, so none of
// those folders includes a stage header. It names the other entities only by
// declaration: a file that uses one includes that entity's own header.
// Main thread only.
// Depends on cv/math.h, cv/str.h, toskel/logic/gameentity.h,
// toskel/media/colorindex.h, toskel/screenscale.h, level/actionscores.h.
#pragma once
#include "cv/math.h"
#include "cv/str.h"
#include "tarrowin/level/actionscores.h"
#include "toskel/logic/gameentity.h"
#include "toskel/media/colorindex.h"
#include "toskel/screenscale.h"
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class KActionsQueue;
class KBuffetTable;
class KCloset;
class KCustomer;
class KCustomerGroup;
class KCustomersQueue;
class KDogFoodBag;
class KFruitPost;
class KGameHUD;
class KGameSprite;
class KHeroine;
class KMap;
class KMisteriousLady;
class KMopPost;
class KObstacleJar;
class KOlvi;
class KRoom;
class KSwitchPost;
class KTorvek;
class KTrash;
class KWakeUpPhone;
namespace ZI50 {
class TSprite;
}
enum customersGroup_t : int32_t;

// The troublemaker's disasters; 2 is "none" (a word the level file does not know).
enum drimsa_disasters : int
{
    DRIMSA_BLACKOUT = 0,
    DRIMSA_FIREALARM = 1,
    DRIMSA_NONE = 2,
};

class KStageServices
{
public:
    // The stage's own five tints: blue, red, green, yellow, white; others clear.
    static ZI50::TColor getColor(color_t colour);

    // --- the level ---
    virtual int getVenue() const = 0;
    virtual int getLevel() const = 0;
    virtual int getScore() const = 0;
    // Endless shifts answer true.
    virtual bool isEndlessStage() const { return false; }
    // The tutorial stage answers true: guests lose no patience there.
    virtual bool isTutorialStage() const = 0;
    // Whether new groups may come now.
    virtual bool isSpawnEnabled() const = 0;
    // The venue's ambient effects play.
    virtual bool hasAmbientFx() const = 0;
    virtual void checkLevelIsDone() = 0;
    // What the HUD shows: the goal and expert scores, the groups that came
    // of all the level brings, and whether the level is over or held open.
    virtual int getGoal() const = 0;
    virtual int getExpert() const = 0;
    virtual int getArrivedGroups() const = 0;
    virtual int getTotalGroups() const = 0;
    // One more group came (the HUD's day clock counts them).
    virtual void countArrivedGroup() = 0;
    virtual bool isLevelDone() const = 0;
    virtual bool isEndBlocked() const = 0;
    virtual void setCloseSign() = 0;
    virtual void showLobby(int level) = 0;
    virtual void setStartBuks(int n) = 0;
    virtual void setTutorialFirstArrowColor(color_t colour) = 0;
    // The towel and dog-food lessons were closed in this level.
    virtual bool isTowelTutorialClosed() const = 0;
    virtual void setTowelTutorialClosed() = 0;
    virtual bool isKibbleTutorialClosed() const = 0;
    virtual void setKibbleTutorialClosed() = 0;

    // --- scoring ---
    // handed: the kind (item_t) of what was handed over, for the pop-up's
    // words (towels or pillows); -1 when nothing or several kinds were.
    virtual void scoreAction(actionScores_t action, ZI50::TVec2 position, int value, int count,
                             customersGroup_t type, ZI50::TColor colour, std::shared_ptr<KCustomerGroup> group,
                             int handed = -1) = 0;
    // The highest screen point (least y) an action may be scored at, its
    // pop-ups then shown as given: higher, they are moved down to stay
    // whole on the screen as they rise, a label over the points included.
    virtual float highestScorePoint() const = 0;

    // --- the entities of the level ---
    virtual const std::shared_ptr<KMap>& getMap() const = 0;
    virtual std::shared_ptr<KOlvi> getOlvi() const = 0;
    // The same heroine, as the board, rooms and posts see her.
    virtual std::shared_ptr<KHeroine> getHeroine() const = 0;
    virtual std::shared_ptr<KTorvek> getTorvek() const = 0;
    virtual std::shared_ptr<KMisteriousLady> getMisteriousLady() const = 0;
    virtual std::shared_ptr<KActionsQueue> getActionsQueue() const = 0;
    virtual std::shared_ptr<KCustomersQueue> getCustomerQueue() const = 0;
    virtual std::shared_ptr<KGameHUD> getGameHud() const = 0;
    virtual std::shared_ptr<KBuffetTable> getBuffetTable() const = 0;
    virtual std::shared_ptr<KCloset> getCloset() const = 0;
    virtual std::shared_ptr<KMopPost> getMopPost() const = 0;
    virtual std::shared_ptr<KDogFoodBag> getDogFoodBag() const = 0;
    virtual std::shared_ptr<KWakeUpPhone> getWakeUpPhone() const = 0;
    virtual std::shared_ptr<KTrash> getTrash() const = 0;
    virtual std::shared_ptr<KFruitPost> getFruitPost() const = 0;
    virtual std::list<std::shared_ptr<KObstacleJar>> getObstacleJarList() const = 0;
    // The stage itself as the scene's entity (the parent of what it holds).
    virtual std::shared_ptr<KGameEntity> getStageEntity() = 0;

    // --- layers of the scene ---
    virtual std::shared_ptr<KGameEntity> getPhantomLayer() const = 0;
    virtual std::shared_ptr<KGameEntity> getLuggageLayer() const = 0;
    virtual std::shared_ptr<KGameEntity> getEffectsLayer() const = 0;
    // Drawn over the guests: the door's number plates and stars.
    virtual std::shared_ptr<KGameEntity> getDoorLabelLayer() const = 0;
    // Drawn under the doors, numbers, posts, guests and bubbles (the board
    // draws it): the heroine's cart.
    virtual std::shared_ptr<KGameEntity> getCartLayer() const = 0;
    // How much of box (square pixels) covers what a player reads: the doors
    // of the rooms other than own, the posts, the bubbles and hearts of the
    // groups other than ownGroup, and what leaves the screen.
    virtual long coveredReading(const ZI50::TRect& box, const KRoom* own, const KCustomerGroup* ownGroup) const = 0;
    // What the lobby shows a player that coveredReading leaves out (nothing
    // of a room stands there): the waiting groups' guests and hearts, and the
    // luggage at the counter with its room labels. A refusal's line keeps
    // clear of them too.
    virtual std::vector<ZI50::TRect> lobbyReading() const { return {}; }
    // What the posts draw (their glows left out), where a post's picture
    // reaches past the touch area coveredReading counts: a refusal's line
    // keeps clear of it too.
    virtual std::vector<ZI50::TRect> postPictures() const { return {}; }
    // The signs on the wall a player reads (the spa's, pool's and gym's
    // signed doorways): a refusal's line keeps clear of them too.
    virtual std::vector<ZI50::TRect> signPictures() const { return {}; }
    // What the characters a player watches draw: the heroine with what she
    // carries, the staff member, the troublemaker, the peeking lady, the
    // dogs and every guest shown. A line over the board keeps off their
    // faces.
    virtual std::vector<ZI50::TRect> characterFigures() const { return {}; }
    // The screen rows of the floor a screen point lies on, from the floor
    // line above it to its own floor's beam: a refusal's line stays there
    // where it fits. False where the board has no floors.
    virtual bool floorRowsAt(ZI50::TVec2, float*, float*) const { return false; }
    // The top of the score bar along the screen's bottom (the screen's
    // height while there is none): what is drawn over the board for a
    // player to read stays above it.
    virtual float scoreBarTop() const { return (float)SCREEN_HEIGHT; }
    // Whether the point lies on a post a player taps (its touch area).
    virtual bool isOnPost(int, int) const { return false; }
    // How much of room a box covers: its door, number plate, numbers (the
    // door closed and open) and stars, and its group's guests, bubble and
    // hearts.
    virtual long coveredOfRoom(const ZI50::TRect& box, const KRoom& room) const = 0;
    // How much a box of the cart layer hides of the posts and the shafts'
    // openings.
    virtual long coveredUnderPosts(const ZI50::TRect& box) const = 0;
    // How much a box of the heroine or her cart resting covers of what a
    // player taps or reads, in square pixels: in hard, every post and
    // switch, every room's sign, every dog's bubble and wake-up clock, and
    // what leaves the screen; in mid, the groups' request bubbles and heart
    // rows; in soft, the rooms' number plates, numbers and stars (a floor
    // with a group at every door has no place clear of them all).
    virtual void coveredAtRest(const ZI50::TRect& box, long* hard, long* mid, long* soft) const
    {
        *hard = *mid = *soft = 0;
    }
    // While a piece weighs many places at one moment (her cart's stands),
    // nothing on the board moves: between holdCover(true) and
    // holdCover(false) (nested pairs count) the boxes the covered...
    // answers and getWaitingGroupBoxes measure are measured once.
    virtual void holdCover(bool) const {}
    virtual std::shared_ptr<KGameEntity> getRoomSignContainer() const = 0;
    virtual void addToToppestLayer(const std::shared_ptr<ZI50::TSprite>& sprite) = 0;
    virtual void addToPhantomLayer(const std::shared_ptr<ZI50::TSprite>& sprite) = 0;
    virtual void addToBubbleLayer(const std::shared_ptr<ZI50::TSprite>& sprite) = 0;
    virtual void removeFromToppestLayer(const std::shared_ptr<ZI50::TSprite>& sprite) = 0;
    virtual void removeFromPhantomLayer(const std::shared_ptr<ZI50::TSprite>& sprite) = 0;

    // --- guest groups and luggage ---
    virtual const std::list<std::shared_ptr<KCustomerGroup>>& getCustomerGroups() const = 0;
    virtual std::list<std::shared_ptr<KCustomerGroup>> getActiveCustomers() const = 0;
    virtual bool hasComingCustomers() const = 0;
    virtual void removeCustomerGroup(std::shared_ptr<KCustomerGroup> group) = 0;
    virtual void putCustomerAtTop(const std::shared_ptr<KCustomerGroup>& group) = 0;
    virtual void resetCutomerLuggage(int roomNumber) = 0;
    virtual int nextAvailableLuggagePosition() = 0;
    virtual void freeLuggagePosition(int place) = 0;
    virtual void mouseOverCustomer(const std::shared_ptr<KCustomer>& guest, bool over) = 0;
    // The bubbles and the like on the board now, for a dog's bubble or the
    // staff member's face to keep clear of: what the guests show, every
    // dog's bubble, the wake-up clocks and the staff member's faces at the
    // switches, own left out.
    virtual std::vector<ZI50::TRect> getGuestBoxes(const ZI50::TSprite* own) const = 0;
    // The groups waiting in the lobby (a player drags them): their guests'
    // figures and their hearts, as drawn.
    virtual std::vector<ZI50::TRect> getWaitingGroupBoxes() const = 0;

    // --- the heroine and the posts ---
    virtual void olviOnDestiny() = 0;
    virtual void updateHighlightPostItems() = 0;
    virtual void checkHighLightFruitPost() = 0;
    virtual bool checkNeedsMop() const = 0;
    virtual void playWakeUpSound(bool ringing) = 0;

    // --- disasters and dogs ---
    virtual void resetDrimsa() = 0;
    virtual void startDrimsaTutorial(int n) = 0;
    virtual std::shared_ptr<KSwitchPost> getSwitchDisaster(drimsa_disasters kind, int floor) const = 0;
    virtual bool isActiveDisaster(drimsa_disasters kind, int floor) const = 0;
    virtual void startBlackOutDisaster(int floor) = 0;
    virtual void startBlackOutCustomers(int floor) = 0;
    virtual void endBlackOutDisaster(int floor, bool fixed) = 0;
    virtual void startFireAlarmDisaster(int floor) = 0;
    virtual void endFireAlarmDisaster(int floor, bool fixed) = 0;
    virtual bool isBarkingDog(int floor) const = 0;
    virtual bool isBarkingDog() const = 0;
    virtual void setCustomersAngryDogBark(int floor) = 0;
    virtual void setCustomersEndDogBark(int floor) = 0;

protected:
    // Not deleted through this interface.
    ~KStageServices() = default;
};

// Holds the stage's covered... answers for a scope (holdCover).
class KCoverHold
{
public:
    explicit KCoverHold(const KStageServices* stage) : mStage(stage)
    {
        if (mStage)
            mStage->holdCover(true);
    }
    ~KCoverHold()
    {
        if (mStage)
            mStage->holdCover(false);
    }
    KCoverHold(const KCoverHold&) = delete;
    KCoverHold& operator=(const KCoverHold&) = delete;

private:
    const KStageServices* mStage;
};
