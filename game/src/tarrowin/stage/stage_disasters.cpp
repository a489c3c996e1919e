// KStage: what the troublemaker's disasters and the barking dogs do to a
// floor. The switch posts run a disaster's timing and call back here: the
// blackout's shade (pulsing, then dark once the guests react), the fire
// alarm's sprinklers and flood, the 200 points for a disaster switched off
// in time, the queries the guests ask, and the barking fan-out to the groups
// in the rooms of a floor.
// Depends on stage.h, board/map.h, rooms/room.h, guests (group, customer, kinds table),
// posts/switchpost.h, characters (drimsa, dog, torvek), effects/spriteeffects.h.
#include "cv/animatedtexture.h"
#include "cv/dbg.h"
#include "cv/image.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/dog.h"
#include "tarrowin/characters/drimsa.h"
#include "tarrowin/characters/torvek.h"
#include "tarrowin/effects/spriteeffects.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/kindtable.h"
#include "tarrowin/posts/switchpost.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/stage/stage.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/screenscale.h"
#include <algorithm>
#include <cstdlib>

namespace {
// The shade of a venue's floor and whether it is mirrored; empty where the
// venue has none.
ZI50::str shadeName(int venue, int floor, bool* mirrored)
{
    *mirrored = venue == 2 || venue == 4;
    // Venues 2 and 4 share one picture, drawn flipped, so the mirror flag is set from the venue
    // alone, before the floor is looked at. Venue 1 treats any floor but 1 alike: floors 2 and 3
    // both get black1.
    switch (venue) {
    case 1: return floor == 1 ? "hotel/map/generic/blackout/black2" : "hotel/map/generic/blackout/black1";
    case 2:
    case 4: return floor == 3 ? "hotel/map/generic/blackout/black1" : "";
    case 3: return floor == 1 || floor == 2 ? "hotel/map/generic/blackout/black4" : "";
    case 5: return floor == 2 ? "hotel/map/generic/blackout/black3" : "";
    default: return "";
    }
}

// Every group staying in a room of the floor (the board's rooms).
template <class F>
void forRoomGroups(const std::shared_ptr<KMap>& map, int floor, F f)
{
    if (!map)
        return;
    // Goes from room to guest, so a group counts only while a room names it as its current
    // customer. forLevelGroups goes the other way, from each group to the room it holds.
    for (const std::shared_ptr<KRoom>& room : map->getListRooms(floor))
        if (std::shared_ptr<KCustomerGroup> group = room->getCurrentCustomer())
            f(group);
}

// Every group of the level whose room is on the floor.
template <class F>
void forLevelGroups(const std::list<std::shared_ptr<KCustomerGroup>>& groups, int floor, F f)
{
    for (const std::shared_ptr<KCustomerGroup>& group : groups) {
        // A group without a room, such as one still waiting for one, is on no floor and is passed
        // over.
        std::shared_ptr<KRoom> room = group ? group->getRoom() : nullptr;
        if (room && room->getFloor() == floor)
            f(group);
    }
}

void runLua(const ZI50::str& code)
{
    // Without a window manager or a script the code is dropped silently, so callers can't tell
    // whether it ran.
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    if (ZI50::TWindowScript* script = manager ? manager->GetScript() : nullptr)
        script->DoLuaString(code);
}
} // namespace

// --- the troublemaker ---

void KStage::loadDrimsa()
{
    if (mDrimsa)
        return;
    mDrimsa = std::make_shared<KDrimsa>(selfPointer());
    mDrimsa->init();
    // The container may not exist yet when the first disaster is added, and the next line uses it
    // unchecked.
    if (!mCustomerContainer)
        loadCustomerContainer();
    mCustomerContainer->addEntity(mDrimsa);
}

void KStage::addDrimsaDisaster(drimsa_disasters kind, int seconds, int floor, ZI50::TVec2 start, ZI50::TVec2 exit,
                               bool tutorial)
{
    if (!mDrimsa)
        loadDrimsa();
    if (mDrimsa)
        mDrimsa->addDisaster(kind, seconds, floor, start, exit, tutorial);
}

void KStage::resetDrimsa()
{
    if (!mDrimsa || !mCustomerContainer)
        return;
    // The same object goes out and back in. mDrimsa stays set, so loadDrimsa won't build a second
    // one.
    mCustomerContainer->removeEntity(mDrimsa);
    mCustomerContainer->addEntity(mDrimsa);
}

