// The table of guest kinds and item kinds: every kind has a full row, the
// level files' words reach their rows through the loader, the pictures of
// what the heroine carries are in the bundle, and the bundled
// "scores.csv" holds one tip cell for each kind that tips, read into that
// kind's tip by the stage.
#include "level_world.h"
#include "tarrowin/guests/kindtable.h"
#include "tarrowin/stage/loadlevel.h"
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using stagetest::LevelWorld;

namespace {

// The enum values that name no kind.
const std::set<int> kNoGuestKind = {4, 5, 16, CUSTOMER_NONE};
const std::set<int> kNoItemKind = {3};

bool filled(const char* text)
{
    return text && *text;
}

TEST(KindTable, EveryGuestKindHasAFullRowThatItsLevelWordReaches)
{
    std::set<std::string> words;
    std::set<int> tipCells;
    for (int v = 0; v < kGuestKindValues; ++v) {
        SCOPED_TRACE("guest kind " + std::to_string(v));
        const KGuestKindRow* row = guestKindRow((customersGroup_t)v);
        if (kNoGuestKind.count(v)) {
            EXPECT_EQ(nullptr, row);
            continue;
        }
        ASSERT_NE(nullptr, row) << "a guest kind without a row in the kinds' table";
        ASSERT_TRUE(filled(row->fileWord) && filled(row->textureLabel) && filled(row->lookWord));
        EXPECT_TRUE(words.insert(row->fileWord).second) << row->fileWord << " names two kinds";
        EXPECT_EQ(v, KLoadLevel::findCustomerType(row->fileWord));
        EXPECT_EQ(ZI50::str(row->textureLabel), KLoadLevel::getCustomerStrByType((customersGroup_t)v));
        EXPECT_TRUE(row->tipCell == 0 || tipCells.insert(row->tipCell).second) << "tip cell shared";
        EXPECT_TRUE(row->noiseShare >= 0 && row->noiseShare <= 100);
        EXPECT_GE(row->luggage, 0);
    }
    EXPECT_EQ(CUSTOMER_NONE, KLoadLevel::findCustomerType("YOUNGLADY"));
}

TEST(KindTable, EveryItemKindHasAFullRowThatItsLevelWordReaches)
{
    KLoadLevel loader;
    std::set<std::string> words;
    for (int v = 0; v < kItemKindValues; ++v) {
        SCOPED_TRACE("item kind " + std::to_string(v));
        const KRequestKindRow* row = requestKindRow((item_t)v);
        if (kNoItemKind.count(v)) {
            EXPECT_EQ(nullptr, row);
            continue;
        }
        ASSERT_NE(nullptr, row) << "an item kind without a row in the kinds' table";
        EXPECT_TRUE(filled(row->asked));
        // A bubble shows an icon (food's by its dish); a post is named by its section.
        EXPECT_TRUE(!row->bubble || filled(row->icon) || v == ITEM_FOOD);
        EXPECT_TRUE(!row->icon || row->bubble);
        EXPECT_TRUE(!row->post || filled(row->post));
        if (!row->fileWord)
            continue;
        EXPECT_TRUE(words.insert(row->fileWord).second) << row->fileWord << " names two kinds";
        // The word in a group's request cells makes an item of the kind, its
        // parameter times the row's factor.
        const LevelRow cells = {"5", row->fileWord, v == ITEM_RECREATION ? "spa,7" : "3"};
        bool unused = false;
        RequestList asked = loader.getRequestList(cells, unused);
        ASSERT_EQ(1u, asked.size());
        ASSERT_FALSE(asked.front()->items.empty());
        EXPECT_EQ(v, asked.front()->items.front()->kind);
        if (row->valueFactor) {
            EXPECT_EQ(3 * row->valueFactor, asked.front()->items.front()->value);
        }
    }
}

// A picture of the bundle under any of the extensions the loader reads.
bool bundled(const std::string& name)
{
    const std::string base = std::string(VANTREL_SOURCE_DIR) + "/data/bundle/assets/" + name;
    for (const char* ext : {".svg", ".png", ".jpg"})
        if (std::ifstream(base + ext).good())
            return true;
    return false;
}

TEST(KindTable, EveryItemKindsPostAndCarriedPicturesAgreeWithItsRow)
{
    for (const KRequestKindRow& row : requestKindRows()) {
        SCOPED_TRACE("item kind " + std::to_string(row.kind));
        // The post the level file must hold is the one the heroine fetches from.
        EXPECT_EQ(row.post != nullptr, row.servedAt != kServedNowhere);
        // A walk shows no icon and brings no bubble.
        EXPECT_TRUE(row.shown == kShowIcons || (!row.icon && !row.bubble));
        EXPECT_TRUE(row.carried || (!row.carriedOther && !row.cartPicture && !row.cartSlope && !row.outlineSlope));
        // How she handles what she carries is said only of a kind she carries;
        // what she scores for handing it over is an action of "scores.csv".
        const bool handled = row.binned != kBinnedNever || row.onlyRequested || row.outlinedAtDoor || row.numbered ||
                             row.oneCarried || row.quietPickup || row.toLaundry || row.handedScore >= 0;
        EXPECT_TRUE(row.carried || !handled);
        EXPECT_TRUE(row.handedScore == -1 || (row.handedScore >= 0 && row.handedScore < ACTION_SCORES_COUNT));
        EXPECT_TRUE(row.handedScore == -1 || row.handedAs == kHandedCarried);
        // Mopping hands over what the mop post serves.
        EXPECT_EQ(row.handedAs == kHandedMopping, row.servedAt == kServedAtMop);
        // Every picture the heroine may show of what she carries, in her
        // hands and in the cart, with their outlines.
        for (const char* picture : {row.carried, row.carriedOther}) {
            if (!picture)
                continue;
            const std::string name = picture;
            std::vector<std::string> names = {name, name + "select_carry", name + "select_carrycart"};
            if (row.cartPicture)
                names.push_back(name + "_cart");
            if (row.cartPicture && row.cartSlope)
                names.push_back(name + "_obl_cart");
            if (row.outlineSlope) {
                names.push_back(name + "select_carry_obl");
                names.push_back(name + "select_carrycart_obl");
            }
            for (const std::string& each : names)
                EXPECT_TRUE(bundled(each)) << each << " is not in the bundle";
        }
    }
}

TEST(KindTable, TheBundledTipRowsHoldOneCellPerTippingKind)
{
    std::ifstream in(std::string(VANTREL_SOURCE_DIR) + "/data/bundle/assets/scores.csv", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty());
    int widest = 0;
    for (const KGuestKindRow& row : guestKindRows())
        widest = std::max(widest, row.tipCell);
    std::string line;
    int tipRows = 0;
    while (std::getline(text, line)) {
        if (line.rfind("TIP_", 0) != 0)
            continue;
        ++tipRows;
        const int cells = 1 + (int)std::count(line.begin(), line.end(), ',');
        EXPECT_EQ(widest + 1, cells) << line << ": one cell per tipping kind, after the key";
    }
    EXPECT_EQ(3, tipRows);

    // The stage reads each kind's tip from its own cell.
    LevelWorld world;
    std::shared_ptr<KStage> stage = world.Stage();
    std::string happy = "TIP_HAPPY";
    for (int cell = 1; cell <= widest; ++cell)
        happy += "," + std::to_string(100 + cell);
    world.Add("scores.csv", "key,points\nCHECKOUT_ACTION,50\n" + happy + "\n");
    stage->loadScores();
    for (const KGuestKindRow& row : guestKindRows())
        EXPECT_EQ(row.tipCell ? 100 + row.tipCell : 0, stage->getCustomScore(TIP_HAPPY, row.kind)) << row.fileWord;
}

} // namespace
