// The upgrade shop before level 2 of the first hotel, played by the built
// game with scripted touches: Ann has 600 of cash from level 1. She skips the
// tutorial, taps the buy-stars button and room 101, and the shop asks the
// question that names the room star and its price, and says that the star
// is kept once level 2 is won (a golden image of that frame;
// VANTREL_UPDATE_GOLDEN=1 rewrites it). Saying yes ends
// the room choice: the hotel's plants look the same, in colour, as before
// the choice, and the heroine's cart, not bought yet, stands dimmed as
// before. Before level 12 the second hotel's radio,
// not bought yet, draws in colour too, dims with the hotel while a room is
// picked, and looks the same after. Before level 42 the manor's cart, not
// bought, stands dimmed before, during and after a room choice, and no SOLD
// badge stands at the heroine's feet for the fast walk the manor never sells.
#include "cv/prefsdb.h"
#include "files_fixture.h"
#include "gamerun.h"
#include "golden.h"
#include "shop_screen.h"
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;
using namespace ZI50;

namespace {

using shopscreen::replaceIn;

const int kSkip[2] = {140, 712};      // the tutorial's "Skip"
using shopscreen::kBuyStars;
using shopscreen::kRoom101;
using shopscreen::kYes;

// Screen boxes of the first hotel's plants (the decor the shop previews) and
// of the cart's body beside the heroine, clear of the coins; x, y, w, h.
const int kDecor[][4] = {{200, 230, 45, 55}, {200, 385, 45, 55}, {872, 80, 45, 50},
                         {872, 388, 45, 50}, {500, 535, 45, 50}};
const int kCartBody[4] = {124, 500, 44, 42};
// The cart's light blue, drawn in colour.
const int kCartBlue[3] = {143, 180, 212};

void Tap(std::ostringstream& csv, long frame, const int* p)
{
    csv << frame << ",began," << p[0] << "," << p[1] << "\n" << frame + 2 << ",ended," << p[0] << "," << p[1] << "\n";
}

// Pixels of a box whose colour is far from grey (a silhouette drawn in black
// over a picture has none).
int ColourfulPixels(const goldentest::TImageRGBA& image, const int* box)
{
    int n = 0;
    for (int y = box[1]; y < box[1] + box[3] && y < image.height; ++y)
        for (int x = box[0]; x < box[0] + box[2] && x < image.width; ++x) {
            const unsigned char* p = &image.pixels[((size_t)y * image.width + x) * 4];
            const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
            n += hi - lo > 60;
        }
    return n;
}

// Channels of a box that differ by more than 24 between two frames.
int Differences(const goldentest::TImageRGBA& a, const goldentest::TImageRGBA& b, const int* box)
{
    int n = 0;
    for (int y = box[1]; y < box[1] + box[3] && y < a.height && y < b.height; ++y)
        for (int x = box[0]; x < box[0] + box[2] && x < a.width && x < b.width; ++x)
            for (int c = 0; c < 3; ++c) {
                const size_t at = ((size_t)y * a.width + x) * 4 + c;
                n += std::abs((int)a.pixels[at] - (int)b.pixels[at]) > 24;
            }
    return n;
}

class ShopStarModeRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!fs::exists(gamerun::kProgram))
            GTEST_SKIP() << "the program is not built: " << gamerun::kProgram;
        dir = filestest::MakeTempDir("shopstars");
        bundle = dir + "/bundle";
        fs::copy(gamerun::kBundle, bundle, fs::copy_options::recursive);
        replaceIn(bundle + "/assets/transitions.csv", "start,mainmenu,mainmenu,", "start,mainmenu,upgrades,", "");
    }
    // The shop opens before that level of that hotel.
    void ShopBefore(int venue, int level)
    {
        replaceIn(bundle + "/assets/scripts/upgrades.lua", "", "",
                  "vSelected = " + std::to_string(venue) + " gSelected = " + std::to_string(level) + "\n");
    }
    void TearDown() override
    {
        if (!dir.empty() && !HasFailure())
            fs::remove_all(dir);
    }
    // A run of a fresh player folder to frame `frames`; its last frame.
    // The player won `wonLevel` with `score`, her cash in that hotel's shop.
    goldentest::TImageRGBA Run(const std::ostringstream& touches, int frames, const std::string& name,
                               int wonLevel = 1, int score = 600)
    {
        const std::string home = dir + "/home-" + name;
        fs::create_directories(home + "/tarrowin");
        gamerun::WithPlayerPrefs(home, [&](TPrefsDB& db) {
            db.SetStr("name", "Ann", 0, true);
            db.SetCurrentUser(0);
            db.SetInt(str::getFormatted("key_level_score-%d", wonLevel), score, 0);
            db.SetInt(str::getFormatted("level_result-%d", wonLevel), 2, 0);
            db.SetInt("key_global_score", score, 0);
        });
        const std::string file = gamerun::WriteTouches(dir, touches, name + ".csv");
        gamerun::TRunSpec spec;
        spec.bundle = bundle;
        spec.home = home;
        spec.options = {"--frames=" + std::to_string(frames), "--touches=" + file};
        gamerun::TShot shot = gamerun::RunToShot(spec, std::string(VANTREL_BINARY_DIR) + "/shop_stars_" + name + ".png");
        EXPECT_EQ(0, shot.run.status) << shot.run.log;
        EXPECT_EQ(std::string::npos, shot.run.log.find("Lua error")) << shot.run.log;
        return shot.frame;
    }

    // The shop as it opens, while the player picks a room for a star, and
    // once the star is bought for room: the frames of three runs.
    struct TStarFrames
    {
        goldentest::TImageRGBA first, masked, after;
    };
    TStarFrames StarBought(const std::string& name, const int room[2], int wonLevel)
    {
        TStarFrames frames;
        std::ostringstream before;
        frames.first = Run(before, 60, name + "_before", wonLevel, 1000);
        std::ostringstream picking;
        Tap(picking, 40, kBuyStars);
        frames.masked = Run(picking, 70, name + "_masked", wonLevel, 1000);
        std::ostringstream bought = std::ostringstream(picking.str(), std::ios::ate);
        Tap(bought, 70, room);
        Tap(bought, 100, kYes);
        frames.after = Run(bought, 140, name + "_after", wonLevel, 1000);
        return frames;
    }

    std::string dir, bundle;
};

} // namespace

