// Shared helpers of the guest tests: the heroine's test level (a board whose
// floors 0 to 3 share the wall runs 0-19 flat, 20-39 rising, 40-59 flat,
// 60-79 falling, one elevator at column 10, a stage that records what it is
// asked to score) with what groups need of it: the lobby queue, the HUD, the
// luggage layer and places, the guests' animations as small memory files and
// their touch areas in the Lua state. Steps are 16 ms of logic; the guests
// are drawn each step, as the frame loop does, so that their strips run.
#pragma once
#include "../characters/olvi_fixture.h"
#include "cv/windowscript.h"
#include "cv/windowmanager.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/customersqueue.h"
#include "tarrowin/guests/grouplayout.h"
#include "tarrowin/hud/gamehud.h"
#include "tarrowin/rooms/room.h"
#include "toskel/factory.h"
#include <string>
#include <vector>

namespace guesttest {

// Every strip a guest plays.
inline const std::vector<std::string>& guestStrips()
{
    static const std::vector<std::string> strips = {
        "StandHappy", "StandIddle", "StandMad", "WalkSide", "WalkUp", "WalkDown", "RollOver", "LooseHeart",
        "LooseCustomer", "Celebration", "block", "unblock", "WalkSideSleep", "WalkUpSleep", "WalkDownSleep",
        "wakeup1", "wakeup2"};
    return strips;
}

class GuestTest : public chartest::OlviTest
{
protected:
    void SetUp() override
    {
        OlviTest::SetUp();
        if (!world.manager.GetScript())
            world.manager.AttachWindowScript(new ZI50::TWindowScript);
        stage->mLuggageLayer = KFactory::addGenericEntity(stage);
        stage->mLuggagePlaces.assign(KStage::sMaxCountLuggage, false);
        hud = std::make_shared<KGameHUD>(stage);
        stage->mHud = hud;
        stage->addEntity(hud);
        stage->mCustomerContainer = KFactory::addGenericEntity(stage);
        lobby = std::make_shared<KCustomersQueue>(grouplayout::lobbyQueueBase(1), grouplayout::lobbyQueueStep(1), 3, hud);
        stage->mCustomerQueue = lobby;
        stage->addEntity(lobby);
        writeGuestAnimations();
        script()->DoLuaString("local g = { x1 = -10, y1 = -30, x2 = 10, y2 = 0 } "
                              "younglady = g businesswoman = g hungryman = g newlyweds = g fitfan = g teenboy = g "
                              "clown = g cellphone = g sleepwalker = g tourist = g celebrity = g fashionlover = g "
                              "ghost = g doglover = g request_bubble = { x1 = 0, y1 = 0, x2 = 40, y2 = 40 } "
                              "luggage = { x1 = 0, y1 = 0, x2 = 44, y2 = 38 }");
    }
    void TearDown() override
    {
        lobby.reset();
        hud.reset();
        OlviTest::TearDown();
    }

    static ZI50::TVec2 units(float x, float y) { return ZI50::TVec2((float)kScaled(x), (float)kScaled(y)); }
    ZI50::TWindowScript* script() { return world.manager.GetScript(); }

    void writeGuestAnimations()
    {
        AddTexture("guest_sheet.png", 20, 8);
        const char* words[] = {"younglady", "businesswoman", "hungryman", "lovebird_man", "lovebird_woman",
                               "fitfan",    "teenboy",       "clown",     "cellphone",    "sleepwalker",
                               "tourist",   "guard",         "celebrity", "fashionlover", "ghost",
                               "doglover"};
        for (const char* w : words) {
            const std::string folder = std::string("hotel/characters/customer/") + w + "/";
            mFiles.Add(folder + w + ".xml", mediatest::AnimXml("guest_sheet.png", 2, guestStrips()));
            mFiles.Add(folder + w + "_base.xml", mediatest::AnimXml("guest_sheet.png", 2, {"main"}));
            mFiles.Add(folder + "lounge.xml", mediatest::AnimXml("guest_sheet.png", 1, {"main"}));
            mFiles.Add(folder + "lounge_base.xml", mediatest::AnimXml("guest_sheet.png", 1, {"main"}));
        }
        AddTexture("hearts_sheet.png", 30, 8);
        mFiles.Add("hotel/misc/hearts.xml", mediatest::AnimXml("hearts_sheet.png", 3, {"main"}));
    }

    // A group as the level loader makes it, arrived at once unless told to wait.
    std::shared_ptr<KCustomerGroup> makeGroup(customersGroup_t type, int members = 2, color_t colour = 0,
                                              int secondsPerHeart = 10, int spawnDelay = 0)
    {
        return stage->loadCustomerGroup(type, secondsPerHeart, colour, spawnDelay, stage, members);
    }
    std::shared_ptr<KCustomerGroup> arrived(customersGroup_t type, int members = 2, color_t colour = 0,
                                            int secondsPerHeart = 10)
    {
        auto group = makeGroup(type, members, colour, secondsPerHeart, 0);
        steps(2);
        return group;
    }
    static int state(const std::shared_ptr<KCustomerGroup>& g) { return g->getGroupState().getState(); }

    // A room with a touch area of its size placed at its door sprite.
    std::shared_ptr<KRoom> room(room_type_t type, color_t colour, int floor, int column)
    {
        std::shared_ptr<KRoom> r = map->addRoom(type, colour, floor, column, false, {});
        r->setTouchArea(-kScaled(20), -kScaled(60), kScaled(20), 0);
        return r;
    }
    // A point inside the room's touch area, where a dragged finger lies.
    static ZI50::TVec2 fingerOn(const std::shared_ptr<KRoom>& r)
    {
        const ZI50::TVec2 at = r->getSprite()->getLocation();
        // The first probe looks 10 units (a fifth of the key's lift) above.
        return ZI50::TVec2(at.x, at.y - kScaled(20) + kScaled(10));
    }
    // Press on the group's first guest, move to the point and release there.
    void drag(const std::shared_ptr<KCustomerGroup>& g, ZI50::TVec2 to)
    {
        const ZI50::TVec2 from = g->getCustomers().front()->getLocationSprite() + ZI50::TVec2(0, -5);
        ASSERT_TRUE(stage->mouseDown((int)from.x, (int)from.y)) << "the press reaches the group";
        stage->mouseMove((int)to.x, (int)to.y);
        stage->mouseUp((int)to.x, (int)to.y);
    }

    std::shared_ptr<KGameHUD> hud;
    std::shared_ptr<KCustomersQueue> lobby;
};

} // namespace guesttest
