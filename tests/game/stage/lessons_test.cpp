// Every kind of event and request the story brings is taught before a player
// meets it: each bundled level read through the real loader, in play order,
// names the kinds it brings for the first time (a guest's request, a guest
// kind that behaves apart, a character or disaster on the board); each new
// kind must be named in the intro a player reads before that level or an
// earlier one, and after the first level (the lesson, which teaches its own)
// no level brings more than one new kind.
#include "level_world.h"
#include "levelbundle.h"
#include "cv/stringtable.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/stage/loadlevel.h"
#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace stagetest;

namespace {

const std::string kLessonAssets = std::string(VANTREL_SOURCE_DIR) + "/data/bundle/assets/";

// Each kind and the words of which one, in an intro, names it for the player.
const std::map<std::string, std::vector<std::string>>& Words()
{
    static const std::map<std::string, std::vector<std::string>> words = {
        {"meals", {"meal"}},
        {"towels", {"towel"}},
        {"pillows", {"pillow"}},
        {"wake-up calls", {"wake-up call"}},
        {"spa and gym", {"spa", "gym"}},
        {"pool", {"pool"}},
        {"dirty dishes", {"dirty dishes"}},
        {"mop in a room", {"ask for the mop"}},
        {"naps", {"nap"}},
        {"photos", {"photo"}},
        {"haunting", {"haunt"}},
        {"noisy guests", {"noisy"}},
        {"sleepwalker", {"sleepwalk"}},
        {"ghost", {"ghost"}},
        {"dog lover", {"dog lover"}},
        {"clown", {"clown"}},
        {"fashion lover", {"fashion lover"}},
        {"celebrity", {"celebrit"}},
        {"hotel dog", {"dog"}},
        {"skater and vases", {"vase"}},
        {"blackout", {"lights go out", "goes dark", "go dark"}},
        {"fire alarm", {"fire alarm"}},
    };
    return words;
}

std::string RequestKind(const requestItem& item, bool first)
{
    switch (item.kind) {
    case ITEM_FOOD: return "meals";
    case ITEM_TOWEL: return "towels";
    case ITEM_PILLOW: return "pillows";
    case ITEM_WAKEUP: return "wake-up calls";
    case ITEM_RECREATION:
        // The first item names the area (2: the pool), the second its stay.
        return !first ? "" : item.value == 2 ? "pool" : "spa and gym";
    case ITEM_DISHOUT: return "dirty dishes";
    case ITEM_MOP: return "mop in a room";
    case ITEM_SLEEP: return "naps";  // (a dog lover's nap is the dog lover's)
    case ITEM_SLEEPWALK: return "sleepwalker";
    case ITEM_PHOTO: return "photos";
    case ITEM_GHOST: return "haunting";
    default: return "";
    }
}

std::string GuestKind(customersGroup_t type)
{
    switch (type) {
    case CUSTOMER_TEENBOY:
    case CUSTOMER_CELLPHONEMAN: return "noisy guests";
    case CUSTOMER_SLEEPWALKER: return "sleepwalker";
    case CUSTOMER_GHOST: return "ghost";
    case CUSTOMER_DOGLOVER: return "dog lover";
    case CUSTOMER_CLOWN: return "clown";
    case CUSTOMER_FASHIONLOVER: return "fashion lover";
    case CUSTOMER_CELEBRITY: return "celebrity";
    default: return "";
    }
}

// The kinds a level brings, as its file reads through the level loader.
std::set<std::string> KindsOf(int level)
{
    const std::string name = "level" + std::to_string(level) + ".csv";
    LevelWorld world;
    world.Add("levels/" + name, levelbundle::Slurp(kLessonAssets + "levels/" + name));
    auto stage = world.Stage((level - 1) / 10 + 1, level);
    stage->loadLevelFile(true);
    std::set<std::string> kinds;
    auto add = [&](const std::string& k) {
        if (!k.empty())
            kinds.insert(k);
    };
    for (const auto& group : stage->mCustomerGroups) {
        const std::string guest = GuestKind(group->getType());
        add(guest);
        for (const auto& req : group->getRequests()) {
            bool first = true;
            for (const auto& item : req->items) {
                // A dog lover's nap lets the dog out: one thing to learn.
                const std::string kind = RequestKind(*item, first);
                add(kind == "naps" && guest == "dog lover" ? guest : kind);
                first = false;
            }
        }
    }
    const std::pair<const char*, const char*> board[] = {
        // The vases stand still until the skater (or a clown) knocks them
        // over: one lesson, the puddle mopped.
        {"dog ", "hotel dog"}, {"skater ", "skater and vases"}, {"jar ", "skater and vases"},
        {"drimsa 0 ", "blackout"}, {"drimsa 1 ", "fire alarm"}};
    for (const std::string& call : *stage->log)
        for (const auto& [prefix, kind] : board)
            if (call.rfind(prefix, 0) == 0)
                add(kind);
    return kinds;
}

std::string LessonLower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    return text;
}

} // namespace

TEST(StoryLessons, EveryKindIsIntroducedAtOrBeforeItsFirstLevelAndComesAloneAfterTheLesson)
{
    ZI50::TStringTable strings;
    const std::string xml = levelbundle::Slurp(kLessonAssets + "strings.xml");
    ASSERT_TRUE(strings.MergeStringData(xml.data(), xml.size()));

    std::set<std::string> met;
    std::string intros;  // every intro read so far, lower case
    for (int level = 1; level <= 50; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        intros += " " + LessonLower(strings.GetString(("IntroLevel_" + std::to_string(level)).c_str()).std_str());
        std::vector<std::string> fresh;
        for (const std::string& kind : KindsOf(level))
            if (met.insert(kind).second)
                fresh.push_back(kind);
        std::string list;
        for (const std::string& kind : fresh)
            list += (list.empty() ? "" : ", ") + kind;
        std::cout << "[ kinds ] level " << level << ": " << (list.empty() ? "-" : list) << "\n";
        if (level == 1)
            continue;  // the lesson's own script teaches what its level brings
        EXPECT_LE(fresh.size(), 1u) << "brings " << list << " at once";
        for (const std::string& kind : fresh) {
            const auto& words = Words().at(kind);
            EXPECT_TRUE(std::any_of(words.begin(), words.end(),
                                    [&](const std::string& w) { return intros.find(w) != std::string::npos; }))
                << kind << " comes with no intro up to this level naming it";
        }
    }
}