TEST_F(ShopStarModeRun, TheQuestionNamesTheStarAndTheDecorKeepsItsColours)
{
    ShopBefore(1, 2);
    std::ostringstream before;
    Tap(before, 60, kSkip);
    const goldentest::TImageRGBA first = Run(before, 100, "before");

    std::ostringstream asked;
    Tap(asked, 60, kSkip);
    Tap(asked, 100, kBuyStars);
    Tap(asked, 130, kRoom101);
    const goldentest::TImageRGBA question = Run(asked, 160, "question");

    std::ostringstream bought = std::ostringstream(asked.str(), std::ios::ate);
    Tap(bought, 160, kYes);
    const goldentest::TImageRGBA after = Run(bought, 200, "after");
    ASSERT_FALSE(first.pixels.empty() || question.pixels.empty() || after.pixels.empty());

    // The message panel asks "Buy Room star for $150?" and tells when the
    // star is the player's for good: its golden crop.
    const goldentest::TImageRGBA panel = goldentest::Crop(question, 440, 230, 384, 300);
    std::string why;
    EXPECT_TRUE(goldentest::MatchesGoldenFile(std::string(VANTREL_SOURCE_DIR) +
                                                  "/tests/game/upgrades/golden/shop_star_question.png",
                                              panel, 12, 0.005,
                                              std::string(VANTREL_BINARY_DIR) + "/shop_star_question.actual.png", &why))
        << why;

    for (const auto& box : kDecor) {
        EXPECT_GT(ColourfulPixels(first, box), 60) << "decor at " << box[0] << "," << box[1] << " in colour";
        EXPECT_LT(Differences(first, after, box), 30) << "decor at " << box[0] << "," << box[1]
                                                      << " looks the same after the room choice";
    }
    // The blue at a fifth of its brightness: the cart drawn again in black
    // at 0.8 over its colours.
    const auto count = [&](const goldentest::TImageRGBA& frame, int dim) {
        return goldentest::CountColour(frame, kCartBlue[0] / dim, kCartBlue[1] / dim, kCartBlue[2] / dim,
                                       kCartBody[0], kCartBody[1], kCartBody[0] + kCartBody[2],
                                       kCartBody[1] + kCartBody[3], 8);
    };
    for (const goldentest::TImageRGBA* frame : {&first, &after}) {
        EXPECT_EQ(0, count(*frame, 1)) << (frame == &first ? "before" : "after") << " the room choice, in colour";
        EXPECT_GT(count(*frame, 5), 500) << (frame == &first ? "before" : "after") << " the room choice, dimmed";
    }
    EXPECT_LT(Differences(first, after, kCartBody), 30) << "the cart looks the same after the room choice";
}

