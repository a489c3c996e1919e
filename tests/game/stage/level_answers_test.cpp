// The first hotel's bundled levels read through the real loader: whatever a
// guest group can ask for, or a special character can cause, the level
// places a post that answers it (a dish that is on the buffet, the closet for
// towels and pillows, the recreation area asked for, the mop for spills, the
// dog-food bag for a dog, the switch for each disaster). Wake-up calls, photos
// and clean-ups are answered at the group's own room and need no post; a
// level file places no wake-up phone, which only the shop's upgrade brings
// (the level's scene takes a file's phone away, its intro preview would not).
#include "level_world.h"
#include "levelbundle.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/stage/loadlevel.h"
#include "tarrowin/stage/stageendless.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

using namespace stagetest;

namespace {

const std::string kLevels = std::string(VANTREL_SOURCE_DIR) + "/data/bundle/assets/levels/";

using levelbundle::Slurp;

bool Logged(const CallLog& log, const std::string& prefix)
{
    return std::any_of(log.begin(), log.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
}

// The dishes the buffet lays, from its "buffet F,C d1 d2 d3" call.
std::set<int> BuffetDishes(const CallLog& log)
{
    std::set<int> dishes;
    for (const std::string& call : log) {
        if (call.rfind("buffet ", 0) != 0)
            continue;
        std::istringstream in(call.substr(7));
        std::string place;
        int dish;
        in >> place;
        for (int i = 0; i < 3 && in >> dish; ++i)
            if (dish >= 0 && dish <= 2)
                dishes.insert(dish);
    }
    return dishes;
}

// What in the level answers a request item: "" when the group's own room
// does (the heroine answers there), else the logged call of the post.
std::string Answer(const requestItem& item, bool firstOfRequest)
{
    static const char* const kAreas[] = {"", "area spa", "area pool", "area gym", "area lounge"};
    switch (item.kind) {
    case ITEM_FOOD: return "buffet";
    case ITEM_TOWEL:
    case ITEM_PILLOW: return "closet";
    case ITEM_MOP: return "mop";
    case ITEM_RECREATION:
        // The first item names the area, the second its stay.
        return firstOfRequest && item.value >= 1 && item.value <= 4 ? kAreas[item.value] : "";
    default: return "";  // wake-up, photo, sleep, dishes out: at the room
    }
}

// Every request of the groups is answered by something the level placed.
void ExpectAnswered(const RequestList& requests, const CallLog& log, const std::string& who)
{
    const std::set<int> dishes = BuffetDishes(log);
    for (const auto& req : requests) {
        bool first = true;
        for (const auto& item : req->items) {
            const std::string post = Answer(*item, first);
            EXPECT_TRUE(post.empty() || Logged(log, post)) << who << " asks for item " << item->kind
                                                           << " and nothing answers it (" << post << ")";
            // Dish -1 ("food,0") takes any dish the heroine brings.
            if (item->kind == ITEM_FOOD) {
                EXPECT_TRUE(item->value == -1 ? !dishes.empty() : dishes.count(item->value) > 0)
                    << who << " asks for dish " << item->value + 1 << " that the buffet does not lay";
            }
            first = false;
        }
    }
}

// The special characters' troubles have their posts too.
void ExpectTroublesAnswered(const CallLog& log)
{
    const struct {
        const char* cause;
        const char* post;
    } kTroubles[] = {{"dog ", "dogbag "},
                     {"jar ", "mop "},
                     {"skater ", "mop "},
                     {"drimsa 0 ", "switch.blackout "},
                     {"drimsa 1 ", "switch.firealarm "}};
    for (const auto& t : kTroubles) {
        if (Logged(log, t.cause)) {
            EXPECT_TRUE(Logged(log, t.post)) << "\"" << t.cause << "\" but no \"" << t.post << "\"";
        }
    }
}

} // namespace

TEST(FirstHotelLevels, EveryRequestOfAStoryLevelHasWhatAnswersIt)
{
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::string name = "level" + std::to_string(level) + ".csv";
        const std::string text = Slurp(kLevels + name);
        ASSERT_FALSE(text.empty()) << kLevels + name;
        LevelWorld world;
        world.Add("levels/" + name, text);
        auto stage = world.Stage(1, level);
        stage->loadLevelFile(true);
        const CallLog& log = *stage->log;

        ASSERT_FALSE(stage->mCustomerGroups.empty());
        int group = 0;
        for (const auto& g : stage->mCustomerGroups)
            ExpectAnswered(g->getRequests(), log, "group " + std::to_string(++group));
        ExpectTroublesAnswered(log);
        EXPECT_FALSE(Logged(log, "phone ")) << "the level's scene would take the phone away again";
    }
}

TEST(FirstHotelLevels, EveryGuestKindOfTheEndlessShiftHasWhatAnswersIt)
{
    LevelWorld world;
    world.Add("levels/levelendlessshift1.csv", Slurp(kLevels + "levelendlessshift1.csv"));
    world.flow.Lua("vSelected = 1");
    auto stage = std::make_shared<RecordingEndless>();
    stage->loadMap(true);
    stage->loadLevelFile(true);
    ASSERT_FALSE(stage->getShifts().empty());

    std::shared_ptr<KLoadLevel> loader = stage->getLoadLevel();
    int kinds = 0;
    for (int kind = CUSTOMER_YOUNGLADIES; kind < CUSTOMER_NONE; ++kind) {
        auto data = loader->getCustomerData((customersGroup_t)kind);
        if (!data)
            continue;
        ++kinds;
        ExpectAnswered(data->requests, *stage->log, "guest kind " + std::to_string(kind));
    }
    EXPECT_GT(kinds, 0);
    ExpectTroublesAnswered(*stage->log);
    EXPECT_FALSE(Logged(*stage->log, "phone "));
}
