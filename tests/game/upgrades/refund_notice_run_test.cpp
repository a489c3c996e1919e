// The notice of the purchases the shop took back when the game was closed in
// the middle of their level, played by the built game: at the next start the
// level's intro opens with the notice over it. The notice comes once the
// intro stands whole, its picture, its level number and its goals drawn
// around the notice, not over an empty panel.
#include "cv/prefsdb.h"
#include "files_fixture.h"
#include "gamerun.h"
#include "golden.h"
#include "levelbundle.h"
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;
using namespace ZI50;

namespace {

// Boxes of the intro (x, y, w, h, on the 1024 x 768 screen) left in sight
// around the notice: the level's picture above it, the level number over the
// picture, and the ends of the intro text's first line beside it.
struct TIntroPart {
    const char* what;
    int box[4];
};
const TIntroPart kIntroParts[] = {
    {"the level's picture", {200, 110, 620, 100}},
    {"the level number", {420, 60, 180, 24}},
    {"the intro text", {200, 335, 32, 24}},
};

// Pixels of the box that differ from its commonest colour: none in a bare
// panel, dimmed or not; many where a picture or a text is drawn.
int Drawn(const goldentest::TImageRGBA& image, const int* box)
{
    std::map<uint32_t, int> counts;
    std::vector<const unsigned char*> pixels;
    for (int y = box[1]; y < box[1] + box[3] && y < image.height; ++y)
        for (int x = box[0]; x < box[0] + box[2] && x < image.width; ++x) {
            const unsigned char* p = &image.pixels[((size_t)y * image.width + x) * 4];
            pixels.push_back(p);
            ++counts[(uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2]];
        }
    uint32_t common = 0;
    int most = 0;
    for (const auto& c : counts)
        if (c.second > most) {
            most = c.second;
            common = c.first;
        }
    int n = 0;
    for (const unsigned char* p : pixels)
        n += std::abs(p[0] - (int)(common >> 16 & 0xFF)) + std::abs(p[1] - (int)(common >> 8 & 0xFF)) +
                 std::abs(p[2] - (int)(common & 0xFF)) >
             60;
    return n;
}

class RefundNoticeRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!fs::exists(gamerun::kProgram))
            GTEST_SKIP() << "the program is not built: " << gamerun::kProgram;
        dir = filestest::MakeTempDir("refundnotice");
    }
    void TearDown() override
    {
        if (!dir.empty() && !HasFailure())
            fs::remove_all(dir);
    }
    // Ann won levels 1 to 3 and closed the game in level 4 with the
    // purchases given bought for it ("ID:4,ID:4"); the frame at the next
    // start, on level 4's intro.
    gamerun::TShot Shoot(const std::string& refunded, const std::string& name)
    {
        fs::create_directories(dir + "/" + name);
        const std::string bundle = levelbundle::Copy(dir + "/" + name);
        levelbundle::StartOn(bundle, "intro");
        levelbundle::Prefix(bundle, "intro.lua", "vSelected = 1 gSelected = 4");
        const std::string home = dir + "/" + name + "/home";
        fs::create_directories(home + "/tarrowin");
        gamerun::WithPlayerPrefs(home, [&refunded](TPrefsDB& db) {
            db.SetStr("name", "Ann", 0, true);
            db.SetCurrentUser(0);
            for (int level = 1; level <= 3; ++level) {
                db.SetInt(str::getFormatted("key_level_score-%d", level), 600, 0);
                db.SetInt(str::getFormatted("level_result-%d", level), 2, 0);
            }
            db.SetInt("key_global_score", 1800, 0);
            db.SetStr("key_upgrade_refunded", refunded.c_str(), 0);
        });
        gamerun::TRunSpec spec;
        spec.bundle = bundle;
        spec.home = home;
        spec.options = {"--frames=150", "--frame-ms=33"};
        gamerun::TShot shot = gamerun::RunToShot(spec, std::string(VANTREL_BINARY_DIR) + "/" + name + ".png");
        EXPECT_EQ(0, shot.run.status) << shot.run.log;
        EXPECT_EQ(std::string::npos, shot.run.log.find("Lua error")) << shot.run.log;
        EXPECT_NE(shot.run.log.find("Upgrades: the player is told: "), std::string::npos) << shot.run.log;
        EXPECT_EQ(std::string::npos, shot.run.log.find("Missing string")) << shot.run.log;
        return shot;
    }
    std::string dir;
};

