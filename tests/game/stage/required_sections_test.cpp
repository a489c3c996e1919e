// The sections a level cannot be played without, for a level of every
// hotel: each hotel's second level read through the stage's level loader
// whole (played), and without its rooms, its laundry, its elevators, its
// buffet, its closet or its mop. A level missing one its guests need is
// refused (it can neither end nor be won, and the player goes back to the
// map with the damaged-data notice) with a line naming the file and the
// section; a post no guest of the level asks for may be missing.
#include "cv/dbg.h"
#include "level_world.h"
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace stagetest;

namespace {

std::vector<std::string> gLines;

void Listen(const ZI50::str& line, void*)
{
    gLines.push_back(line.std_str());
}

std::string Refusal()
{
    for (const std::string& line : gLines)
        if (line.find("cannot be played") != std::string::npos)
            return line;
    return "";
}

std::string BundleLevel(int level)
{
    std::ifstream in(std::string(VANTREL_SOURCE_DIR) + "/data/bundle/assets/levels/level" + std::to_string(level) +
                     ".csv");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The level without the section: its row, its data rows and its end row.
std::string Without(const std::string& level, const std::string& section)
{
    std::smatch m;
    const std::regex rows("(^|\n)" + section + "[,\r]*\n(.*\n)*?-[-,\r]*\n");
    return std::regex_search(level, m, rows) ? level.substr(0, m.position(0) + m.length(1)) +
                                                   level.substr(m.position(0) + m.length(0))
                                             : std::string();
}

// The level without its laundry's row (the rooms row ending in "yes").
std::string WithoutLaundry(const std::string& level)
{
    std::smatch m;
    const std::regex row("\n,[A-Z]+,[0-9]+,[0-9]+,[A-Z]+,yes[,\r]*\n");
    return std::regex_search(level, m, row) ? level.substr(0, m.position(0) + 1) +
                                                  level.substr(m.position(0) + m.length(0))
                                            : std::string();
}

bool Asks(const std::string& level, const char* word)
{
    return level.find(std::string(",") + word + ",") != std::string::npos;
}

TEST(RequiredSections, EachHotelsLevelWithoutASectionItNeedsIsRefusedNamingFileAndSection)
{
    LevelWorld world;
    int number = 600;
    for (int venue = 1; venue <= 5; ++venue) {
        const int level = 10 * (venue - 1) + 2;
        const std::string whole = BundleLevel(level);
        ASSERT_FALSE(whole.empty()) << "level " << level;
        struct Case {
            const char* what;
            std::string text;
            bool refused;
            const char* why;  // in the refusal line
        } cases[] = {
            {"whole", whole, false, ""},
            {"no rooms", Without(whole, "Rooms"), true, "it has no guest room (\"Rooms\")"},
            {"no laundry", WithoutLaundry(whole), true, "it has no laundry room"},
            {"no elevators", Without(whole, "Elevators"), true, "it has no elevator (\"Elevators\") up to its rooms"},
            {"no buffet", Without(whole, "BuffetTable"), Asks(whole, "food"), "no \"BuffetTable\""},
            {"no closet", Without(whole, "Closet"), Asks(whole, "towel") || Asks(whole, "pillow"), "no \"Closet\""},
            {"no mop", Without(whole, "Mop"), Asks(whole, "waterdrop"), "no \"Mop\""},
        };
        for (const Case& c : cases) {
            const std::string name = "level " + std::to_string(level) + ", " + c.what;
            ASSERT_FALSE(c.text.empty()) << name << ": the section is in the file";
            // A file of its own: the level-file cache knows a level by number.
            const std::string path = "levels/level" + std::to_string(++number) + ".csv";
            world.Add(path, c.text);
            gLines.clear();
            ZI50::cvSetDbgListener(&Listen, nullptr);
            auto stage = world.Stage(venue, number);
            stage->loadLevelFile(true);
            ZI50::cvSetDbgListener(nullptr, nullptr);
            EXPECT_EQ(stage->isRefused(), c.refused) << name << "\n" << Refusal();
            if (!c.refused)
                continue;
            const std::string line = Refusal();
            EXPECT_NE(line.find("(" + path + ") cannot be played"), std::string::npos) << name << ": " << line;
            EXPECT_NE(line.find(c.why), std::string::npos) << name << ": " << line;
        }
    }
}

} // namespace