// The second hotel's radio, not bought yet, draws in colour in the shop like
// the plants and the cart, and the same after a room-star choice (which
// dims the hotel while the player picks the room).
TEST_F(ShopStarModeRun, TheRadioNotBoughtYetDrawsInColourBeforeAndAfterTheRoomChoice)
{
    ShopBefore(2, 12);
    const int kRadio[4] = {850, 478, 60, 36};  // x, y, w, h: clear of its ribbon and coins
    const int kRoom101InLodge[2] = {507, 380};
    const TStarFrames frames = StarBought("radio", kRoom101InLodge, 11);
    const goldentest::TImageRGBA &first = frames.first, &masked = frames.masked, &after = frames.after;
    ASSERT_FALSE(first.pixels.empty() || masked.pixels.empty() || after.pixels.empty());

    EXPECT_GT(ColourfulPixels(first, kRadio), 600) << "the radio in colour";
    EXPECT_LT(ColourfulPixels(masked, kRadio), 100) << "the radio dims with the hotel while a room is picked";
    EXPECT_LT(Differences(first, after, kRadio), 60) << "the radio looks the same after the room choice";
}

TEST_F(ShopStarModeRun, TheManorsCartNotBoughtStaysDimmedAndNothingShowsSold)
{
    ShopBefore(5, 42);
    const int kCart[4] = {470, 582, 60, 36};     // x, y, w, h: the cart's body, clear of its coin
    const int kFeet[4] = {400, 540, 120, 110};   // around the heroine's feet
    const int kRoom101InManor[2] = {193, 380};
    const int kSoldGreen[3] = {79, 163, 90};
    const TStarFrames frames = StarBought("manor", kRoom101InManor, 41);
    const goldentest::TImageRGBA &first = frames.first, &masked = frames.masked, &after = frames.after;
    ASSERT_FALSE(first.pixels.empty() || masked.pixels.empty() || after.pixels.empty());

    const auto cart = [&](const goldentest::TImageRGBA& frame, int dim) {
        return goldentest::CountColour(frame, kCartBlue[0] / dim, kCartBlue[1] / dim, kCartBlue[2] / dim, kCart[0],
                                       kCart[1], kCart[0] + kCart[2], kCart[1] + kCart[3], 8);
    };
    for (const goldentest::TImageRGBA* frame : {&first, &masked, &after})
        EXPECT_EQ(0, cart(*frame, 1)) << (frame == &first ? "before" : frame == &masked ? "during" : "after")
                                      << " the room choice, the cart in colour";
    EXPECT_GT(cart(first, 5), kCart[2] * kCart[3] / 2) << "the cart not bought drawn dimmed";
    EXPECT_GT(cart(after, 5), kCart[2] * kCart[3] / 2) << "and so once the room choice ends";
    EXPECT_EQ(0, goldentest::CountColour(first, kSoldGreen[0], kSoldGreen[1], kSoldGreen[2], kFeet[0], kFeet[1],
                                         kFeet[0] + kFeet[2], kFeet[1] + kFeet[3], 10))
        << "a SOLD badge at her feet";
}
