// Guests at their open door, on each hotel's last level and the Regent's
// fifth night: the player drags the groups to their rooms (the autoplayer),
// and when a group stands at its door, the door swung open, its guests'
// faces are drawn over the door's number plate (no pixel of the plate's
// picture over the top third of a guest), the number's digits stand clear
// of their faces, and the number still reads: no guest, nor the heroine, nor
// the group's hearts or bubble is drawn over its digits. One check a door,
// a few doors a level.
// DOOR_SHOTS=<folder> writes the scene of each door checked there.
#include "autoplay_world.h"
#include "autoplayer.h"
#include "playeraim.h"
#include "render_gl.h"
#include "scene_frame.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/characters/olvi.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/screenscale.h"
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace doorfaces {

const int kDoorsPerLevel = 3;
const int kStepLimit = 62 * 120;
// Steps a group stands at its open door before the check: the door has
// swung open by then.
const int kSettleSteps = 20;
const int kWidth = 1024, kHeight = 768;

using Screen = std::vector<uint32_t>;

bool differs(uint32_t a, uint32_t b)
{
    return ZI50::rendertest::ColourDistance(a, b) > 24;
}

// The draw spec a sprite's parents hand it, as the scene draws it.
ZI50::TDrawSpec parentsSpec(const ZI50::TSprite& sprite)
{
    std::vector<const ZI50::TSprite*> chain;
    for (const ZI50::TSprite* p = sprite.GetParent(); p; p = p->GetParent())
        chain.push_back(p);
    ZI50::TDrawSpec spec;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        spec = (*it)->mDrawSpec.GetRelative(spec);
    return spec;
}

Screen alone(const std::function<void()>& draw, uint32_t ground)
{
    ZI50::rendertest::BeginFrame(ground);
    draw();
    ZI50::rendertest::EndFrame();
    return ZI50::rendertest::ScreenRect(0, 0, kWidth, kHeight);
}

// The pixels a label paints whatever lies under it (drawn alone where the
// scene draws it, the same on black and on white), with their colours.
struct Painted {
    std::vector<bool> mask;
    Screen colour;
};

Painted paintedBy(const std::shared_ptr<ZI50::TSprite>& sprite)
{
    const ZI50::TDrawSpec spec = parentsSpec(*sprite);
    const auto draw = [&] { sprite->Draw(spec, -1); };
    Painted out;
    out.colour = alone(draw, 0xFF000000u);
    const Screen white = alone(draw, 0xFFFFFFFFu);
    out.mask.resize(out.colour.size());
    for (size_t i = 0; i < out.colour.size(); ++i)
        out.mask[i] = !differs(out.colour[i], white[i]);
    return out;
}

// The open door's shown number labels.
std::vector<std::shared_ptr<ZI50::TSprite>> openNumbers(const KRoom& room)
{
    std::vector<std::shared_ptr<ZI50::TSprite>> out;
    for (const auto& label : {room.getNumberOpen(), room.getNumberOpen2()})
        if (label && label->IsShownOnScreen())
            out.push_back(label);
    return out;
}

void setShown(const std::vector<std::shared_ptr<ZI50::TSprite>>& sprites, bool shown)
{
    for (const auto& s : sprites)
        s->SetVisible(shown);
}

// The top of a guest as drawn: of the pixels it paints (drawn alone, the
// same on black and on white), those from its highest row down a third of
// its height.
std::vector<bool> headOf(KCustomer& guest)
{
    const auto draw = [&guest] { guest.draw(); };
    const Screen black = alone(draw, 0xFF000000u), white = alone(draw, 0xFFFFFFFFu), blank = alone([] {}, 0xFF000000u);
    std::vector<bool> head(black.size());
    int top = kHeight, bottom = -1;
    for (size_t i = 0; i < black.size(); ++i) {
        head[i] = !differs(black[i], white[i]) && differs(black[i], blank[i]);
        if (head[i]) {
            top = std::min(top, (int)i / kWidth);
            bottom = std::max(bottom, (int)i / kWidth);
        }
    }
    const int end = top + (bottom - top + 1) / 3;
    for (size_t i = (size_t)std::max(end, 0) * kWidth; i < head.size(); ++i)
        head[i] = false;
    return head;
}

int countOver(const std::vector<bool>& mask, const Screen& a, const Screen& b)
{
    int n = 0;
    for (size_t i = 0; i < mask.size(); ++i)
        n += mask[i] && differs(a[i], b[i]);
    return n;
}

struct Found {
    int plateOverHeads = 0;   // head pixels the plate's picture paints over
    int numberOverHeads = 0;  // head pixels the number's digits paint over
    int headPixels = 0;
    int numberCovered = 0;    // digit pixels something else paints over
    int numberPixels = 0;
};

// The checks of one door with its group standing at it.
Found checkDoor(KStage& stage, const KCustomerGroup& group, const KRoom& room)
{
    Found f;
    const Screen scene = sceneframe::Scene();
    // The plate's picture alone taken away (its labels stay).
    const std::shared_ptr<KGameSprite> plate = room.getPlate();
    const std::shared_ptr<ZI50::TTexture> picture = plate->GetTexture();
    plate->SetTexture(nullptr);
    const Screen noPlate = sceneframe::Scene();
    const std::vector<std::shared_ptr<ZI50::TSprite>> numbers = openNumbers(room);
    plate->SetTexture(picture);
    const Screen noNumber = [&] {
        setShown(numbers, false);
        const Screen s = sceneframe::Scene();
        setShown(numbers, true);
        return s;
    }();
    for (const auto& guest : group.getCustomers()) {
        if (!guest->getSprite() || !guest->getSprite()->IsShownOnScreen())
            continue;
        const std::vector<bool> head = headOf(*guest);
        f.headPixels += (int)std::count(head.begin(), head.end(), true);
        f.plateOverHeads += countOver(head, scene, noPlate);
        f.numberOverHeads += countOver(head, scene, noNumber);
    }
    // What stands at the doors: every group's guests, this group's hearts
    // and bubble, the heroine. The digits' pixels they change are the ones
    // they cover (a passing sparkle or a tap's mark is none of them).
    std::vector<std::shared_ptr<ZI50::TSprite>> figures = {group.getHeartsSprite(), group.getBubble()};
    for (const auto& other : stage.getCustomerGroups())
        for (const auto& guest : other->getCustomers())
            figures.push_back(guest->getSprite());
    if (stage.getOlvi())
        figures.push_back(stage.getOlvi()->getSprite());
    std::vector<std::shared_ptr<ZI50::TSprite>> shownFigures;
    for (const auto& s : figures)
        if (s && s->IsVisible())
            shownFigures.push_back(s);
    setShown(shownFigures, false);
    const Screen noFigures = sceneframe::Scene();
    setShown(shownFigures, true);
    for (const auto& label : numbers) {
        const Painted digits = paintedBy(label);
        for (size_t i = 0; i < digits.mask.size(); ++i) {
            if (!digits.mask[i])
                continue;
            ++f.numberPixels;
            f.numberCovered += differs(scene[i], noFigures[i]);
        }
    }
    return f;
}

} // namespace doorfaces

