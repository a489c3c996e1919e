// The troublemaker at her switches, in every level whose file schedules her
// disasters, played by the quick player (groups at their doors, bubbles,
// hearts and clocks up as play brings them): from the moment each switch she
// pulls goes on until she walks out, the body she draws stands off every
// post's picture (her switch and its staff face included), room's sign, the
// laundry's machine, bubble and wake-up clock, off every lift's shaft and on
// the screen. (The rooms' number plates she keeps clear of where her floor
// leaves a place clear of them; on a floor with a group at every door there
// may be none.) The disasters come at the times of the level's rows.
#include "autoplay_world.h"
#include "autoplayer.h"
#include "playeraim.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/dog.h"
#include "tarrowin/characters/drimsa.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/posts/switchpost.h"
#include "tarrowin/rooms/room.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/screenscale.h"
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace troublemaker {

const int kTroubleStepsPerSecond = 62;

struct DisasterLevel {
    int level;
    int disasters;   // the rows of her section
    int lastSecond;  // when the last one is due
};

// The levels whose files schedule her disasters ("Drimsa" section rows of
// BLACKOUT or FIREALARM).
std::vector<DisasterLevel> levelsWithHer()
{
    std::vector<DisasterLevel> out;
    for (const int level : autoplay::BundleLevels()) {
        std::ifstream file(std::string(VANTREL_SOURCE_DIR) + "/data/bundle/assets/levels/level" +
                           std::to_string(level) + ".csv");
        DisasterLevel d{level, 0, 0};
        bool inSection = false;
        for (std::string line; std::getline(file, line);) {
            if (line.rfind("Drimsa", 0) == 0)
                inSection = true;
            else if (inSection && line.rfind("-", 0) == 0)
                inSection = false;
            else if (inSection && (line.rfind(",BLACKOUT,", 0) == 0 || line.rfind(",FIREALARM,", 0) == 0)) {
                std::istringstream cells(line.substr(line.find(',', 1) + 1));
                int seconds = 0;
                cells >> seconds;
                ++d.disasters;
                d.lastSecond = std::max(d.lastSecond, seconds);
            }
        }
        if (d.disasters > 0)
            out.push_back(d);
    }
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

// What a player taps or reads on the board now.
std::vector<Shown> readable(const KStage& stage)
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
    for (const auto& lift : stage.getMap()->getElevators())
        out.push_back({"the shaft of the lift at column " + std::to_string(lift->getColumn()),
                       frameOf(lift->getShaftOpening(false))});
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

} // namespace troublemaker

using namespace troublemaker;

class AutoplayTroublemakerPlace : public ::testing::TestWithParam<DisasterLevel>
{
};

TEST_P(AutoplayTroublemakerPlace, AtHerSwitchSheHidesNothingAPlayerReads)
{
    const DisasterLevel& c = GetParam();
    autoplay::LevelWorld world;
    const std::shared_ptr<KStage> stage = world.Story(c.level, 1);
    ASSERT_TRUE(stage);
    autoplay::Autoplayer player(world, autoplay::QuickPlayer());
    const std::shared_ptr<KDrimsa> her = stage->mDrimsa;
    ASSERT_TRUE(her);
    std::map<std::string, std::string> faults;
    std::set<const void*> started, watched;
    const int end = (c.lastSecond + 40) * kTroubleStepsPerSecond;
    for (int i = 0; i < end && world.outcome() == autoplay::Outcome::kRunning &&
                    (started.size() < (size_t)c.disasters || her->getCurrentDisaster());
         ++i) {
        player.Step();
        const std::shared_ptr<KDrimsa::tDisaster> d = her->getCurrentDisaster();
        if (!d)
            continue;
        started.insert(d.get());
        // From the switch going on until she walks out.
        if (her->isGoingToSwitch() || her->getDirection() != KCharacter::kDirIdle)
            continue;
        watched.insert(d.get());
        const aim::Frame body = drawnBody(*her);
        ASSERT_FALSE(body.empty()) << "she is drawn";
        const std::string at = "at the switch of floor " + std::to_string(d->floor) + " (" +
                               std::to_string(world.elapsed() / 1000) + " s) her body " + body.show();
        if (body.x0 < 0 || body.x1 > SCREEN_WIDTH)
            faults.emplace("the screen", at + " leaves the screen");
        for (const Shown& s : readable(*stage))
            if (s.frame.overlaps(body))
                faults.emplace(s.what, at + " hides " + s.what + " " + s.frame.show());
    }
    EXPECT_EQ(started.size(), (size_t)c.disasters) << "each of her rows started a disaster";
    EXPECT_EQ(watched.size(), started.size()) << "she was watched at each switch";
    for (const auto& f : faults)
        ADD_FAILURE() << f.second;
}

INSTANTIATE_TEST_SUITE_P(Levels, AutoplayTroublemakerPlace, ::testing::ValuesIn(levelsWithHer()),
                         [](const ::testing::TestParamInfo<DisasterLevel>& info) {
                             return "level" + std::to_string(info.param.level);
                         });
