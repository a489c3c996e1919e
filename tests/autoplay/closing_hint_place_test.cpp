// The closing hint as the day ends: in each hotel's busiest level, played a
// while with nobody served (the dogs, the staff member and the heroine about
// the lobby), the last groups go with a room left dirty, and "The last guests
// have gone! Clean the rooms to end the day." shows. Its letters lie above
// the score bar and over no room's number, post, sign, dog, bubble, staff
// member or the heroine (it ran across the lodge's dogs and a dog's bubble,
// and across the lagoon's staff member at the lobby's door); so again a
// while later, the characters having moved. HINT_SHOTS=<folder> writes
// each screen.
#include "autoplay_world.h"
#include "golden.h"
#include "playeraim.h"
#include "render_gl.h"
#include "stage_posts.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/dog.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/characters/torvek.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/hud/gamehud.h"
#include "tarrowin/rooms/room.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/media/textsprite.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

aim::Frame frameOfRect(const ZI50::TRect& r)
{
    aim::Frame f;
    f.x0 = r.left, f.y0 = r.top, f.x1 = r.right, f.y1 = r.bottom;
    return f;
}

// What the hint must leave in sight, each with its name.
std::vector<std::pair<std::string, aim::Frame>> keptInSight(KStage& stage)
{
    std::vector<std::pair<std::string, aim::Frame>> out;
    const auto add = [&out](const std::string& what, const std::shared_ptr<ZI50::TSprite>& sprite, int depth) {
        if (sprite && sprite->IsShownOnScreen()) {
            const aim::Frame f = frameOfRect(sprite->GetScreenRect(depth));
            if (!f.empty())
                out.push_back({what, f});
        }
    };
    // A number's digits: three of its font's size in the middle of its box.
    for (const auto& room : stage.getMap()->getRooms())
        for (const auto& label : {room->getNumberClosed(), room->getNumberClosed2()})
            if (label && label->IsShownOnScreen()) {
                const aim::Frame box = frameOfRect(label->GetScreenRect(0));
                const int halfW = label->getSize() * 9 / 10, halfH = label->getSize() / 2;
                aim::Frame digits;
                digits.x0 = box.midX() - halfW, digits.x1 = box.midX() + halfW;
                digits.y0 = box.midY() - halfH, digits.y1 = box.midY() + halfH;
                out.push_back({"the number of room " + std::to_string(room->getNumber()), digits});
            }
    for (const auto& post : stageposts::EveryPost(stage)) {
        const aim::Frame f = aim::PostPicture(*post.second);
        if (!f.empty())
            out.push_back({post.first, f});
    }
    for (const auto& area : stage.getMap()->getRecreationAreas())
        add("a signed doorway", area->doorway, 0);
    for (const auto& dog : stage.mDogs) {
        add("a dog", dog->getAnim(), 0);
        if (dog->isBarking())
            add("a dog's bubble", dog->getBubble(), -1);
    }
    if (stage.mTorvek)
        add("the staff member", stage.mTorvek->getSprite(), -1);
    if (stage.mOlvi)
        add("the heroine", stage.mOlvi->getSprite(), -1);
    return out;
}

void hintShot(const std::string& name)
{
    const char* shots = std::getenv("HINT_SHOTS");
    if (!shots || !ZI50::rendertest::Ready())
        return;
    ZI50::rendertest::BeginFrame(0xFF000000u);
    KGameLogic::getInstance()->draw();
    ZI50::rendertest::EndFrame();
    goldentest::WritePng(std::string(shots) + "/" + name + ".png",
                         goldentest::FromArgb(ZI50::rendertest::ScreenRect(0, 0, 1024, 768), 1024, 768));
}

void expectInSight(KStage& stage, const std::shared_ptr<KGameTextSprite>& hint)
{
    const aim::Frame ink = aim::InkBoxOf(hint);
    ASSERT_FALSE(ink.empty());
    EXPECT_LE(ink.y1, aim::PictureOf(stage.getGameHud()->getPanel()).y0)
        << "the hint " << ink.show() << " is above the score bar";
    EXPECT_TRUE(ink.x0 >= 0 && ink.y0 >= 0 && ink.x1 <= 1024) << "the hint " << ink.show() << " is on the screen";
    for (const auto& [what, frame] : keptInSight(stage))
        EXPECT_FALSE(ink.overlaps(frame)) << "the hint " << ink.show() << " lies over " << what << " " << frame.show();
}

} // namespace

TEST(ClosingHintPlace, TheEndOfDayHintCoversNoCharacterBubbleNumberOrPost)
{
    for (int level : {10, 20, 30, 40, 50}) {
        SCOPED_TRACE("level " + std::to_string(level));
        autoplay::LevelWorld world;
        const std::shared_ptr<KStage> stage = world.Story(level);
        ASSERT_TRUE(stage);
        // A minute and a half of the day, nobody served.
        for (int t = 0; t < 90000; t += KGameLogic::kStepTime) {
            world.Step();
            world.CloseLessonBoxes();
        }
        std::shared_ptr<KRoom> dirty;
        for (const auto& room : stage->getMap()->getRooms())
            if (!dirty && room->getRoomState() == KRoom::kStateFree)
                dirty = room;
        ASSERT_TRUE(dirty);
        dirty->setToClean();
        // The day's last groups go.
        const std::list<std::shared_ptr<KCustomerGroup>> groups = stage->getCustomerGroups();
        for (const auto& group : groups)
            stage->removeCustomerGroup(group);
        std::shared_ptr<KGameTextSprite> hint;
        for (int t = 0; t < 1000 && !hint; t += KGameLogic::kStepTime) {
            world.Step();
            hint = stage->getGameHud()->getClosingHint();
        }
        ASSERT_TRUE(hint) << "the closing hint shows";
        hintShot("level" + std::to_string(level) + "_hint");
        expectInSight(*stage, hint);
        for (int t = 0; t < 20000; t += KGameLogic::kStepTime)
            world.Step();
        hint = stage->getGameHud()->getClosingHint();
        ASSERT_TRUE(hint) << "the room is still dirty";
        hintShot("level" + std::to_string(level) + "_hint_later");
        expectInSight(*stage, hint);
        world.Close();
    }
}
