// The endless map: score digits in groups, the best scores and stars of the
// difficulty panel, greying the hard button, the layout of the venue buttons
// for closed and open hotels with exactly one haunted scene, and picking a
// hotel by its button.
#include "lua_testutil.h"
#include "maps_world.h"
#include "tarrowin/maps/metamapendless.h"
#include "tarrowin/upgrades/upgradesbutton.h"
#include "toskel/screenscale.h"
#include <gtest/gtest.h>

using mapstest::MapWorld;
using mapstest::SpotOf;
using ZI50::str;

namespace {

// Exercises the endless map mostly from the Lua side: a test builds the map through MapWorld, sets
// globals such as vSelected, runs the map's Lua functions and reads pictures, alpha, places and
// scene children back from the windows. Order matters in these calls. Hotels open only once
// venueRec() has run, and GetImageForVenue() then draws the buttons for the current vSelected. The
// digit test needs no world, since parseHighscore is called without a map.
TEST(ParseHighscore, GroupsOfThreeDigits)
{
    // The rows sit on both sides of a new group, such as 999 and 1,000. Zeros inside a group must
    // survive: 20030004 splits into 20, 030 and 004, and printing those as plain numbers would
    // give 20,30,4.
    struct Case { int score; const char* digits; } cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {1005, "1,005"}, {999999, "999,999"},
        {1000000, "1,000,000"}, {1234567, "1,234,567"}, {20030004, "20,030,004"}};
    for (const Case& c : cases)
        EXPECT_EQ(KMetamapEndless::parseHighscore(c.score).std_str(),
                  std::string("<outline size='1' color='FFFFFF'>") + c.digits + "</outline>") << c.score;
}

struct EndlessMapTest : ::testing::Test {
    MapWorld world;
    KUpgradesButton* Venue(KMetamapEndless* map, int n)
    {
        return ZI50::TWindow::GetCast<KUpgradesButton>(map->GetChildWindow(str::getFormatted("v%d", n), -1));
    }
    // Reads child image0 rather than the button, because an open hotel that is not chosen stays
    // enabled while its image has alpha 0. Enabled state and visibility therefore need separate
    // checks.
    float Alpha(KUpgradesButton* button)
    {
        return ZI50::TWindow::GetCast<ZI50::TImage>(button->GetChildWindow("image0", 1))->GetAlpha();
    }
    // Builds the names of the Lua globals from hotel and difficulty: (2, "Easy", 5000, 10000,
    // 15000) sets kVenue2Easy1Star to 5000 and so on up to kVenue2Easy3Star. Call it before
    // UpdateHighscore(), which judges the scores by these values.
    void Thresholds(int venue, const char* difficulty, int one, int two, int three)
    {
        world.Lua(str::getFormatted("kVenue%d%s1Star = %d kVenue%d%s2Star = %d kVenue%d%s3Star = %d", venue,
                                    difficulty, one, venue, difficulty, two, venue, difficulty, three)
                      .get_utf8());
    }
};

TEST_F(EndlessMapTest, BestScoresEarnTheirStars)
{
    KMetamapEndless* map = world.MakeEndlessMap();
    world.Lua("vSelected = 2");
    Thresholds(2, "Easy", 5000, 10000, 15000);
    Thresholds(2, "Medium", 100, 200, 300);
    // With 30 points the first and third stars turn yellow around a grey second one, so each star
    // is judged by its own constant, and a missing constant costs that star only.
    world.Lua("kVenue2Hard1Star = 10 kVenue2Hard3Star = 30");  // the second star's constant is missing
    // The second argument is the difficulty, 0 for easy and 2 for hard. 12000 reaches 5000 and
    // 10000 but not 15000, which gives two yellow stars and a grey one.
    world.SetEndlessBest(2, 0, 12000);
    world.SetEndlessBest(2, 2, 30);
    world.SetEndlessBest(3, 1, 999);  // another hotel's score
    ZI50::TWindow* panel = world.PushDifficultyPanel();
    luatest::DbgLines lines;
    world.Lua("UpdateHighscore()");

    EXPECT_EQ(world.TextOf(panel, "easy_highscore"), "<outline size='1' color='FFFFFF'>12,000</outline>");
    EXPECT_EQ(world.TextOf(panel, "medium_highscore"), "") << "no score of its own: left as it was";
    struct Star { const char* name; const char* picture; } stars[] = {
        {"easystar1", "hotel/venues/metamap_star_yellow"}, {"easystar2", "hotel/venues/metamap_star_yellow"},
        {"easystar3", "hotel/venues/metamap_star_grey"},   {"mediumstar1", "hotel/venues/metamap_star_grey"},
        {"hardstar1", "hotel/venues/metamap_star_yellow"}, {"hardstar2", "hotel/venues/metamap_star_grey"},
        {"hardstar3", "hotel/venues/metamap_star_yellow"},  // equal to the threshold earns it
    };
    for (const Star& s : stars) {
        ZI50::TImage* image = ZI50::TWindow::GetCast<ZI50::TImage>(panel->GetChildWindow(s.name, -1));
        EXPECT_EQ(world.PictureOf(image->GetTexture()), s.picture) << s.name;
    }
    EXPECT_TRUE(lines.Has("no star threshold kVenue2Hard2Star"));
    (void)map;
}

