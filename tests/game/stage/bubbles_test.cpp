// Request bubbles as the level files give them: every bundled level, read
// through the real loader, gives its groups only requests that show what
// they ask; a row asking for a dish that has no icon, or using an unknown
// word, is refused with a debug line naming the file and the row.
#include "level_world.h"
#include "cv/dbg.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/stage/loadlevel.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace stagetest;

namespace {

std::string gBubbleLines;

// Collects the loader's refusals while alive.
struct RefusalLog {
    RefusalLog()
    {
        gBubbleLines.clear();
        ZI50::cvSetDbgListener(
            [](const ZI50::str& line, void*) {
                if (line.find("empty bubble") >= 0)
                    gBubbleLines += line.std_str() + "\n";
            },
            nullptr);
    }
    ~RefusalLog() { ZI50::cvSetDbgListener(nullptr, nullptr); }
};

// Empty when every request shows an icon or needs none; else what is wrong.
std::string EmptyBubbles(const RequestList& requests)
{
    std::string out;
    for (const auto& r : requests) {
        if (r->items.empty())
            out += "a request without items; ";
        for (const auto& item : r->items)
            if (item->kind == ITEM_FOOD && (item->value < 0 || item->value > 3))
                out += "dish code " + std::to_string(item->value) + "; ";
    }
    return out;
}

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(RequestBubbles, NoBundledLevelAsksForSomethingWithoutAnIcon)
{
    const std::filesystem::path levels = std::filesystem::path(VANTREL_SOURCE_DIR) / "data/bundle/assets/levels";
    int files = 0;
    for (int level = 1; level <= 50; ++level) {
        const std::string name = "level" + std::to_string(level) + ".csv";
        if (!std::filesystem::exists(levels / name))
            continue;
        ++files;
        RefusalLog refusals;
        LevelWorld world;
        world.Add("levels/" + name, ReadText(levels / name));
        auto stage = world.Stage((level - 1) / 10 + 1, level);
        KLoadLevel loader;
        ASSERT_TRUE(loader.Load(level, stage, ZI50::str(), true)) << name;
        EXPECT_FALSE(stage->mCustomerGroups.empty()) << name;
        for (const auto& group : stage->mCustomerGroups)
            EXPECT_EQ(EmptyBubbles(group->getRequests()), "") << name;
        EXPECT_EQ(gBubbleLines, "") << name;
    }
    EXPECT_GE(files, 10);
}

// A row is kept with its good requests; each bad one is refused and named.
TEST(RequestBubbles, ARequestWithoutAnIconIsRefusedAtLoad)
{
    struct Case {
        const char* row;
        const char* requests;
        const char* refusal;  // "" when nothing is refused
    } cases[] = {
        {",0,30,TOURIST,BLUE,1,1,,,5,food,0,6,towel,", "6000:11=0",
         "Warning: level file levels/level3.csv, line 3: a request for a dish outside 1 to 4"},
        {",0,30,TOURIST,BLUE,1,1,,,5,food,\"2,5\"", "",
         "Warning: level file levels/level3.csv, line 3: a request for a dish outside 1 to 4"},
        {",0,30,TOURIST,BLUE,1,1,,,5,fruit,0", "",
         "Warning: level file levels/level3.csv, line 3: a request for an unknown word"},
        {",0,30,TOURIST,BLUE,1,1,,,5,food,\"1,4\",7,pillow,", "5000:0=0,0=3;7000:12=0", ""},
    };
    for (const Case& c : cases) {
        RefusalLog refusals;
        LevelWorld world;
        world.Add("levels/level3.csv", std::string("Version,2\nCustomers Group\n") + c.row + "\n-\n");
        auto stage = world.Stage(1, 3);
        KLoadLevel loader;
        ASSERT_TRUE(loader.Load(3, stage, ZI50::str(), true));
        ASSERT_EQ(stage->mCustomerGroups.size(), 1u) << c.row;
        EXPECT_EQ(Requests(stage->mCustomerGroups.front()->getRequests()), c.requests) << c.row;
        if (*c.refusal)
            EXPECT_NE(gBubbleLines.find(c.refusal), std::string::npos) << gBubbleLines;
        else
            EXPECT_EQ(gBubbleLines, "") << c.row;
    }
}