void KStage::startDrimsaTutorial(int n)
{
    // Animations stay paused until closeDrimsaTutorial resumes them, so the two calls must be
    // paired.
    if (std::shared_ptr<KGameLogic> logic = KGameLogic::getInstance())
        logic->pauseAnimations(true);
    ZI50::str code = ZI50::str::getFormatted("gCountTutorial = %d; gCountArrow = 1; ", n);
    // Only steps 1 and 2 point at the body sprite. With n = 1 and the sprite at (320, 240) the
    // string sets gCountTutorial to 1 and the arrow to 320, 240; other steps leave the arrow's
    // coordinates as they were.
    if ((n == 1 || n == 2) && mDrimsa && mDrimsa->mBodySprite) {
        const ZI50::TVec2 at = mDrimsa->mBodySprite->getLocation();
        code += ZI50::str::getFormatted("gArrowXTutorial = %g; gArrowYTutorial = %g; ", at.x, at.y);
    }
    // The globals must be set before the dialog is queued, so that its script finds this step's
    // values.
    runLua(code);
    // The dialog opens when the command queue gets to it, not here. The queue holds the function
    // itself, so reusing the name gTempFunction later doesn't change an entry already queued.
    runLua("gTempFunction = function()   DoModal('scripts/tutorialdrimsa.lua'); end; "
           "table.insert( gCommandQueue,gTempFunction ); ");
}

void KStage::closeDrimsaTutorial()
{
    if (ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance())
        manager->PopModal("tutorial_box");
    if (std::shared_ptr<KGameLogic> logic = KGameLogic::getInstance())
        logic->pauseAnimations(false);
}

void KStage::showArrowTutorial()
{
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    // The arrow is looked up in the window that has focus, so the tutorial's window must be open
    // and focused before this is called.
    ZI50::TWindow* focus = manager ? manager->GetFocus() : nullptr;
    auto* arrow = focus ? dynamic_cast<ZI50::TImage*>(focus->GetChildWindow("gArrowBitmap", -1)) : nullptr;
    std::shared_ptr<ZI50::TAnimatedTexture> texture = ZI50::TAnimatedTexture::Get("hotel/tutorial/anim_arrow.xml", true);
    if (!arrow || !texture) {
        ZI50::cvWriteDbg("Warning: the troublemaker tutorial has no arrow window or arrow animation");
        return;
    }
    arrow->SetTexture(texture, 1.0f);
    texture->SetCurrentFrame(0);
}

// --- switches ---

std::shared_ptr<KSwitchPost> KStage::getSwitchDisaster(drimsa_disasters kind, int floor) const
{
    // Any kind other than the blackout uses the fire alarm posts.
    const std::list<std::shared_ptr<KSwitchPost>> posts =
        kind == DRIMSA_BLACKOUT ? mBlackOutSwitches : mFireAlarmSwitches;
    // Starts at a floor number well below the real ones, so the first post normally replaces it.
    // With no posts the result stays null.
    int best = -kScaled(10);
    std::shared_ptr<KSwitchPost> result;
    for (const std::shared_ptr<KSwitchPost>& post : posts) {
        const int f = (int)post->getLocation().x;
        // A post's x location is read as its floor. On a tie the later post wins: for floor 2 with
        // posts at 1 and then 3, both are one floor away and the post at 3 is returned.
        if (std::abs(best - floor) >= std::abs(f - floor)) {
            result = post;
            best = f;
        }
    }
    return result;
}

bool KStage::isActiveDisaster(drimsa_disasters kind, int floor) const
{
    std::shared_ptr<KSwitchPost> post = getSwitchDisaster(kind, floor);
    // The nearest post may be running a disaster for another floor, so its disaster floor is
    // compared too. The answer stays false until the first part is over.
    return post && post->isOn() && post->getDisasterFloor() == floor && post->isFirstPartOver();
}

// --- blackout ---

void KStage::startBlackOutDisaster(int floor) { blackOutFloor(floor, true); }

void KStage::startBlackOutCustomers(int floor)
{
    forLevelGroups(mCustomerGroups, floor, [](const std::shared_ptr<KCustomerGroup>& g) { g->startBlackOut(); });
    // The pulse ends as the guests react, leaving the shade in place at full strength.
    endFadeInOutBlackOut();
}

void KStage::endBlackOutDisaster(int floor, bool fixed)
{
    if (fixed) {
        ZI50::TVec2 p = mTorvek ? mTorvek->getLocationSprite() : ZI50::TVec2(0, 0);
        // Keeps the score between 150 and 650 across, in scaled units: 700 becomes 650, and the
        // fallback of 0 becomes 150. The height is left alone.
        p.x = std::max((float)kScaled(150), std::min((float)kScaled(650), p.x));
        scoreAction(BLACKOUT_FIXED_ACTION, p, 0, 0, CUSTOMER_NONE, ZI50::TColor(1, 1, 1, 1), nullptr);
    } else {
        // Groups are told of the end only when nobody fixed the blackout in time.
        forLevelGroups(mCustomerGroups, floor, [](const std::shared_ptr<KCustomerGroup>& g) { g->endBlackOut(); });
    }
    blackOutFloor(floor, false);
}

