// The figures drawn aside of their place on the board, in every level whose
// file schedules them, played by the quick player (groups at their doors,
// bubbles, hearts and clocks up as play brings them).
// The troublemaker: at every step she stands (at her switch until she walks
// out, and where her walk ends), the body she draws stands off every post's
// picture (her switch and its staff face included), every door's leaves,
// frame, number plate and the sack or tray at it, room's sign, the laundry's
// machine, bubble and wake-up clock, off every lift's shaft, inside the
// building and on the screen, or wholly past the screen's edge where she
// comes in and leaves. (The rooms' numbers she keeps clear of where her
// floor leaves a place clear of them; on a floor with a group at every door
// there may be none.) The disasters come at the times of the level's rows.
// The peeking lady, heralding each dog and skater of the level's rows: at
// every step she is shown, her picture stands off every post's picture (the
// board draws her under its doors, and her head beside them).
#include "autoplay_world.h"
#include "autoplayer.h"
#include "playeraim.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/dog.h"
#include "tarrowin/characters/drimsa.h"
#include "tarrowin/characters/misteriouslady.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/posts/switchpost.h"
#include "tarrowin/rooms/room.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/screenscale.h"
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace troublemaker {

const int kTroubleStepsPerSecond = 62;

enum class Figure { kTroublemaker, kLady };

struct DisasterLevel {
    Figure figure;
    int level;
    int disasters;   // the rows that bring her: her disasters, or the dogs and skaters she heralds
    int lastSecond;  // when the last one is due
};

// The cells of a level file's row after its leading comma.
std::vector<std::string> cellsOf(const std::string& line)
{
    std::vector<std::string> out;
    std::istringstream cells(line.substr(1));
    for (std::string cell; std::getline(cells, cell, ',');)
        out.push_back(cell);
    return out;
}

// The levels whose files schedule her: the troublemaker's disasters
// ("Drimsa" section rows of BLACKOUT or FIREALARM, their second cell the
// time), the lady's heralds (rows of the "Dog" and "SkateKid" sections, their
// fifth cell the time).
std::vector<DisasterLevel> levelsWithHer(Figure figure)
{
    std::vector<DisasterLevel> out;
    for (const int level : autoplay::BundleLevels()) {
        std::ifstream file(std::string(VANTREL_SOURCE_DIR) + "/data/bundle/assets/levels/level" +
                           std::to_string(level) + ".csv");
        DisasterLevel d{figure, level, 0, 0};
        std::string section;
        for (std::string line; std::getline(file, line);) {
            if (line.rfind("-", 0) == 0 || (!line.empty() && line[0] != ',' && line[0] != '*'))
                section = line;
            else if (line.rfind(",", 0) != 0 || line.rfind(",kind,", 0) == 0)
                continue;
            const std::vector<std::string> cells = cellsOf(line);
            const bool hers = figure == Figure::kTroublemaker ? section == "Drimsa" && cells.size() > 1
                                                              : (section == "Dog" || section == "SkateKid") &&
                                                                    cells.size() > 4;
            if (!hers)
                continue;
            ++d.disasters;
            d.lastSecond = std::max(d.lastSecond, std::atoi(cells[figure == Figure::kTroublemaker ? 1 : 4].c_str()));
        }
        if (d.disasters > 0)
            out.push_back(d);
    }
    return out;
}

std::vector<DisasterLevel> casesOfBoth()
{
    std::vector<DisasterLevel> out = levelsWithHer(Figure::kTroublemaker);
    const std::vector<DisasterLevel> lady = levelsWithHer(Figure::kLady);
    out.insert(out.end(), lady.begin(), lady.end());
    return out;
}

struct Shown {
    std::string what;
    aim::Frame frame;
};

aim::Frame frameOf(const ZI50::TRect& r)
{
    aim::Frame f;
    f.x0 = r.left, f.y0 = r.top, f.x1 = r.right, f.y1 = r.bottom;
    return f;
}

// What a player taps or reads on the board now; with doors, each door's
// leaves and frame, its number plate and the sack or tray at it, as drawn.
std::vector<Shown> readable(const KStage& stage, bool doors)
{
    std::vector<Shown> out;
    for (const ZI50::TRect& r : stage.postPictures())
        out.push_back({"a post's picture", frameOf(r)});
    for (const auto& list : {stage.mBlackOutSwitches, stage.mFireAlarmSwitches})
        for (const auto& post : list)
            out.push_back({"a switch's staff face", aim::PictureOf(post->getStaffFace())});
    for (const auto& room : stage.getMap()->getRooms()) {
        const std::string number = std::to_string(room->getNumber());
        if (room->getRoomState() == KRoom::kStateLaundry)
            out.push_back({"the laundry's machine", aim::DoorPicture(*room)});
        else if (doors) {
            out.push_back({"the door of room " + number, aim::InkBoxOf(room->getDoor())});
            out.push_back({"the door frame of room " + number, aim::InkBoxOf(room->getDoorBase())});
            out.push_back({"the number plate of room " + number, aim::InkBoxOf(room->getPlate())});
            out.push_back({"the sack or tray at room " + number, aim::InkBoxOf(room->getItemSprite())});
        }
        out.push_back({"the forbidden sign of room " + number, aim::PictureOf(room->getForbiddenSign())});
        if (room->getSignEntity())
            out.push_back({"the sign of room " + number, aim::PictureOf(room->getSignEntity()->getSprite())});
    }
    for (const auto& group : stage.getCustomerGroups()) {
        const std::string at = group->getRoom() ? " of room " + std::to_string(group->getRoom()->getNumber()) : "";
        out.push_back({"the bubble" + at, aim::BubblePicture(*group)});
        out.push_back({"the wake-up clock" + at, aim::PictureOf(group->getWakeUpClock())});
    }
    for (const auto& dog : stage.mDogs)
        if (dog->isBarking())
            out.push_back({"a dog's bubble", aim::PictureOf(dog->getBubble())});
    return out;
}

// Where a figure stands in the air or beside the hotel: over a lift's shaft
// (whose rows it reaches), or past the ends of its floor as the board draws
// it (its first and last columns, and the doors standing further out).
std::vector<Shown> offTheFloor(const KStage& stage, int floor)
{
    std::vector<Shown> out;
    const std::shared_ptr<KMap> map = stage.getMap();
    for (const auto& lift : map->getElevators())
        out.push_back({"the shaft of the lift at column " + std::to_string(lift->getColumn()),
                       frameOf(lift->getShaftOpening(false))});
    int first = (int)map->calculatePosition(floor, map->getFirstColumn(floor)).x;
    int last = (int)(map->calculatePosition(floor, map->getLastColumn(floor)).x + KMap::TOPOLOGY_SIZE_COLUMN);
    for (const auto& room : map->getListRooms(floor)) {
        const aim::Frame door = aim::DoorPicture(*room);
        if (!door.empty())
            first = std::min(first, door.x0), last = std::max(last, door.x1);
    }
    out.push_back({"the outside left of floor " + std::to_string(floor), aim::Frame{-100000, -100000, first, 100000}});
    out.push_back({"the outside right of floor " + std::to_string(floor), aim::Frame{last, -100000, 100000, 100000}});
    return out;
}

// Her body as she draws it now: its inked pixels, moved as her drawing is.
aim::Frame drawnBody(const KDrimsa& her)
{
    aim::Frame f = aim::InkBoxOf(her.getAnim());
    const int dx = (int)std::lround(her.getDrawShift());
    f.x0 += dx, f.x1 += dx;
    return f;
}

// The floors that leave her no place clear near her switch, and what she
// may hide there (the least she can): a door's leaves, frame, plate or sack,
// and on the Regent's floor 1 a group's bubble out at its door. Nothing else.
struct Allowed {
    Figure figure;
    std::vector<int> levels;
    int floor;
    bool bubbles;
    const char* why;
};
const Allowed kNoClearPlace[] = {
    {Figure::kTroublemaker, {8, 9, 10}, 2, false,
     "the first hotel's upper floors: their doors stand side by side, the gaps between them narrower than she is"},
    {Figure::kTroublemaker, {8, 9, 10}, 3, false, "the same on floor 3"},
    {Figure::kTroublemaker, {16, 19, 20}, 1, false,
     "the lodge's floor 1: she comes from the right, and right of the switch a lift's shaft stands, then door "
     "102 closer to it than she is wide"},
    {Figure::kTroublemaker, {25, 28, 30}, 1, true,
     "the Regent's floor 1: between the switch and door 103 the gap is narrower than she is, and a group out at "
     "its door shows its bubble over it"},
};

bool allowed(Figure figure, int level, int floor, const std::string& what)
{
    const bool door = what.rfind("the door", 0) == 0 || what.rfind("the number plate", 0) == 0 ||
                      what.rfind("the sack", 0) == 0;
    const bool bubble = what.rfind("the bubble", 0) == 0;
    for (const Allowed& a : kNoClearPlace)
        if (a.figure == figure && a.floor == floor &&
            std::find(a.levels.begin(), a.levels.end(), level) != a.levels.end() && (door || (bubble && a.bubbles)))
            return true;
    return false;
}

// What the figure hides of shown, standing on floor: the faults, by what.
void check(const aim::Frame& body, const std::vector<Shown>& shown, Figure figure, int level, int floor,
           const std::string& at, std::map<std::string, std::string>* faults)
{
    // Wholly past the screen's edge she is coming in or leaving.
    if (body.x1 <= 0 || body.x0 >= SCREEN_WIDTH)
        return;
    if (body.x0 < 0 || body.x1 > SCREEN_WIDTH)
        faults->emplace("the screen", at + " leaves the screen");
    for (const Shown& s : shown)
        if (s.frame.overlaps(body) && !allowed(figure, level, floor, s.what))
            faults->emplace(s.what, at + " hides " + s.what + " " + s.frame.show());
}

void troublemakerStands(autoplay::LevelWorld& world, const DisasterLevel& c)
{
    const std::shared_ptr<KStage> stage = world.Story(c.level, 1);
    ASSERT_TRUE(stage);
    autoplay::Autoplayer player(world, autoplay::QuickPlayer());
    const std::shared_ptr<KDrimsa> her = stage->mDrimsa;
    ASSERT_TRUE(her);
    std::map<std::string, std::string> faults;
    std::set<const void*> started, watched;
    // A while after her last walk out, standing where it ended.
    int after = 5 * kTroubleStepsPerSecond;
    const int end = (c.lastSecond + 40) * kTroubleStepsPerSecond;
    for (int i = 0; i < end && world.outcome() == autoplay::Outcome::kRunning && after > 0; ++i) {
        player.Step();
        const std::shared_ptr<KDrimsa::tDisaster> d = her->getCurrentDisaster();
        if (d)
            started.insert(d.get());
        else if (started.size() == (size_t)c.disasters)
            --after;
        // Standing: at the switch from when it goes on until she walks out,
        // and where her walk ended.
        if (started.empty() || (d && her->isGoingToSwitch()) || her->getDirection() != KCharacter::kDirIdle ||
            !her->getSprite()->IsVisible())
            continue;
        if (d)
            watched.insert(d.get());
        const aim::Frame body = drawnBody(*her);
        ASSERT_FALSE(body.empty()) << "she is drawn";
        const int floor = (int)her->getLocationGrid().x;
        const std::string at = std::string(d ? "at the switch" : "where her walk ended") + " on floor " +
                               std::to_string(floor) + " (" + std::to_string(world.elapsed() / 1000) +
                               " s) her body " + body.show();
        std::vector<Shown> shown = readable(*stage, true);
        const std::vector<Shown> off = offTheFloor(*stage, floor);
        shown.insert(shown.end(), off.begin(), off.end());
        check(body, shown, c.figure, c.level, floor, at, &faults);
    }
    EXPECT_EQ(started.size(), (size_t)c.disasters) << "each of her rows started a disaster";
    EXPECT_EQ(watched.size(), started.size()) << "she was watched at each switch";
    for (const auto& f : faults)
        ADD_FAILURE() << f.second;
}

void ladyStands(autoplay::LevelWorld& world, const DisasterLevel& c)
{
    const std::shared_ptr<KStage> stage = world.Story(c.level, 1);
    ASSERT_TRUE(stage);
    autoplay::Autoplayer player(world, autoplay::QuickPlayer());
    const std::shared_ptr<KMisteriousLady> her = stage->getMisteriousLady();
    ASSERT_TRUE(her);
    std::map<std::string, std::string> faults;
    int peeks = 0;
    bool shownBefore[2] = {false, false};
    const int end = (c.lastSecond + 20) * kTroubleStepsPerSecond;
    for (int i = 0; i < end && world.outcome() == autoplay::Outcome::kRunning; ++i) {
        player.Step();
        int side = 0;
        for (const auto& figure : {her->getPeekLeft(), her->getPeekRight()}) {
            // Her frames draw her in any part of her picture as she comes
            // in, leans and withdraws (AutoplayPeekingLady watches her
            // furthest in, drawn: on the floor, off the shafts, her head in
            // sight).
            const aim::Frame body = aim::PictureOf(figure);
            const bool shown = !body.empty();
            peeks += shown && !shownBefore[side];
            shownBefore[side++] = shown;
            if (!shown)
                continue;
            const std::string at = std::string(side == 1 ? "peeking in from the left" : "peeking in from the right") +
                                   " (" + std::to_string(world.elapsed() / 1000) + " s) her picture " + body.show();
            // The board draws her under its rooms: what they show (the
            // doors, their signs, the groups' bubbles and clocks) stands
            // over her.
            for (const Shown& s : readable(*stage, false))
                if ((s.what == "a post's picture" || s.what == "a switch's staff face") && s.frame.overlaps(body))
                    faults.emplace(s.what, at + " hides " + s.what + " " + s.frame.show());
        }
    }
    EXPECT_GE(peeks, c.disasters) << "she heralded each dog and skater";
    for (const auto& f : faults)
        ADD_FAILURE() << f.second;
}

} // namespace troublemaker

using namespace troublemaker;

class AutoplayTroublemakerPlace : public ::testing::TestWithParam<DisasterLevel>
{
};

TEST_P(AutoplayTroublemakerPlace, WhereSheStandsSheHidesNothingAPlayerReads)
{
    autoplay::LevelWorld world;
    if (GetParam().figure == Figure::kTroublemaker)
        troublemakerStands(world, GetParam());
    else
        ladyStands(world, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Levels, AutoplayTroublemakerPlace, ::testing::ValuesIn(casesOfBoth()),
                         [](const ::testing::TestParamInfo<DisasterLevel>& info) {
                             return (info.param.figure == Figure::kLady ? "lady" : "level") +
                                    std::to_string(info.param.level);
                         });
