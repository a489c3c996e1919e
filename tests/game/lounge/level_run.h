// Runs of the real program on a level of our own for the lounge, outing and
// night tests: the first hotel's board (rooms on three floors, two
// elevators) with a lounge on the top floor, the newspaper rack and the
// wake-up phone, and the guest rows a test gives. Touches are written as
// taps and drags in frames of 33 ms; a run returns the program's log and
// its last frame.
// Depends on gamerun.h, levelbundle.h, lobbytaps.h, golden.h, files_fixture.h.
#pragma once
#include "files_fixture.h"
#include "gamerun.h"
#include "golden.h"
#include "levelbundle.h"
#include "lobbytaps.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace loungerun {

// Guest rows: spawn second, seconds per heart, kind, colour, guests,
// check-out delay, hearts, floor, then requests (delay in seconds, word,
// value).
// Recreation rows: name, floor, column (or "right", "left").
inline std::string Level(const std::string& guestRows, const std::string& areaRows = std::string())
{
    return std::string(levelbundle::kSecondBoard) +
           "NewspPost\n,2,68\n-\nWakeUpPhone\n,0,30\n-\n"
           "RecreationAreas\n,lounge,3,24\n" +
           areaRows + "-\n" +
           "Goal,100\n-\nExpert,2200\n-\nMusic\n,tw_venue1_1\n-\n"
           "Customers Group\n" +
           guestRows + "-\n";
}

// Screen points of the board: the first place of the lobby queue, the rooms
// 101 and 102 (their doors), the bags of their luggage on the lobby floor,
// the newspaper rack and the lounge's sofa on the top floor.
inline const lobbytaps::TPoint kLobby = lobbytaps::Queue(1);
inline const int kLobbyX = kLobby.x, kLobbyY = kLobby.y;
const int kRoom101X = 365, kRoom102X = 540, kRoomY = 400;
const int kDoor101X = 330, kDoor102X = 540, kDoorY = 340;
inline const int kBag101X = lobbytaps::Luggage(1, 0).x, kBag102X = lobbytaps::Luggage(1, 1).x,
                 kBagY = lobbytaps::Luggage(1, 0).y;
const int kRackX = 88, kRackY = 95;
const int kSofaX = 400, kSofaY = 80;

class Touches
{
public:
    Touches& tap(int frame, int x, int y)
    {
        out << frame << ",began," << x << "," << y << "\n" << frame + 1 << ",ended," << x << "," << y << "\n";
        return *this;
    }
    // A press at (x0, y0) moved in 15 steps to (x1, y1) and let go.
    Touches& drag(int frame, int x0, int y0, int x1, int y1)
    {
        out << frame << ",began," << x0 << "," << y0 << "\n";
        for (int i = 1; i <= 15; ++i)
            out << frame + i << ",moved," << x0 + (x1 - x0) * i / 15 << "," << y0 + (y1 - y0) * i / 15 << "\n";
        out << frame + 17 << ",ended," << x1 << "," << y1 << "\n";
        return *this;
    }
    // The group first in the lobby queue goes to room 101 (or 102); or the
    // group at another place of the line, where it stands (the line holds
    // still a moment after a drop).
    Touches& toRoom(int frame, int roomX, int place = 0)
    {
        const lobbytaps::TPoint from = lobbytaps::Queue(1, place);
        return drag(frame, from.x, from.y, roomX, kRoomY);
    }
    std::string text() const { return out.str(); }

private:
    std::ostringstream out;
};


using TRunResult = gamerun::TShot;

class LevelRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = filestest::MakeTempDir("loungerun");
        bundle = levelbundle::Make(dir, 1, 2);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    TRunResult Play(const std::string& level, const Touches& touches, int frames, const std::string& name)
    {
        std::ofstream(bundle + "/assets/levels/level2.csv", std::ios::binary) << level;
        const std::string csv = dir + "/" + name + ".csv";
        std::ofstream(csv) << touches.text();
        gamerun::TRunSpec spec;
        spec.bundle = bundle;
        spec.home = dir + "/home_" + name;
        spec.timeoutSeconds = 240;
        spec.options = {"--frames=" + std::to_string(frames), "--frame-ms=33", "--touches=" + csv};
        TRunResult result = gamerun::RunToShot(spec, dir + "/" + name + ".png");
        EXPECT_EQ(("\n" + result.run.log).find("\nERROR: "), std::string::npos) << result.run.log;
        return result;
    }

    std::string dir, bundle;
};

// How often text appears in the log.
inline int Count(const std::string& log, const std::string& text)
{
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
        ++n;
    return n;
}

// Whether the lines holding first, then second, appear in that order.
inline bool Before(const std::string& log, const std::string& first, const std::string& second)
{
    const size_t a = log.find(first);
    return a != std::string::npos && log.find(second, a + first.size()) != std::string::npos;
}

// Pixels of a colour (within 40 a channel) inside a rectangle of the frame.
inline int Pixels(const goldentest::TImageRGBA& image, int x0, int y0, int x1, int y1, int r, int g, int b)
{
    return goldentest::CountColour(image, r, g, b, x0, y0, x1, y1, 40);
}

} // namespace loungerun
