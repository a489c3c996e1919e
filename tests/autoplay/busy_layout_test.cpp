// Every bundled story level and every hotel's endless shift at its busiest
// moment (busystage.h: the rooms' groups at their doors, their luggage at
// the counter, a full lobby, the cart and the hotel's other upgrades bought,
// the specials out), checked as a player meets it, in one run a level:
// - A tap at the middle of each thing a player taps (a post, a dish, each
//   piece of luggage, a waiting group, the laundry, a barking dog, a switch
//   turned on, a fallen vase) reaches that thing through the stage's real
//   touch path, not whatever touch area strays there. A thing may be covered by a figure or
//   a bubble drawn over it (a group's guests or bubble, a staff member's
//   face over a switch): the tap then reaches that, as a player sees it; the
//   covering itself is the reading check's to report, and is counted here.
// - Each post's glow, lit, lies over its picture.
// - Then half of the groups at their doors are served their luggage (the way
//   the heroine hands it), so that their first requests show: nothing a
//   player must read is covered or cut (readable.h). No bubble, heart row or
//   clock over another room's door, number or stars, another group's bubble
//   or hearts, or a post; no guest over another room's number; the standing
//   cart (drawn under all of it) stays on the screen; no post or vase before a
//   door or on a post; nothing of these off the screen; no request picture
//   out of its bubble. A fault must still be there a second later (a bubble
//   that just appeared may still move aside).
// Before that, at the level's start, a tap at the middle of each room's door
// picture reaches that room.
// BUSY_SHOTS=<folder> writes each level's busy screen there with a cross at
// every point tapped (red where the tap went astray), and the screen of the
// reading check beside it ("<level>_read.png"), for looking at the layout as
// a player does.
#include "autoplay_world.h"
#include "busystage.h"
#include "golden.h"
#include "readable.h"
#include "render_gl.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/dog.h"
#include "tarrowin/characters/misteriouslady.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/customersqueue.h"
#include "tarrowin/posts/buffettable.h"
#include "tarrowin/posts/beveragedispenser.h"
#include "tarrowin/posts/closet.h"
#include "tarrowin/posts/closetshelf.h"
#include "tarrowin/posts/dogfoodbag.h"
#include "tarrowin/posts/fruitpost.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/posts/newspaperpost.h"
#include "tarrowin/posts/radio.h"
#include "tarrowin/posts/switchpost.h"
#include "tarrowin/posts/trash.h"
#include "tarrowin/posts/wakeupphone.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/level/actionsqueue.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/screenscale.h"
#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>
#include <typeinfo>

