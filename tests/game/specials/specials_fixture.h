// Shared helpers of the special characters' tests: the guests' test level
// (a stage that records what it scores, the heroine, the lobby) with the
// special characters' animation files written as small memory files, the
// touch areas they read, and steps that draw the vases, dogs and ghosts so
// that their animations run in test time.
#pragma once
#include "../guests/guests_fixture.h"
#include "tarrowin/board/obstaclejar.h"
#include "tarrowin/characters/dog.h"
#include "tarrowin/characters/drimsa.h"
#include "tarrowin/characters/misteriouslady.h"
#include "tarrowin/characters/skatekid.h"
#include "tarrowin/characters/torvek.h"
#include "tarrowin/guests/customerdog.h"
#include "tarrowin/guests/customerghost.h"
#include "tarrowin/posts/dogfoodbag.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/posts/switchpost.h"
#include <algorithm>

namespace specialtest {

class SpecialsTest : public guesttest::GuestTest
{
protected:
    void SetUp() override
    {
        GuestTest::SetUp();
        AddTexture("special_sheet.png", 200, 8);
        const auto anim = [this](const std::string& file, int frames, const std::vector<std::string>& lines) {
            mFiles.Add(file, mediatest::AnimXml("special_sheet.png", frames, lines));
        };
        anim("hotel/obstacle/jar/anim_jar.xml", 12, {"main", "fix", "fix1", "fix2"});
        anim("hotel/obstacle/jar/anim_jarobl.xml", 12, {"main", "fix", "fix1", "fix2"});
        anim("hotel/map/generic/water.xml", 3, {"main", "disappear", "disappear1", "disappear2"});
        anim("hotel/characters/dog/anim_dog.xml", 2, {"jading", "run", "runDown", "runUp", "bark", "eat"});
        anim("hotel/misc/alarm.xml", 2, {"main", "forDog"});
        anim("hotel/request/wakeup/animwakeclock.xml", 2, {"ring"});
        anim("hotel/characters/torvek/anim_torvek.xml", 2,
             {"StandIddle", "WalkUp", "WalkDown", "WalkSide", "turnSwitch", "Elevator"});
        anim("hotel/characters/misterious/drimsa.xml", 2, {"StandIddle", "WalkUp", "WalkDown", "WalkSide", "action"});
        anim("hotel/characters/skater/anim_skater.xml", 2, {"Stand", "WalkUp", "WalkDown"});
        anim("hotel/characters/misterious/misterious_lady.xml", 2, {"main", "DoAnimBack"});
        anim("hotel/characters/misterious/misterious_lady_obl.xml", 2, {"main", "DoAnimBack"});
        script()->DoLuaString("jar_area = { x1 = -30, y1 = -60, x2 = 30, y2 = 20 } jar_area_v3 = jar_area");
        stage->mBlackOutLayer = KFactory::addGenericEntity(stage);
    }

    // Steps with the special sprites drawn, so that their timelines run.
    void steps(int n) override
    {
        for (int i = 0; i < n; ++i) {
            GuestTest::steps(1);
            for (const auto& jar : stage->getObstacleJarList())
                jar->getSprite()->Draw(ZI50::TDrawSpec(), -1);
        }
    }

    bool scored(actionScores_t action) const
    {
        return std::any_of(scoring->scored.begin(), scoring->scored.end(),
                           [&](const chartest::Scored& s) { return s.action == action; });
    }

    // A group of the kind staying idle in a new room of the floor.
    std::shared_ptr<KCustomerGroup> resting(customersGroup_t type, int floor, int column,
                                            int state = KCustomerGroup::kStateInRoom)
    {
        std::shared_ptr<KRoom> r = room(ROOM_SINGLE, 0, floor, column);
        auto group = arrived(type, 1);
        lobby->removeCustomerGroup(group);
        group->setRoom(r);
        r->setCurrentCustomer(group);
        group->mLocationGrid = ZI50::TVec2((float)floor, (float)column);
        group->setLocationGridSprite(group->mLocationGrid, false);
        group->getGroupState().setState(state);
        group->show(state != KCustomerGroup::kStateInRoom);
        return group;
    }
};

} // namespace specialtest
