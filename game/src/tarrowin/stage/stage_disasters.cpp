// KStage: what a disaster does to a floor. The switch posts run the timing
// and call back here: a blackout's shade over the floor (pulsing, then dark
// once the guests react), the fire alarm's sprinklers and flood, the reward
// for a disaster turned off in time; and whether a dog barks.
// The groups' own reactions are marked on them (mDisaster); how they show
// comes with the guests' code.
// Depends on stage.h, board/map.h, rooms/room.h, guests/customergroup.h,
// posts/switchpost.h, characters/dog.h, characters/torvek.h,
// effects/spriteeffects.h, toskel (factory, sprites).
#include "tarrowin/board/map.h"
#include "tarrowin/characters/dog.h"
#include "tarrowin/characters/torvek.h"
#include "tarrowin/effects/spriteeffects.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/posts/postcommon.h"
#include "tarrowin/posts/switchpost.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/stage/stage.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <cstdlib>

namespace {
// The groups staying in a room of that floor.
template <class F>
void forGroupsOnFloor(const std::list<std::shared_ptr<KCustomerGroup>>& groups, int floor, F f)
{
    for (const std::shared_ptr<KCustomerGroup>& group : groups) {
        std::shared_ptr<KRoom> room = group ? group->getRoom() : nullptr;
        if (room && room->getFloor() == floor)
            f(group);
    }
}

// The shade picture of a venue's floor, and whether it is mirrored; empty
// where the venue has none.
ZI50::str shadeName(int venue, int floor, bool* mirrored)
{
    *mirrored = false;
    switch (venue) {
    case 1: return floor == 1 ? "hotel/map/generic/blackout/black2" : "hotel/map/generic/blackout/black1";
    case 2:
    case 4: *mirrored = true; return floor == 3 ? "hotel/map/generic/blackout/black1" : "";
    case 3: return floor == 1 || floor == 2 ? "hotel/map/generic/blackout/black4" : "";
    case 5: return floor == 2 ? "hotel/map/generic/blackout/black3" : "";
    default: return "";
    }
}
} // namespace

std::shared_ptr<KSwitchPost> KStage::getSwitchDisaster(drimsa_disasters kind, int floor) const
{
    const std::list<std::shared_ptr<KSwitchPost>> posts =
        kind == DRIMSA_BLACKOUT ? mBlackOutSwitches : mFireAlarmSwitches;
    int best = -kScaled(10);
    std::shared_ptr<KSwitchPost> result;
    for (const std::shared_ptr<KSwitchPost>& post : posts) {
        const int f = (int)post->getLocation().x;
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
    return post && post->isOn() && post->getDisasterFloor() == floor && post->isFirstPartOver();
}

void KStage::startBlackOutDisaster(int floor)
{
    blackOutFloor(floor, true);
}

void KStage::startBlackOutCustomers(int floor)
{
    forGroupsOnFloor(mCustomerGroups, floor,
                     [](const std::shared_ptr<KCustomerGroup>& g) { g->mDisaster = DRIMSA_BLACKOUT; });
    endFadeInOutBlackOut();
}

void KStage::endBlackOutDisaster(int floor, bool fixed)
{
    if (fixed) {
        ZI50::TVec2 p = mTorvek && mTorvek->getSprite() ? mTorvek->getSprite()->getLocation() : ZI50::TVec2();
        p.x = std::max((float)kScaled(150), std::min((float)kScaled(650), p.x));
        scoreAction(BLACKOUT_FIXED_ACTION, p, 0, 0, CUSTOMER_NONE, ZI50::TColor(1, 1, 1, 1), nullptr);
    } else {
        forGroupsOnFloor(mCustomerGroups, floor, [](const std::shared_ptr<KCustomerGroup>& g) {
            if (g->mDisaster == DRIMSA_BLACKOUT)
                g->mDisaster = DRIMSA_NONE;
        });
    }
    blackOutFloor(floor, false);
}

void KStage::startFireAlarmDisaster(int floor)
{
    if (!mMap)
        return;
    for (const std::shared_ptr<KRoom>& room : mMap->getListRooms(floor))
        if (room->getRoomState() != KRoom::kStateLaundry)
            room->showFireAlarmEffect();
}

void KStage::endFireAlarmDisaster(int floor, bool byStaff)
{
    if (!mMap)
        return;
    const std::list<std::shared_ptr<KRoom>> rooms = mMap->getListRooms(floor);
    if (byStaff) {
        const ZI50::TVec2 p =
            mTorvek && mTorvek->getSprite() ? mTorvek->getSprite()->getLocation() : ZI50::TVec2();
        scoreAction(FIREALARM_FIXED_ACTION, p, 0, 0, CUSTOMER_NONE, ZI50::TColor(1, 1, 1, 1), nullptr);
    } else {
        for (const std::shared_ptr<KRoom>& room : rooms)
            if (room->getRoomState() != KRoom::kStateLaundry)
                room->showLoadedJacuzziTimes();
        forGroupsOnFloor(mCustomerGroups, floor,
                         [](const std::shared_ptr<KCustomerGroup>& g) { g->mDisaster = DRIMSA_FIREALARM; });
    }
    for (const std::shared_ptr<KRoom>& room : rooms)
        if (room->getRoomState() != KRoom::kStateLaundry)
            room->hideFireAlarmEffect();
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
    const float y = floor == 3 ? 90.0f : floor == 2 ? 220.0f : floor == 1 ? 335.0f : -1.0f;
    if (name.empty() || y < 0)
        return;
    std::shared_ptr<KGameSprite> shade = KFactory::createSprite(name);
    if (mirrored)
        shade->flipH(true);
    shade->setLocation(kUnits(400, y));
    mBlackOutLayer->setSprite(shade);
    spriteeffects::startFadeInOut(mBlackOutLayer, shade, 60, 0.035f, 1.0f, 0.5f, -1);
}

void KStage::endFadeInOutBlackOut()
{
    if (!mBlackOutLayer)
        return;
    spriteeffects::stopFadeInOut(mBlackOutLayer);
    if (mBlackOutLayer->getSprite())
        mBlackOutLayer->getSprite()->mDrawSpec.mAlpha = 1.0f;
}

bool KStage::isBarkingDog() const
{
    for (const std::shared_ptr<KDog>& dog : mDogs)
        if (dog && dog->isBarking())
            return true;
    return false;
}