namespace {

using BusyLevel = autoplay::LevelCase;

std::shared_ptr<KCustomerGroup> groupOf(const std::shared_ptr<KGameEntity>& e)
{
    if (const auto group = std::dynamic_pointer_cast<KCustomerGroup>(e))
        return group;
    return e && std::dynamic_pointer_cast<KCustomer>(e) ? std::dynamic_pointer_cast<KCustomerGroup>(e->getEntityParent())
                                                        : nullptr;
}

std::string nameOf(const std::shared_ptr<KGameEntity>& e)
{
    if (!e)
        return "nothing";
    if (const auto group = groupOf(e))
        return std::string(std::dynamic_pointer_cast<KCustomer>(e) ? "a guest of " : "") +
               (group->getRoom() ? "the group of room " + std::to_string(group->getRoom()->getNumber())
                                 : std::string("a group in the lobby"));
    if (const auto room = std::dynamic_pointer_cast<KRoom>(e))
        return "room " + std::to_string(room->getNumber());
    return typeid(*e).name();
}

// The press fell on a figure or a bubble drawn there: a group's guests or
// bubble, a dog or its bubble, the face of the staff member a switch calls.
bool coveredByFigure(const std::shared_ptr<KGameEntity>& taker, int x, int y)
{
    const auto inside = [x, y](const aim::Frame& f) { return x >= f.x0 && x < f.x1 && y >= f.y0 && y < f.y1; };
    if (const auto sw = std::dynamic_pointer_cast<KSwitchPost>(taker))
        return inside(aim::PictureOf(sw->getStaffFace()));
    if (const auto dog = std::dynamic_pointer_cast<KDog>(taker))
        return inside(aim::BodyPicture(*dog)) || inside(aim::PictureOf(dog->getBubble()));
    const std::shared_ptr<KCustomerGroup> group = groupOf(taker);
    if (!group)
        return false;
    if (inside(aim::BubblePicture(*group)))
        return true;
    for (const auto& guest : group->getCustomers())
        if (guest && inside(aim::BodyPicture(*guest)))
            return true;
    return false;
}

void cross(goldentest::TImageRGBA* image, int x, int y, bool good)
{
    for (int d = -6; d <= 6; ++d)
        for (int t = -1; t <= 1; ++t)
            for (const auto& p : {std::make_pair(x + d, y + t), std::make_pair(x + t, y + d)}) {
                if (p.first < 0 || p.second < 0 || p.first >= image->width || p.second >= image->height)
                    continue;
                unsigned char* px = &image->pixels[4 * (p.second * image->width + p.first)];
                px[0] = good ? 0 : 255, px[1] = good ? 255 : 0, px[2] = good ? 255 : 0, px[3] = 255;
            }
}

// Pixels a glow's middle may lie off its picture's.
const int kGlowSlack = 4;

// The stage's posts that glow when the game wants the player at them.
std::vector<std::shared_ptr<KItemPost>> posts(const KStage& stage)
{
    std::vector<std::shared_ptr<KItemPost>> all = {stage.mFruitPost, stage.mNewspaperPost, stage.mMopPost,
                                                   stage.mWakeUpPhone, stage.mTrash, stage.mDogFoodBag, stage.mRadio};
    if (stage.mCloset) {
        all.push_back(stage.mCloset->getTowelPost());
        all.push_back(stage.mCloset->getPillowPost());
    }
    for (const auto& d : stage.mBeverageDispensers)
        all.push_back(d);
    std::vector<std::shared_ptr<KItemPost>> out;
    for (const auto& p : all)
        if (p && p->getEntityParent() && p->getHighLightSprite() && p->activeHighLight())
            out.push_back(p);
    return out;
}

goldentest::TImageRGBA screen()
{
    ZI50::rendertest::BeginFrame(0xFF000000u);
    KGameLogic::getInstance()->draw();
    ZI50::rendertest::EndFrame();
    return goldentest::FromArgb(ZI50::rendertest::ScreenRect(0, 0, 1024, 768), 1024, 768);
}

// Every other group at its door served its luggage: it asks for its first
// request. A second of play lets the requests show.
void serveHalf(const busystage::Busy& busy, const std::function<void()>& step)
{
    bool serve = false;
    for (const auto& g : busy.atDoors) {
        serve = !serve;
        if (!serve)
            continue;
        while (g->getGroupState().getState() == KCustomerGroup::kStateWaitingLuggage &&
               !g->getLuggageSprites().empty()) {
            g->removeLuggage();
            g->takeLuggage();
        }
        g->forceNextRequest();
    }
    for (int ms = 0; ms < 1000; ms += 16)
        step();
}

// The reading faults there now and still there a second later.
std::set<std::string> faultsThatLast(KStage& stage, const std::function<void()>& step)
{
    const std::set<std::string> first = readable::Faults(stage);
    for (int ms = 0; ms < 1000; ms += 16)
        step();
    const std::set<std::string> second = readable::Faults(stage);
    std::set<std::string> both;
    std::set_intersection(first.begin(), first.end(), second.begin(), second.end(),
                          std::inserter(both, both.begin()));
    return both;
}

std::string faultLines(const std::set<std::string>& faults)
{
    std::string out;
    for (const std::string& f : faults)
        out += "\n  " + f;
    return out;
}

// Before any group comes, a tap at the middle of each room's door picture
// (the laundry's machine) reaches that room, whatever its kind and wall.
void doorTapsReachTheirRooms(const KStage& stage)
{
    stage.getActionsQueue()->enqueueAction([] {}, ZI50::TVec2(-1000, -1000));
    for (const auto& room : stage.getMap()->getRooms()) {
        const aim::Frame door = aim::DoorPicture(*room);
        if (door.empty())
            continue;
        const std::shared_ptr<KGameEntity> taker = busystage::PressAt(stage, door.midX(), door.midY());
        stage.getActionsQueue()->removeAllInactiveActions();
        EXPECT_EQ(taker, std::static_pointer_cast<KGameEntity>(room))
            << "a tap at the middle " << door.midX() << ", " << door.midY() << " of the door " << door.show()
            << " of room " << room->getNumber() << " (type " << room->getType() << ") reached " << nameOf(taker);
    }
    stage.getActionsQueue()->nextAction();
}

// A tap on a group at its door (or its bubble) shows its check mark on that
// door, not on the frame of the neighbour beside it.
void markOnOwnDoor(const KStage& stage, const std::shared_ptr<KGameEntity>& taker)
{
    const auto group = std::dynamic_pointer_cast<KCustomerGroup>(taker);
    const auto& marks = stage.getActionsQueue()->getCheckSprites();
    if (!group || !group->getRoom() || marks.size() < 2)
        return;
    const aim::Frame door = aim::DoorPicture(*group->getRoom());
    // The mark is drawn from its top-left corner, 32 pixels a side.
    const ZI50::TVec2 at = marks.back()->getLocation();
    const int x = (int)at.x + 16, y = (int)at.y + 16;
    EXPECT_TRUE(door.empty() || (x >= door.x0 && x < door.x1 && y >= door.y0 && y < door.y1))
        << "the check mark's middle " << x << ", " << y << " of a tap on the guests of room "
        << group->getRoom()->getNumber() << " lies off their door " << door.show();
}

// A tap on a post, a dish, a suitcase or a vase shows its check mark on the
// picture tapped (its middle within a mark's half of it), not on a neighbour.
void markOnPicture(const KStage& stage, const busystage::Tappable& t)
{
    const ZI50::TVec2 at = stage.getActionsQueue()->getCheckSprites().back()->getLocation();
    const int x = (int)at.x + 16, y = (int)at.y + 16;
    EXPECT_TRUE(x >= t.picture.x0 - 16 && x < t.picture.x1 + 16 && y >= t.picture.y0 - 16 && y < t.picture.y1 + 16)
        << "the check mark's middle " << x << ", " << y << " of a tap on " << t.name << " lies off its picture "
        << t.picture.show();
}

} // namespace