class AutoplayOpenDoors : public ::testing::TestWithParam<int>
{
};

TEST_P(AutoplayOpenDoors, GuestsFacesAreDrawnOverThePlateAndTheNumberReadsOverThem)
{
    if (!ZI50::rendertest::Ready())
        GTEST_SKIP() << "no GL";
    const int level = GetParam();
    autoplay::LevelWorld world;
    const std::shared_ptr<KStage> stage = world.Story(level, 1);
    ASSERT_TRUE(stage);
    autoplay::Autoplayer player(world, autoplay::QuickPlayer());
    std::map<const KCustomerGroup*, int> atDoorSince;
    std::set<const KRoom*> checked;
    int heads = 0;
    for (int step = 0; step < doorfaces::kStepLimit && (int)checked.size() < doorfaces::kDoorsPerLevel &&
                       world.outcome() == autoplay::Outcome::kRunning;
         ++step) {
        player.Step();
        for (const auto& group : stage->getCustomerGroups()) {
            const std::shared_ptr<KRoom> room = group->getRoom();
            if (!room || checked.count(room.get()) || !room->isOpen() || !room->getPlate() ||
                group->getGroupState().getState() != KCustomerGroup::kStateWaitingLuggage) {
                atDoorSince.erase(group.get());
                continue;
            }
            if (step - atDoorSince.emplace(group.get(), step).first->second < doorfaces::kSettleSteps)
                continue;
            checked.insert(room.get());
            const std::string where = "level " + std::to_string(level) + " room " + std::to_string(room->getNumber());
            sceneframe::WriteShot("DOOR_SHOTS", "level" + std::to_string(level) + "_room" +
                                                    std::to_string(room->getNumber()));
            const doorfaces::Found f = doorfaces::checkDoor(*stage, *group, *room);
            heads += f.headPixels;
            EXPECT_EQ(f.plateOverHeads, 0) << where << ": the plate is drawn over " << f.plateOverHeads << " of the "
                                           << f.headPixels << " pixels of its guests' heads";
            EXPECT_EQ(f.numberOverHeads, 0) << where << ": the number is drawn over " << f.numberOverHeads
                                            << " of the " << f.headPixels << " pixels of its guests' heads";
            EXPECT_GT(f.numberPixels, 0) << where << ": the open door shows no number";
            EXPECT_EQ(f.numberCovered, 0) << where << ": " << f.numberCovered << " of the " << f.numberPixels
                                          << " pixels of its number are drawn over";
        }
    }
    EXPECT_EQ((int)checked.size(), doorfaces::kDoorsPerLevel) << "too few groups stood at their open doors";
    EXPECT_GT(heads, 0) << "no guest's head was drawn at its door";
}

INSTANTIATE_TEST_SUITE_P(Hotels, AutoplayOpenDoors, ::testing::Values(10, 20, 25, 30, 40, 50),
                         [](const ::testing::TestParamInfo<int>& info) { return "level" + std::to_string(info.param); });