bool Cream(const goldentest::TImageRGBA& f, int x, int y)
{
    const unsigned char* p = &f.pixels[((size_t)y * f.width + x) * 4];
    return p[0] > 230 && p[1] > 220 && p[2] > 200;
}

// A row of the notice's text box with ink of its letters on it.
bool Inked(const goldentest::TImageRGBA& f, int y)
{
    for (int x = 290; x < 734; ++x) {
        const unsigned char* p = &f.pixels[((size_t)y * f.width + x) * 4];
        if (p[0] + p[1] + p[2] < 330)
            return true;
    }
    return false;
}

} // namespace

TEST_F(RefundNoticeRun, TheNoticeStandsOverTheWholeIntroOfItsLevel)
{
    const gamerun::TShot shot = Shoot("OLVI_CART1_V1:4", "refund_notice_intro");
    ASSERT_FALSE(shot.frame.pixels.empty());

    // The notice is up, in the middle of the screen: its panel's cream.
    EXPECT_TRUE(Cream(shot.frame, 300, 420)) << "the notice stands in the middle";
    for (const TIntroPart& part : kIntroParts)
        EXPECT_GT(Drawn(shot.frame, part.box), part.box[2] * part.box[3] / 20)
            << part.what << " is drawn around the notice";
}

// However many purchases the shop took back (one, a handful, a whole hotel's
// shop), the notice's text reads whole: its first and last lines stand
// inside the text's box, between the title and the button, none cut at the
// box's edges (the text is centred in its box, so a text too long for it is
// cut at both).
TEST_F(RefundNoticeRun, EveryListOfPurchasesReadsWholeInTheNotice)
{
    const char* hotel2[] = {"OLVI_CART2_V1", "OLVI_CART2_V2", "OLVI_CART2_V3", "UPGRADE_ART_V2", "UPGRADE_BEVERAGES_V2",
                            "UPGRADE_ELEVATOR_V2", "UPGRADE_FLOOR1_V2", "UPGRADE_FLOWERS_V2", "UPGRADE_LOBBY_COUNTER_V2",
                            "UPGRADE_LOBBY_V2", "UPGRADE_LOBBY_WALL_V2", "UPGRADE_MOP1_V2", "UPGRADE_MOP2_V2",
                            "UPGRADE_REST_V2", "UPGRADE_ROOM_STARTS_V2", "UPGRADE_WAKEPHONE_V2"};
    for (size_t count : {(size_t)1, (size_t)5, (size_t)11, std::size(hotel2)}) {
        SCOPED_TRACE(std::to_string(count) + " purchases");
        std::string refunded;
        for (size_t i = 0; i < count; ++i)
            refunded += std::string(i ? "," : "") + hotel2[i] + ":4";
        const gamerun::TShot shot = Shoot(refunded, "refund_notice_" + std::to_string(count));
        const goldentest::TImageRGBA& f = shot.frame;
        ASSERT_FALSE(f.pixels.empty());
        // The panel's cream, from its top to its bottom, at the screen's middle.
        int top = 0, bottom = f.height - 1;
        while (top < f.height && !Cream(f, 300, top))
            ++top;
        while (bottom > top && !Cream(f, 300, bottom))
            --bottom;
        ASSERT_GT(bottom - top, 200) << "the notice stands in the middle";
        // The text's box: below the title, above the button.
        const int boxTop = top - 14 + 82, boxBottom = bottom + 14 - 114;
        int first = boxTop, last = boxBottom;
        while (first < boxBottom && !Inked(f, first))
            ++first;
        while (last > first && !Inked(f, last))
            --last;
        ASSERT_LT(first, last) << "no text in the notice";
        EXPECT_GT(first, boxTop + 1) << "the text's first line is cut at the box's top";
        EXPECT_LT(last, boxBottom - 1) << "the text's last line is cut at the box's bottom";
        // A line that does not fit is left out whole: the lines drawn must
        // hold the whole text, at most 72 characters a line of the box.
        int lines = 0;
        for (int y = first; y <= last; ++y)
            lines += Inked(f, y) && !Inked(f, y - 1);
        const std::string told = "Upgrades: the player is told: ";
        const size_t at = shot.run.log.find(told);
        ASSERT_NE(at, std::string::npos);
        const size_t length = shot.run.log.find('\n', at) - at - told.size();
        EXPECT_GE(lines * 72, (int)length) << lines << " lines drawn of a text of " << length << " characters";
    }
}
