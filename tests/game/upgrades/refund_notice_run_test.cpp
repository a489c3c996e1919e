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
    std::string dir;
};

} // namespace

TEST_F(RefundNoticeRun, TheNoticeStandsOverTheWholeIntroOfItsLevel)
{
    // Ann won levels 1 to 3 and closed the game in level 4 with a cart
    // bought for it.
    const std::string bundle = levelbundle::Copy(dir);
    levelbundle::StartOn(bundle, "intro");
    levelbundle::Prefix(bundle, "intro.lua", "vSelected = 1 gSelected = 4");
    const std::string home = dir + "/home";
    fs::create_directories(home + "/tarrowin");
    gamerun::WithPlayerPrefs(home, [](TPrefsDB& db) {
        db.SetStr("name", "Ann", 0, true);
        db.SetCurrentUser(0);
        for (int level = 1; level <= 3; ++level) {
            db.SetInt(str::getFormatted("key_level_score-%d", level), 600, 0);
            db.SetInt(str::getFormatted("level_result-%d", level), 2, 0);
        }
        db.SetInt("key_global_score", 1800, 0);
        db.SetStr("key_upgrade_refunded", "OLVI_CART1_V1:4", 0);
    });
    gamerun::TRunSpec spec;
    spec.bundle = bundle;
    spec.home = home;
    spec.options = {"--frames=150", "--frame-ms=33"};
    const gamerun::TShot shot = gamerun::RunToShot(spec, std::string(VANTREL_BINARY_DIR) + "/refund_notice_intro.png");
    EXPECT_EQ(0, shot.run.status) << shot.run.log;
    EXPECT_EQ(std::string::npos, shot.run.log.find("Lua error")) << shot.run.log;
    ASSERT_NE(shot.run.log.find("Upgrades: the player is told: "), std::string::npos) << shot.run.log;
    ASSERT_FALSE(shot.frame.pixels.empty());

    // The notice is up, in the middle of the screen: its panel's cream.
    const goldentest::TImageRGBA& f = shot.frame;
    const unsigned char* cream = &f.pixels[((size_t)420 * f.width + 300) * 4];
    EXPECT_TRUE(cream[0] > 230 && cream[1] > 220 && cream[2] > 200) << "the notice stands in the middle";
    for (const TIntroPart& part : kIntroParts)
        EXPECT_GT(Drawn(shot.frame, part.box), part.box[2] * part.box[3] / 20)
            << part.what << " is drawn around the notice";
}
