// What a player reads over the heroine: on a floor with a group at every
// door (the level at its busiest, busystage.h) she is sent to each door in
// turn and rests there in front of its group; the group's request bubble,
// its hearts and the door's number and stars are drawn whole over her and
// her cart (the pixels there are those of the scene without her).
#include "autoplay_world.h"
#include "scene_frame.h"
#include "busystage.h"
#include "render_gl.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/rooms/room.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace overher {

const int kWalkLimit = 3000;

std::vector<uint32_t> alone(const std::function<void()>& draw, uint32_t ground)
{
    ZI50::rendertest::BeginFrame(ground);
    draw();
    ZI50::rendertest::EndFrame();
    return ZI50::rendertest::ScreenRect(0, 0, 1024, 768);
}

// The pixels a sprite paints over whatever lies under it (drawn alone, the
// same on black and on white): its soft rims left out.
std::vector<bool> opaqueOf(const std::function<void()>& draw)
{
    const std::vector<uint32_t> black = alone(draw, 0xFF000000u), white = alone(draw, 0xFFFFFFFFu);
    std::vector<bool> out(black.size());
    for (size_t i = 0; i < black.size(); ++i)
        out[i] = ZI50::rendertest::ColourDistance(black[i], white[i]) <= 24;
    return out;
}

// Of the pixels the sprite paints, those that differ between two screens;
// and how many it paints.
int changedOf(const std::vector<bool>& mask, const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
              int* drawn)
{
    int n = 0;
    *drawn = 0;
    for (size_t i = 0; i < mask.size(); ++i) {
        if (!mask[i])
            continue;
        ++*drawn;
        n += ZI50::rendertest::ColourDistance(a[i], b[i]) > 24;
    }
    return n;
}

struct Row {
    int level;
    int floor;  // every door of it has a group
};

} // namespace overher

using namespace overher;

class AutoplayOverHeroine : public ::testing::TestWithParam<Row>
{
};

TEST_P(AutoplayOverHeroine, BubblesHeartsAndDoorLabelsStayWholeOverHerAtEveryDoor)
{
    if (!ZI50::rendertest::Ready())
        GTEST_SKIP() << "no GL";
    const Row row = GetParam();
    autoplay::LevelWorld world;
    const std::shared_ptr<KStage> stage = world.Story(row.level, 1);
    ASSERT_TRUE(stage);
    const std::function<void()> step = [&world] { world.Step(); };
    const busystage::Busy busy = busystage::MakeBusy(stage, step);
    const std::shared_ptr<KOlvi> olvi = stage->getOlvi();
    ASSERT_TRUE(olvi && olvi->getSprite());
    int doors = 0, under = 0;
    for (const std::shared_ptr<KCustomerGroup>& group : busy.atDoors) {
        const std::shared_ptr<KRoom> room = group->getRoom();
        if (!room || room->getFloor() != row.floor)
            continue;
        ++doors;
        const ZI50::TVec2 spot = room->getOlviStandLoc();
        olvi->setWalkByClick((int)spot.x, (int)spot.y, [] {}, ZI50::TVec2(-100, -100), false);
        for (int i = 0; i < kWalkLimit && (stage->getActionsQueue()->getActionCount() > 0 ||
                                           olvi->getDirection() != KCharacter::kDirIdle);
             ++i)
            world.Step();
        for (int i = 0; i < 20; ++i)
            world.Step();
        const std::vector<std::pair<std::string, std::shared_ptr<ZI50::TSprite>>> read = {
            {"bubble", group->getBubble()},
            {"hearts", group->getHeartsSprite()},
            {"number and stars", room->getLabelEntity() ? room->getLabelEntity()->getSprite() : nullptr}};
        const std::vector<uint32_t> with = sceneframe::Scene();
        olvi->getSprite()->SetVisible(false);
        const std::vector<uint32_t> without = sceneframe::Scene();
        olvi->getSprite()->SetVisible(true);
        // She draws where she rests (her board place kept).
        const std::vector<bool> her = opaqueOf([&olvi] { olvi->draw(); });
        for (const auto& r : read) {
            int drawn = 0;
            const std::shared_ptr<ZI50::TSprite> sprite = r.second;
            const std::vector<bool> mask = opaqueOf([&sprite] {
                if (sprite && sprite->IsVisible())
                    sprite->Draw(ZI50::TDrawSpec(), -1);
            });
            const int hidden = changedOf(mask, with, without, &drawn);
            // She stands where it paints.
            for (size_t i = 0; i < mask.size() && !under; ++i)
                under += mask[i] && her[i];
            EXPECT_EQ(hidden, 0) << "resting at room " << room->getNumber() << " (column "
                                 << (int)olvi->getLocationGrid().y << ") she hides " << hidden << " of the "
                                 << drawn << " pixels of its " << r.first;
        }
    }
    EXPECT_GE(doors, 3) << "too few groups at the doors of floor " << row.floor;
    EXPECT_GT(under, 0) << "she never stood where a bubble, hearts or a number is drawn";
}

INSTANTIATE_TEST_SUITE_P(FullFloors, AutoplayOverHeroine,
                         ::testing::Values(Row{10, 2}, Row{50, 3}, Row{44, 3}),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return "level" + std::to_string(info.param.level) + "floor" +
                                    std::to_string(info.param.floor);
                         });