TEST_F(EndlessMapTest, TheHardButtonCanBeGreyed)
{
    world.MakeEndlessMap();
    ZI50::TWindow* panel = world.PushDifficultyPanel();
    world.Lua("EngrayHardButton()");
    EXPECT_EQ(world.PictureOf(panel->GetChildWindow("play_hard", -1)), "buttons/btn_bkgd_off");
    EXPECT_EQ(world.PictureOf(panel->GetChildWindow("play_hard", -1), "image2"), "buttons/btn_bkgd_off");
}

TEST_F(EndlessMapTest, OneHotelOpen)
{
    KMetamapEndless* map = world.MakeEndlessMap();
    world.Lua("GetImageForVenue()");
    for (int n = 1; n <= 5; ++n)
        EXPECT_FALSE(Venue(map, n)->GetEnabled()) << "before venueRec every hotel is closed: " << n;

    // venueRec() also picks a hotel: vSelected becomes 1 here, where only the first is open.
    world.Lua("venueRec() GetImageForVenue()");
    EXPECT_EQ(world.Num("vSelected"), 1);
    EXPECT_EQ(world.PictureOf(Venue(map, 1)), "hotel/venues/venue1");
    EXPECT_TRUE(Venue(map, 1)->GetEnabled());
    EXPECT_EQ(Alpha(Venue(map, 1)), 1.0f);
    for (int n = 2; n <= 4; ++n) {
        EXPECT_EQ(world.PictureOf(Venue(map, n)), "hotel/venues/venuelocked" + std::to_string(n));
        EXPECT_FALSE(Venue(map, n)->GetEnabled());
        // A closed hotel's locked picture is shifted from the button's own corner, by 6 across and
        // 5 down before scaling. Opening and choosing the hotel has to undo the shift.
        EXPECT_EQ(Venue(map, n)->GetRect().left, SpotOf(n).x + kScaled(6));
        EXPECT_EQ(Venue(map, n)->GetRect().top, SpotOf(n).y + kScaled(5));
        EXPECT_EQ(Venue(map, n)->GetWindowWidth(), 184u) << "sized to its picture";
    }
    // The fifth hotel is left out of the loop because it has no locked picture and its own shift,
    // 50 to the left before scaling.
    EXPECT_EQ(world.PictureOf(Venue(map, 5)), "");
    EXPECT_FALSE(Venue(map, 5)->GetEnabled());
    EXPECT_EQ(Venue(map, 5)->GetRect().left, SpotOf(5).x - kScaled(50));
    EXPECT_TRUE(map->getScene().isActive());
}

TEST_F(EndlessMapTest, AllOpenWithTheThirdChosen)
{
    world.SetLastLevel(50);
    KMetamapEndless* map = world.MakeEndlessMap();
    world.Lua("venueRec() vSelected = 3 showLevelsForVenue()");
    // Repeated on purpose: if each call added another haunted scene, the root would hold 21
    // children instead of 7.
    for (int i = 0; i < 3; ++i)
        world.Lua("GetImageForVenue()");
    for (int n : {1, 2, 4, 5}) {
        EXPECT_TRUE(Venue(map, n)->GetEnabled()) << n;
        EXPECT_EQ(Alpha(Venue(map, n)), 0.0f) << "open but not chosen: invisible " << n;
    }
    EXPECT_EQ(world.PictureOf(Venue(map, 3)), "hotel/venues/venue3");
    EXPECT_EQ(Alpha(Venue(map, 3)), 1.0f);
    EXPECT_EQ(map->getScene().getRootSprite()->mChildren.size(), 7u) << "one picture, two clouds, four bats";
    // Two clouds and four bats make six; the picture is not among the haunted sprites.
    EXPECT_EQ(map->getScene().getHauntedSprites().size(), 6u);
}

TEST_F(EndlessMapTest, PressingAHotelChoosesIt)
{
    world.SetLastLevel(50);
    KMetamapEndless* map = world.MakeEndlessMap();
    world.Lua("venueRec() GetImageForVenue()");
    EXPECT_EQ(map->getLastSelectedVenue(), Venue(map, 5));
    EXPECT_EQ(map->getScene().getRootSprite()->mChildren.size(), 0u) << "the chosen haunted hotel shows its picture";

    // With no press the function returns 1 although the fifth hotel is the last selected, so the
    // returned number alone does not prove a choice.
    world.Lua("none = GetCurrentSelectedVenue()");
    EXPECT_EQ(world.Num("none"), 1);
    EXPECT_EQ(map->getLastSelectedVenue(), Venue(map, 5)) << "no press, no change";

    MapWorld::Press(Venue(map, 2));
    // The press comes first because GetCurrentSelectedVenue() looks for it, and vSelected must be
    // assigned before GetImageForVenue() draws from it.
    world.Lua("vSelected = GetCurrentSelectedVenue() GetImageForVenue()");
    EXPECT_EQ(world.Num("vSelected"), 2);
    EXPECT_EQ(map->getLastSelectedVenue(), Venue(map, 2));
    EXPECT_EQ(world.PictureOf(Venue(map, 2)), "hotel/venues/venue2");
    EXPECT_EQ(Venue(map, 2)->GetRect().left, SpotOf(2).x) << "back at its own corner";
    EXPECT_EQ(Alpha(Venue(map, 5)), 0.0f);
    // The fifth hotel is still open but no longer chosen, so its own image is hidden and the
    // haunted scene is filled again.
    EXPECT_EQ(map->getScene().getRootSprite()->mChildren.size(), 7u);
}

} // namespace