class AutoplayBusyLayout : public ::testing::TestWithParam<BusyLevel>
{
};

TEST_P(AutoplayBusyLayout, TapsReachWhatIsDrawnAndNothingAPlayerReadsIsCoveredOrCut)
{
    const BusyLevel& b = GetParam();
    autoplay::LevelWorld world;
    const std::shared_ptr<KStage> stage = b.level ? world.Story(b.level, 1) : world.Endless(b.venue, 0, 1);
    ASSERT_TRUE(stage);
    const std::function<void()> step = [&world] { world.PlayStep(); };
    doorTapsReachTheirRooms(*stage);
    const busystage::Busy busy = busystage::MakeBusy(stage, step);
    for (const std::string& p : busy.problems)
        ADD_FAILURE() << "not made busy: " << p;
    EXPECT_FALSE(busy.atDoors.empty()) << "no group at a door";
    goldentest::TImageRGBA image;
    const char* shots = getenv("BUSY_SHOTS");
    if (shots && ZI50::rendertest::Ready())
        image = screen();
    // The heroine is busy with a walk of her own: the taps only queue work,
    // and nothing they queue starts (nothing is played here).
    stage->getActionsQueue()->enqueueAction([] {}, ZI50::TVec2(-1000, -1000));
    int covered = 0;
    for (const busystage::Tappable& t : busystage::Tappables(*stage)) {
        const int x = t.picture.midX(), y = t.picture.midY();
        const size_t marksBefore = stage->getActionsQueue()->getCheckSprites().size();
        const std::shared_ptr<KGameEntity> taker = busystage::PressAt(*stage, x, y);
        bool reached = false;
        for (const auto& answer : t.answers)
            reached = reached || (taker && answer.lock() == taker);
        if (t.name.rfind("the door of room", 0) == 0 || t.name.rfind("the bubble of room", 0) == 0)
            markOnOwnDoor(*stage, taker);
        else if (reached && stage->getActionsQueue()->getCheckSprites().size() > marksBefore &&
                 t.name != "the fruit baskets" && t.name != "a barking dog")
            markOnPicture(*stage, t); // those two show theirs above, hiding none of the picture
        stage->getActionsQueue()->removeAllInactiveActions();
        if (!image.pixels.empty())
            cross(&image, x, y, reached);
        if (!reached && coveredByFigure(taker, x, y)) {
            ++covered;
            continue;
        }
        EXPECT_TRUE(reached) << "a tap at " << x << ", " << y << " on " << t.name << " " << t.picture.show()
                             << " reached " << nameOf(taker);
    }
    for (const auto& post : posts(*stage)) {
        const bool lit = post->isHighlighted();
        post->highlight(true);
        const aim::Frame glow = aim::PictureOf(post->getHighLightSprite()), picture = aim::PostPicture(*post);
        if (!glow.empty() && !picture.empty()) {
            EXPECT_TRUE(std::abs(glow.midX() - picture.midX()) <= kGlowSlack &&
                        std::abs(glow.midY() - picture.midY()) <= kGlowSlack)
                << "the glow " << glow.show() << " of " << typeid(*post).name() << " is off its picture "
                << picture.show();
        }
        post->highlight(lit);
    }
    if (covered)
        std::printf("[ covered ] %s: %d things under figures or bubbles\n", b.name.c_str(), covered);
    if (!image.pixels.empty())
        goldentest::WritePng(std::string(shots) + "/" + b.name + ".png", image);

    // The heroine's stand-in walk ends; half of the groups get their requests.
    stage->getActionsQueue()->nextAction();
    serveHalf(busy, step);
    std::set<std::string> faults = faultsThatLast(*stage, step);
    // The manor's first floor in these levels: the groups of 101 and 102
    // stand on both sides of 103's narrow door, and 103's bubble has no place
    // but over a guest of 101 (its other side is 102's door; 101's party drawn
    // closer to its door put its own bubble over its left guest's face). A
    // listed fault that is gone fails too, so that the list only shrinks.
    static const std::set<std::string> known = {"level43", "level48", "level49"};
    const std::string manor = "room 103's bubble ", over = " stands over room 101's guest";
    if (known.count(b.name)) {
        bool seen = false;
        for (auto it = faults.begin(); it != faults.end();)
            if (it->rfind(manor, 0) == 0 && it->find(over) != std::string::npos) {
                seen = true;
                it = faults.erase(it);
            } else {
                ++it;
            }
        EXPECT_TRUE(seen) << "known fault gone (take it off the list): " << manor << "..." << over;
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " things covered or cut:" << faultLines(faults);
    if (shots && ZI50::rendertest::Ready())
        goldentest::WritePng(std::string(shots) + "/" + b.name + "_read.png", screen());
}

INSTANTIATE_TEST_SUITE_P(Busy, AutoplayBusyLayout, ::testing::ValuesIn(autoplay::AllLevelCases()),
                         [](const ::testing::TestParamInfo<BusyLevel>& info) { return info.param.name; });

namespace {

// What a post stands clear of at the busiest moment.
enum class Keep { kQueue, kDoorGuests, kWindows, kBuffet, kLuggage };

const char* keepName(Keep k)
{
    switch (k) {
    case Keep::kQueue: return "the waiting groups";
    case Keep::kDoorGuests: return "the guests at the doors";
    case Keep::kWindows: return "the windows";
    case Keep::kBuffet: return "the buffet's counter";
    case Keep::kLuggage: return "the luggage at the counter";
    }
    return "";
}

// Its pictures: each guest's body and hearts, each window, the counter,
// each piece of luggage.
std::vector<aim::Frame> keepPictures(const KStage& stage, const busystage::Busy& busy, Keep k)
{
    std::vector<aim::Frame> out;
    const auto groupPictures = [&out](const KCustomerGroup& g) {
        for (const auto& guest : g.getCustomers())
            if (guest)
                out.push_back(aim::BodyPicture(*guest));
        out.push_back(aim::PictureOf(g.getHeartsSprite()));
    };
    if (k == Keep::kQueue && stage.getCustomerQueue())
        for (const auto& g : stage.getCustomerQueue()->getGroups())
            groupPictures(*g);
    if (k == Keep::kDoorGuests)
        for (const auto& g : busy.atDoors)
            for (const auto& guest : g->getCustomers())
                out.push_back(aim::BodyPicture(*guest));
    const auto windows = stage.getMap()->mWindowsLayer;
    if (k == Keep::kWindows && windows && windows->getSprite())
        for (const auto& pane : windows->getSprite()->mChildren)
            out.push_back(aim::PictureOf(pane));
    if (k == Keep::kBuffet && stage.getBuffetTable())
        out.push_back(aim::PictureOf(stage.getBuffetTable()->getCounterSprite()));
    if (k == Keep::kLuggage)
        for (const auto& g : busy.atDoors)
            out.push_back(aim::LuggagePicture(*g));
    return out;
}

// A post as a player sees it: its picture, and its glow when lit.
aim::Frame seenPost(KItemPost& post)
{
    aim::Frame f = aim::PostPicture(post);
    const bool lit = post.isHighlighted();
    post.highlight(true);
    f.grow(aim::PictureOf(post.getHighLightSprite()));
    post.highlight(lit);
    return f;
}

struct ClearRow {
    int level;
    std::string post;
    Keep keep;
};

std::shared_ptr<KItemPost> postNamed(const KStage& stage, const std::string& name)
{
    if (name == "the wake-up phone")
        return stage.mWakeUpPhone;
    if (name == "the radio")
        return stage.mRadio;
    if (stage.mCloset && name == "the towel shelf")
        return stage.mCloset->getTowelPost();
    if (stage.mCloset && name == "the pillow shelf")
        return stage.mCloset->getPillowPost();
    return nullptr;
}

} // namespace

// The lobby's radio and phone hang above the hearts of the waiting groups,
// off the windows, the buffet's hatch and the luggage's rows; the closet's
// shelves stand where no group at a door hides them.
TEST(AutoplayBusyLayout, PostsStandClearOfTheGroupsTheWindowsAndTheCounters)
{
    const std::vector<ClearRow> rows = {
        {30, "the wake-up phone", Keep::kQueue},    {30, "the radio", Keep::kQueue},
        {31, "the radio", Keep::kWindows},          {31, "the towel shelf", Keep::kDoorGuests},
        {31, "the pillow shelf", Keep::kDoorGuests}, {35, "the towel shelf", Keep::kDoorGuests},
        {35, "the pillow shelf", Keep::kDoorGuests}, {40, "the radio", Keep::kWindows},
        {40, "the radio", Keep::kLuggage},          {40, "the wake-up phone", Keep::kQueue},
        {40, "the towel shelf", Keep::kDoorGuests}, {44, "the wake-up phone", Keep::kQueue},
        {50, "the wake-up phone", Keep::kQueue},    {50, "the radio", Keep::kQueue},
        {50, "the radio", Keep::kBuffet},
    };
    for (size_t i = 0; i < rows.size();) {
        const int level = rows[i].level;
        SCOPED_TRACE("level " + std::to_string(level));
        autoplay::LevelWorld world;
        const std::shared_ptr<KStage> stage = world.Story(level, 1);
        ASSERT_TRUE(stage);
        const busystage::Busy busy = busystage::MakeBusy(stage, [&world] { world.Step(); });
        ASSERT_FALSE(busy.atDoors.empty());
        for (; i < rows.size() && rows[i].level == level; ++i) {
            const ClearRow& row = rows[i];
            const std::shared_ptr<KItemPost> post = postNamed(*stage, row.post);
            ASSERT_TRUE(post && post->getEntityParent()) << row.post << " is not there";
            const aim::Frame seen = seenPost(*post);
            ASSERT_FALSE(seen.empty()) << row.post << " draws nothing";
            const std::vector<aim::Frame> pictures = keepPictures(*stage, busy, row.keep);
            EXPECT_FALSE(pictures.empty()) << "no " << keepName(row.keep);
            for (const aim::Frame& p : pictures)
                EXPECT_FALSE(seen.overlaps(p))
                    << row.post << " " << seen.show() << " stands on " << keepName(row.keep) << " " << p.show();
        }
        world.Close();
    }
}

// A piece of the board's decor small enough to hide behind an elevator's
// shaft (a vase, a little table, a tiki) stands either clear of the shafts
// or wholly behind one, never peeking out from behind a shaft's edge. The
// endless shifts keep the decor's pictures apart from the board's.
TEST(AutoplayBusyLayout, DecorStandsClearOfTheShaftsOrWhollyBehindOne)
{
    for (int venue : {3, 4, 5}) {
        SCOPED_TRACE("hotel " + std::to_string(venue));
        autoplay::LevelWorld world;
        const std::shared_ptr<KStage> stage = world.Endless(venue, 0, 1);
        ASSERT_TRUE(stage && stage->getMap());
        const std::shared_ptr<KMap> map = stage->getMap();
        ASSERT_TRUE(map->mItemsLayer && map->mItemsLayer->getSprite());
        std::vector<aim::Frame> shafts;
        for (const auto& lift : map->getElevators()) {
            // The cabin's way from its lowest hole to its highest, as wide
            // as its lobby door (the holes' pictures reach past the shaft).
            aim::Frame shaft, door = aim::PictureOf(lift->getDoor());
            for (const auto& hole : lift->getHoles())
                shaft.grow(aim::PictureOf(hole));
            if (!door.empty())
                shaft.x0 = door.x0, shaft.x1 = door.x1;
            shafts.push_back(shaft);
        }
        for (const auto& piece : map->mItemsLayer->getSprite()->mChildren) {
            const aim::Frame f = aim::PictureOf(piece);
            for (const aim::Frame& shaft : shafts) {
                // A piece wider than the shaft (a frieze, an arch) runs
                // behind it and shows on its sides, as it should.
                const bool wide = f.x1 - f.x0 > shaft.x1 - shaft.x0;
                const bool within = f.x0 >= shaft.x0 && f.x1 <= shaft.x1;
                EXPECT_TRUE(!f.overlaps(shaft) || within || wide)
                    << "the decor " << f.show() << " peeks out from behind the shaft " << shaft.show();
            }
        }
        world.Close();
    }
}

// The lady who heralds a dog or a skater peeks in at either edge of the top
// floor: a guest's size (no taller than the floor's height), whole on the
// screen at her furthest in, standing on the top floor's corridor (its
// floor under her feet, inside the building, off the lifts' shafts and off
// the VIP suite's sign). She
// peeks in from behind what stands there: the posts, the doors and the
// laundry machine (the second, fourth and fifth hotels have it at an end of
// the top floor) are drawn over her, and her head stays in sight beside them.
namespace {

// The pixels of the box that differ between two screens.
int changedPixels(const goldentest::TImageRGBA& a, const goldentest::TImageRGBA& b, const aim::Frame& box)
{
    int changed = 0;
    for (int y = std::max(box.y0, 0); y < std::min(box.y1, a.height); ++y)
        for (int x = std::max(box.x0, 0); x < std::min(box.x1, a.width); ++x) {
            const size_t i = ((size_t)y * (size_t)a.width + (size_t)x) * 4;
            for (int c = 0; c < 3; ++c)
                if (std::abs((int)a.pixels[i + c] - (int)b.pixels[i + c]) > 8) {
                    ++changed;
                    break;
                }
        }
    return changed;
}

} // namespace

TEST(AutoplayPeekingLady, StandsWholeOnTheTopFloorAtAGuestsSizeBehindWhatStandsThere)
{
    autoplay::LevelWorld world;
    const bool drawn = ZI50::rendertest::Ready();
    for (int venue = 1; venue <= autoplay::kLastVenue; ++venue) {
        SCOPED_TRACE("hotel " + std::to_string(venue));
        const std::shared_ptr<KStage> stage = world.Story(venue == 1 ? 8 : venue * 10, 1);
        ASSERT_TRUE(stage && stage->getMisteriousLady());
        const auto lady = stage->getMisteriousLady();
        const goldentest::TImageRGBA without = drawn ? screen() : goldentest::TImageRGBA();
        lady->playLeft();
        lady->playRight();
        // Drawn as the game draws, so that her peek plays to its furthest in.
        for (int ms = 0; ms < 1000; ms += 16) {
            world.Step();
            if (drawn && ms % 96 == 0)
                screen();
        }
        const goldentest::TImageRGBA with = drawn ? screen() : goldentest::TImageRGBA();
        const float floorHeight = (float)kScaled(120);
        const float topFloorFeet = stage->getMap()->calculatePosition(3, 20).y + (float)kScaled(100);
        for (const auto& figure : {lady->getPeekLeft(), lady->getPeekRight()}) {
            ASSERT_TRUE(figure && figure->IsVisible());
            const ZI50::TRect r = figure->GetScreenRect(0);
            const aim::Frame ink = aim::InkOf(figure);
            EXPECT_GE(ink.x0, 0) << ink.show();
            EXPECT_LE(ink.x1, SCREEN_WIDTH) << ink.show();
            EXPECT_GE(r.top, 0);
            EXPECT_LE(r.bottom - r.top, floorHeight) << "taller than a floor";
            // The floor under her middle (the manor's ends slope).
            const float x0 = stage->getMap()->calculatePosition(3, 0).x;
            const int under = std::max(0, (int)std::lround(((r.left + r.right) / 2.0f - x0) / KMap::TOPOLOGY_SIZE_COLUMN));
            const float feet = topFloorFeet + stage->getMap()->calculatePosition(3, under).y -
                               stage->getMap()->calculatePosition(3, 20).y;
            EXPECT_LE(std::abs((float)r.bottom - feet), (float)kScaled(12))
                << "her feet at " << r.bottom << ", the top floor's under her at " << feet;
            const aim::Frame her = aim::PictureOf(figure);
            // Not over a lift's shaft, not on the VIP suite's sign, not out
            // of the building.
            for (const auto& lift : stage->getMap()->getElevators()) {
                const ZI50::TRect o = lift->getShaftOpening(false);
                const aim::Frame shaft{o.left, o.top, o.right, o.bottom};
                EXPECT_FALSE(ink.overlaps(shaft)) << "the lady " << ink.show() << " stands over a shaft " << shaft.show();
            }
            if (const auto vip = stage->getMap()->mVipRoomLayer)
                if (vip->getSprite())
                    for (const auto& piece : vip->getSprite()->mChildren)
                        EXPECT_FALSE(ink.overlaps(aim::PictureOf(piece)))
                            << "the lady " << ink.show() << " stands on the VIP suite's sign "
                            << aim::PictureOf(piece).show();
            const KMap& map = *stage->getMap();
            // The top floor's columns, or a room standing further out.
            float inside0 = map.calculatePosition(3, map.getFirstColumn(3)).x;
            float inside1 = map.calculatePosition(3, map.getLastColumn(3)).x + KMap::TOPOLOGY_SIZE_COLUMN;
            for (const auto& room : map.getListRooms(3)) {
                const aim::Frame door = aim::DoorPicture(*room);
                if (!door.empty())
                    inside0 = std::min(inside0, (float)door.x0), inside1 = std::max(inside1, (float)door.x1);
            }
            EXPECT_TRUE(ink.x0 >= inside0 - 1 && ink.x1 <= inside1 + 1)
                << "the lady " << ink.show() << " stands outside the building (" << inside0 << " to " << inside1 << ")";
            const bool behind = readable::PostsDrawnOver(*stage, lady);
            for (const auto& post : posts(*stage)) {
                const aim::Frame picture = aim::PostPicture(*post);
                EXPECT_FALSE(!behind && !picture.empty() && her.overlaps(picture))
                    << "the lady " << her.show() << " over " << typeid(*post).name() << " " << picture.show();
            }
            if (!drawn)
                continue;
            // Her head (the middle third of her figure at her furthest in)
            // shows; where a door or the laundry machine stands over her
            // body, the picture there is the board's own.
            const int third = (ink.x1 - ink.x0) / 3;
            const aim::Frame head{ink.x0 + third, ink.y0 + (ink.y1 - ink.y0) / 8, ink.x1 - third,
                                  ink.y0 + (ink.y1 - ink.y0) * 3 / 8};
            EXPECT_GT(changedPixels(without, with, head), (head.x1 - head.x0) * (head.y1 - head.y0) / 4)
                << "her head " << head.show() << " is hidden";
            for (const auto& room : stage->getMap()->getListRooms(3)) {
                // The columns the picture paints (a door's frame has clear
                // margins, where she shows as she should).
                aim::Frame door = aim::DoorPicture(*room);
                if (!door.empty()) {
                    const aim::Frame painted = aim::InkOf(room->getRoomState() == KRoom::kStateLaundry
                                                              ? room->getLaundryMachine()
                                                              : room->getDoor());
                    door.x0 = painted.x0, door.x1 = painted.x1;
                }
                const aim::Frame under{std::max(door.x0, ink.x0), std::max(door.y0, ink.y0),
                                       std::min(door.x1, ink.x1), std::min(door.y1, ink.y1)};
                if (under.empty())
                    continue;
                const int area = (under.x1 - under.x0) * (under.y1 - under.y0);
                EXPECT_LE(changedPixels(without, with, under), area / 10)
                    << "the lady " << ink.show() << " drawn over room " << room->getNumber() << "'s "
                    << door.show();
            }
        }
    }
}