void KStage::blackOutFloor(int floor, bool on)
{
    if (!mBlackOutLayer)
        return;
    if (!on) {
        mBlackOutLayer->setSprite(KFactory::createSprite(ZI50::str()));
        endFadeInOutBlackOut();
        return;
    }
    bool mirrored = false;
    const ZI50::str name = shadeName(mVenue, floor, &mirrored);
    if (name.empty())
        return;
    // Positions are in unscaled board units and are multiplied once below: at a scale of 2, floor
    // 2's (400, 220) becomes (800, 440).
    ZI50::TVec2 at(0, 0);
    if (floor == 3)
        at = ZI50::TVec2(400, 90);
    else if (floor == 2)
        at = ZI50::TVec2(400, 220);
    else if (floor == 1)
        at = ZI50::TVec2(400, 335);
    std::shared_ptr<KGameSprite> shade = KFactory::createSprite(name);
    if (mirrored)
        shade->flipH(true);
    shade->setLocation(ZI50::TVec2(at.x * kGameScreenScale, at.y * kGameScreenScale));
    mBlackOutLayer->setSprite(shade);
    spriteeffects::startFadeInOut(mBlackOutLayer, shade, 60, 0.035f, 1.0f, 0.5f, -1);
}

void KStage::endFadeInOutBlackOut()
{
    if (!mBlackOutLayer)
        return;
    // The fade is stopped before the alpha is set, since a running fade could change it again.
    // Stopping can catch the shade half faded, hence the reset to 1.
    spriteeffects::stopFadeInOut(mBlackOutLayer);
    if (std::shared_ptr<KGameSprite> shade = mBlackOutLayer->getSprite())
        shade->mDrawSpec.mAlpha = 1.0f;
}

// --- fire alarm ---

void KStage::startFireAlarmDisaster(int floor)
{
    if (!mMap)
        return;
    for (const std::shared_ptr<KRoom>& room : mMap->getListRooms(floor))
        if (room->getRoomState() != KRoom::kStateLaundry)
            room->showFireAlarmEffect();
}

void KStage::endFireAlarmDisaster(int floor, bool fixed)
{
    if (!mMap)
        return;
    const std::list<std::shared_ptr<KRoom>> rooms = mMap->getListRooms(floor);
    if (fixed) {
        const ZI50::TVec2 p = mTorvek ? mTorvek->getLocationSprite() : ZI50::TVec2(0, 0);
        scoreAction(FIREALARM_FIXED_ACTION, p, 0, 0, CUSTOMER_NONE, ZI50::TColor(1, 1, 1, 1), nullptr);
    } else {
        // Reached only when the alarm wasn't switched off in time: the rooms show the flood first,
        // then the floor's groups react.
        for (const std::shared_ptr<KRoom>& room : rooms)
            if (room->getRoomState() != KRoom::kStateLaundry)
                room->showLoadedJacuzziTimes();
        forLevelGroups(mCustomerGroups, floor, [](const std::shared_ptr<KCustomerGroup>& g) { g->startFireAlarm(); });
    }
    // Runs for both outcomes, undoing what startFireAlarmDisaster showed, with the same laundry
    // rooms left out.
    for (const std::shared_ptr<KRoom>& room : rooms)
        if (room->getRoomState() != KRoom::kStateLaundry)
            room->hideFireAlarmEffect();
}

// --- barking dogs ---

bool KStage::isBarkingDog(int floor) const
{
    for (const std::shared_ptr<KDog>& dog : mDogs)
        if (dog && dog->isBarking(floor))
            return true;
    if (!mMap)
        return false;
    for (const std::shared_ptr<KRoom>& room : mMap->getListRooms(floor)) {
        std::shared_ptr<KCustomerGroup> group = room->getCurrentCustomer();
        // A guest's dog is asked without a floor, because its room already came from this floor's
        // list. The kind must be marked as having a dog and the dog must exist before it is asked.
        if (group && guestKindHas(group->getType(), &KGuestKindRow::dog) && group->getDog() &&
            group->getDog()->isBarking())
            return true;
    }
    return false;
}

bool KStage::isBarkingDog() const
{
    for (const std::shared_ptr<KDog>& dog : mDogs)
        if (dog && dog->isBarking())
            return true;
    if (!mMap)
        return false;
    // Same test as for one floor, but over the rooms of the whole map.
    for (const std::shared_ptr<KRoom>& room : mMap->getRooms()) {
        std::shared_ptr<KCustomerGroup> group = room->getCurrentCustomer();
        if (group && guestKindHas(group->getType(), &KGuestKindRow::dog) && group->getDog() &&
            group->getDog()->isBarking())
            return true;
    }
    return false;
}

void KStage::setCustomersAngryDogBark(int floor)
{
    forRoomGroups(mMap, floor, [](const std::shared_ptr<KCustomerGroup>& g) { g->setAngryDogBark(); });
}

void KStage::setCustomersEndDogBark(int floor)
{
    // One dog falling silent isn't enough: if two bark on floor 2 and one stops, the groups hear
    // nothing until the second stops. A dog must already report that it isn't barking when this is
    // called, or its own bark holds the message back.
    if (isBarkingDog(floor))
        return;
    forRoomGroups(mMap, floor, [](const std::shared_ptr<KCustomerGroup>& g) { g->setEndDogBark(); });
}
