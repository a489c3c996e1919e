// The heroine on the small test board: a stage with its actions queue that
// records the actions it scores, a window whose clock the fake time drives
// (so that her strips play and end in test time), and the heroine's
// animation files written as short memory files: every strip lasts 300 ms,
// "Stand" has 16 frames. Steps are 16 ms of logic with the sprites drawn.
#pragma once
#include "characters_fixture.h"
#include "lua_testutil.h"
#include "lua_windows.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/level/actionsqueue.h"
#include <map>

namespace chartest {

struct Scored
{
    actionScores_t action;
    int value;
    int count;
    std::shared_ptr<KCustomerGroup> group;
    ZI50::TVec2 at;  // where it was scored
};

// A stage that keeps the actions it is asked to score.
class ScoringStage : public KStage
{
public:
    void scoreAction(actionScores_t action, ZI50::TVec2 at, int value, int count, customersGroup_t kind,
                     ZI50::TColor colour, std::shared_ptr<KCustomerGroup> group, int handed = -1) override
    {
        scored.push_back(Scored{action, value, count, group, at});
        if (scores)
            KStage::scoreAction(action, ZI50::TVec2(0, 0), value, count, kind, colour, group, handed);
    }
    void checkLevelIsDone() override { ++levelChecks; }
    std::vector<Scored> scored;
    int levelChecks = 0;
    bool scores = false;  // also scores the actions as the level does
};

class OlviTest : public CharacterTest
{
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        world.Push(0, 0, 800, 600, "game");
        writeAnimations();
        // The level's stage in place of the plain one.
        root->removeEntity(stage);
        scoring = std::make_shared<ScoringStage>();
        stage = scoring;
        stage->mWeakThis = stage;
        stage->mVenue = 1;
        root->addEntity(stage);
        stage->mMap = map;
        stage->addEntity(map);
        stage->loadActionsQueue();
        queue = stage->getActionsQueue();
        olvi = addOlvi(0, 5);
    }
    void TearDown() override
    {
        olvi.reset();
        queue.reset();
        scoring.reset();
        CharacterTest::TearDown();
    }

    // As the stage makes its heroine.
    std::shared_ptr<KOlvi> addOlvi(float floor, float column)
    {
        auto heroine = std::make_shared<KOlvi>(ZI50::TVec2(floor, column), stage);
        stage->mOlvi = heroine;
        stage->addEntity(heroine);
        heroine->init();
        heroine->mElevatorPriority = true;
        heroine->setRouteWalking(true);
        return heroine;
    }

    void writeAnimations()
    {
        AddTexture("olvi_sheet.png", 160, 8);
        // Strip files and the timelines they hold.
        const std::map<std::string, std::vector<std::string>> files = {
            {"anim_olvi_walkup.xml", {"WalkUp"}},
            {"anim_olvi_walk_down.xml", {"WalkDown"}},
            {"anim_olvi_walk_down_one_hand.xml", {"WalkDownOneHand"}},
            {"anim_olvi_walk_down_two_hands.xml", {"WalkDownTwoHand"}},
            {"anim_olvi_walk_down_cart.xml", {"WalkDownCart"}},
            {"anim_olvi_walk.xml", {"WalkRight"}},
            {"anim_olvi_walk_one_hand.xml", {"WalkRightOneHand"}},
            {"anim_olvi_walk_two_hands.xml", {"WalkRightTwoHand"}},
            {"anim_olvi_walk_cart.xml", {"WalkRightCart", "MoonWalking"}},
            {"anim_olvi_walkup_one_hands.xml", {"WalkUpOneHand"}},
            {"anim_olvi_walkup_two_hands.xml", {"WalkUpTwoHand"}},
            {"anim_olvi_walkup_cart.xml", {"WalkUpCart"}},
            {"anim_olvi_stand_one_hand.xml", {"StandOneHand"}},
            {"anim_olvi_stand_two_hands.xml", {"StandTwoHand"}},
            {"anim_z_shakehead.xml", {"shakeHead"}},
            {"anim_y_shakehead.xml", {"shakeHeadTwoHand"}},
            {"anim_x_shakehead.xml", {"shakeHeadOneHand"}},
            {"anim_olvi_picture.xml", {"takePhoto"}},
            {"anim_talk_music.xml", {"TalkMusic"}},
            {"anim_olvi_mopping.xml", {"mopping", "mopping1", "mopping2"}},
        };
        for (const auto& f : files)
            mFiles.Add("hotel/characters/olvi/" + f.first, standing(mediatest::AnimXml("olvi_sheet.png", 3, f.second)));
        mFiles.Add("hotel/characters/olvi/anim_olvi_idle.xml", standing(mediatest::AnimXml("olvi_sheet.png", 16, {"Stand"})));
    }

    // A standing strip loops, as the game's do; the others play once.
    static std::string standing(std::string xml)
    {
        if (xml.find("timeline name=\"Stand") != std::string::npos)
            xml.replace(xml.rfind("</timeline>"), 0, "<keyframe jumpto=\"0\"/>");
        return xml;
    }

    // Logic steps with the fake time and the heroine's sprites drawn, so
    // that her strips play and end.
    void steps(int n) override
    {
        for (int i = 0; i < n; ++i) {
            time.Advance(16);
            root->update(16);
            if (olvi && olvi->getSprite())
                olvi->getSprite()->Draw(ZI50::TDrawSpec(), -1);
        }
    }
    ZI50::str strip() const { return olvi->getAnim()->getCurrentStrip(); }

    // A group staying in a new room at the column of floor 1 (its state
    // given), its request the items given.
    std::shared_ptr<KCustomerGroup> groupInRoom(int column, int state, std::vector<requestItem> items = {},
                                                int floor = 1)
    {
        std::shared_ptr<KRoom> room = map->addRoom(ROOM_SINGLE, 0, floor, column, false, {});
        auto group = std::make_shared<KCustomerGroup>(CUSTOMER_YOUNGLADIES, 10, 0, 0, stage, 1);
        stage->addEntity(group);
        group->init();
        group->setRoom(room);
        room->setCurrentCustomer(group);
        group->mLocationGrid = ZI50::TVec2((float)floor, (float)column);
        group->getGroupState().setState(state);
        group->setPatience(6);
        if (!items.empty()) {
            auto r = std::make_shared<request>();
            for (const requestItem& i : items)
                r->items.push_back(std::make_shared<requestItem>(i.kind, i.value));
            group->mActualRequest = r;
        }
        stage->mCustomerGroups.push_back(group);
        return group;
    }

    luatest::FakeTime time{1000};
    luatest::WindowWorld world;
    std::shared_ptr<ScoringStage> scoring;
    std::shared_ptr<KActionsQueue> queue;
    std::shared_ptr<KOlvi> olvi;
};

} // namespace chartest
