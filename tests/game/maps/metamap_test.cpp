// The story map: the unlocking rule, the layout of the levels and venues for
// a fresh player and players with progress, picking a level or a venue by
// pointer, the venue captions, held selection globals, the developer
// shortcut, the Lua functions' lifetime, and the level window reading what
// the map chose.
#include "cv/platform.h"
#include "cv/textwindow.h"
#include "cv/windowstyle.h"
#include "game.h"
#include "lua_testutil.h"
#include "maps_world.h"
#include "tarrowin/maps/metamap.h"
#include "tarrowin/maps/venuerules.h"
#include "tarrowin/upgrades/upgradesbutton.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <gtest/gtest.h>

using mapstest::MapWorld;
using mapstest::SpotOf;
using ZI50::str;
using ZI50::TPoint;

namespace {

// The highest playable level is the one after the last won, held to 1..50, and a hotel is open
// once its first level is playable. With 9 won, level 10 is still in hotel 1; with 10 won, level
// 11 opens hotel 2. The values -3 and 75 check the two ends.
TEST(VenueRules, HighestPlayableLevelAndOpenVenues)
{
    struct Case { int won, playable, venues; } cases[] = {
        {0, 1, 1}, {9, 10, 1}, {10, 11, 2}, {25, 26, 3}, {39, 40, 4}, {40, 41, 5},
        {49, 50, 5}, {50, 50, 5}, {-3, 1, 1}, {75, 50, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(kmaps::highestPlayableLevel(c.won), c.playable) << c.won;
        EXPECT_EQ(kmaps::unlockedVenues(c.won), c.venues) << c.won;
    }
    EXPECT_EQ(kmaps::firstLevelOf(3), 21);
    EXPECT_EQ(kmaps::lastLevelOf(3), 30);
}

// GoogleTest makes a new fixture object for each test, so each starts with a new MapWorld and a
// player without progress.
struct StoryMapTest : ::testing::Test {
    MapWorld world;
    KUpgradesButton* Level(KMetamap* map, int n)
    {
        return ZI50::TWindow::GetCast<KUpgradesButton>(map->GetChildWindow(str::getFormatted("%d", n), -1));
    }
    // Sprites of the map's own scene, by picture.
    int CountPictures(KMetamap* map, const std::string& prefix)
    {
        int count = 0;
        // rfind(prefix, 0) == 0 means "starts with". Only direct children of the root sprite are
        // counted, so the lit picture, which hangs under the venue sprite, is not.
        for (const auto& sprite : map->getScene().getRootSprite()->mChildren)
            count += world.PictureOf(sprite->GetTexture()).rfind(prefix, 0) == 0;
        return count;
    }
};

TEST_F(StoryMapTest, AFreshPlayerHasTheFirstLevelOfTheFirstHotel)
{
    KMetamap* map = world.MakeStoryMap();
    // Hotels 2 to 4 closed, the haunted fifth moving: 3 pictures + 7 of the scene + the venue holder.
    EXPECT_EQ(CountPictures(map, "hotel/venues/venuelocked"), 4);
    // The four closed pictures counted above are hotels 2 to 4 plus one that comes with the
    // haunted scene, apart from these six sprites.
    EXPECT_EQ(map->getScene().getHauntedSprites().size(), 6u);
    EXPECT_TRUE(map->getScene().isActive());
    EXPECT_EQ(map->getScene().getRootSprite()->mChildren.size(), 11u);
    for (int n = 1; n <= 4; ++n)
        EXPECT_FALSE(map->GetChildWindow(str::getFormatted("gBat%d", n), -1)->GetFlags() & ZI50::TWindow::kVisible);

    // The script's venueRec() call chooses the hotel and fills vSelected and gSelected; until then
    // the map's own getVenue() is 0.
    world.Lua("venueRec()");
    EXPECT_EQ(world.Num("vSelected"), 1);
    EXPECT_EQ(world.Num("gSelected"), 1);
    EXPECT_EQ(world.PictureOf(Level(map, 1)), "buttons/checkdown");
    EXPECT_TRUE(Level(map, 1)->GetEnabled());
    EXPECT_EQ(map->getLastSelectedLevel(), Level(map, 1));
    for (int n = 2; n <= 50; ++n) {
        EXPECT_EQ(world.PictureOf(Level(map, n)), "hotel/venues/off") << n;
        EXPECT_EQ(world.PictureOf(Level(map, n), "image2"), "hotel/venues/off") << n;
        EXPECT_FALSE(Level(map, n)->GetEnabled()) << n;
    }
    // The space before the number and the tag after it make the match exact: " 1</outline>" is not
    // found in a text ending in 11.
    EXPECT_NE(world.TextOf(map, "level").find(" 1</outline>"), std::string::npos) << world.TextOf(map, "level");
    EXPECT_NE(world.TextOf(map, "score").find(" 0</outline>"), std::string::npos) << world.TextOf(map, "score");
    // The chosen hotel's lit picture sits at its "vh" corner, anchored there.
    ASSERT_EQ(map->getVenueSprite()->mChildren.size(), 1u);
    const auto& lit = map->getVenueSprite()->mChildren.front();
    EXPECT_EQ(world.PictureOf(lit->GetTexture()), "hotel/venues/venue1");
    auto game = ZI50::TSprite::GetCast<KGameSprite>(lit);
    // Stops the test here if the cast fails, since the next lines read through the pointer.
    ASSERT_TRUE(game);
    EXPECT_EQ(game->getLocation().x, SpotOf(1).x - 8);
    EXPECT_EQ(game->getLocation().y, SpotOf(1).y - 6);
    // The selection frame rings the chosen level.
    ZI50::TWindow* frame = map->GetChildWindow("gBitmap0003", -1);
    EXPECT_EQ(frame->GetRect().left, Level(map, 1)->GetRect().left - kScaled(10));
    EXPECT_EQ(frame->GetRect().top, Level(map, 1)->GetRect().top - kScaled(10));
}

TEST_F(StoryMapTest, ProgressOpensLevelsAndHotels)
{
    // With 10 won, level 11 is playable, so hotels 1 and 2 are open and 3, 4 and 5 give three
    // closed pictures. With 24 won, hotel 3 is open too and two remain.
    struct Case { int won; int venue; int selected; int closedPictures; } cases[] = {
        {10, 2, 11, 3},   // 11 is playable: the second hotel opens
        {24, 3, 25, 2},
        {49, 5, 50, 0},   // everything open: no closed pictures, no haunted scene
        {50, 5, 50, 0},
    };
    for (const Case& c : cases) {
        world.SetLastLevel(c.won);
        // Every third level gets result 3 and the others 2, so level 3 should look expert and
        // level 4 goal.
        for (int n = 1; n <= c.won; ++n)
            world.SetResult(n, n % 3 == 0 ? 3 : 2, 1000 + n);
        KMetamap* map = world.MakeStoryMap();
        EXPECT_EQ(CountPictures(map, "hotel/venues/venuelocked"), c.closedPictures) << c.won;
        EXPECT_EQ(map->getScene().isActive(), c.closedPictures > 0) << c.won;
        world.Lua("venueRec()");
        EXPECT_EQ(map->getVenue(), c.venue) << c.won;
        EXPECT_EQ(world.Num("vSelected"), c.venue) << c.won;
        EXPECT_EQ(world.Num("gSelected"), c.selected) << c.won;
        const int playable = std::min(c.won + 1, 50);
        for (int n = 1; n <= 50; ++n) {
            // Hotel 3 spans levels 21 to 30. With 24 won, 21 to 25 are enabled, 26 to 30 are not
            // yet playable, and 1 to 20 are disabled because their hotel is not the one shown.
            const bool inVenue = n > 10 * c.venue - 10 && n <= 10 * c.venue;
            EXPECT_EQ(Level(map, n)->GetEnabled(), inVenue && n <= playable) << c.won << " level " << n;
        }
        // Level 3 (expert) and 4 (goal) keep their looks.
        if (c.venue == 1 || c.won >= 49) {
            world.Lua("vSelected = 1 showLevelsForVenue()");
            EXPECT_EQ(world.PictureOf(Level(map, 3)), "hotel/venues/expert") << c.won;
            EXPECT_EQ(world.PictureOf(Level(map, 4)), "hotel/venues/goal") << c.won;
            EXPECT_EQ(world.Num("gSelected"), 10) << "a fully open hotel proposes its last level";
        }
        // The next case needs a map built after its own progress is written, so this one is
        // removed first.
        delete map;
    }
}

// With 24 won the highest playable level is 25, in hotel 3. Choosing hotel 2 by hand therefore
// finds all of 11 to 20 open, and the proposal is its last level, 20, not 25.
TEST_F(StoryMapTest, AnEarlierHotelProposesItsLastLevelAndHidesTheOthers)
{
    world.SetLastLevel(24);
    world.SetResult(20, 3, 4321);
    world.SetResult(19, 2, 1000);
    KMetamap* map = world.MakeStoryMap();
    world.Lua("vSelected = 2 showLevelsForVenue()");
    EXPECT_EQ(world.Num("gSelected"), 20);
    EXPECT_EQ(map->getLastSelectedLevel(), Level(map, 20));
    EXPECT_EQ(world.PictureOf(Level(map, 20)), "hotel/venues/expertdown");
    EXPECT_NE(world.TextOf(map, "level").find(" 20</outline>"), std::string::npos) << world.TextOf(map, "level");
    EXPECT_NE(world.TextOf(map, "score").find(" 4321</outline>"), std::string::npos) << world.TextOf(map, "score");
    for (int n = 1; n <= 50; ++n) {
        // Buttons of the other hotels stay in place but turn fully transparent. They must be
        // disabled as well, because the hotels' buttons lie on top of each other and an unseen one
        // could take the press.
        ZI50::TImage* image = ZI50::TWindow::GetCast<ZI50::TImage>(Level(map, n)->GetChildWindow("image0", 1));
        const bool inVenue = n >= 11 && n <= 20;
        EXPECT_EQ(image->GetAlpha(), inVenue ? 1.0f : 0.0f) << n;
        if (!inVenue) {
            EXPECT_FALSE(Level(map, n)->GetEnabled()) << n;
        }
    }
    EXPECT_EQ(world.TextOf(Level(map, 15), "label"), "<outline color=\"FFFFFF\" size=0.3>15</outline>");
    // Level 3 belongs to hotel 1, which is not shown, yet hideButtons(false) enables it again.
    world.Lua("hideButtons(false)");
    EXPECT_TRUE(Level(map, 3)->GetEnabled());
}

TEST_F(StoryMapTest, PressingALevelSelectsIt)
{
    world.SetLastLevel(14);
    for (int n = 1; n <= 14; ++n)
        world.SetResult(n, n == 12 ? 3 : 2, 500 + n);
    KMetamap* map = world.MakeStoryMap();
    world.Lua("venueRec()");
    EXPECT_EQ(world.Num("gSelected"), 15);

    // Pressing alone selects nothing: the Lua call on the next line finds the pressed button,
    // updates looks, score and frame, and returns its number.
    MapWorld::Press(Level(map, 12));
    world.Lua("picked = GetCurrentSelectedLevel()");
    EXPECT_EQ(world.Num("picked"), 12);
    EXPECT_EQ(world.Num("gSelected"), 15) << "the script moves gSelected, not the map";
    EXPECT_EQ(map->getLastSelectedLevel(), Level(map, 12));
    EXPECT_EQ(world.PictureOf(Level(map, 12)), "hotel/venues/expertdown");
    EXPECT_EQ(world.PictureOf(Level(map, 11)), "hotel/venues/goal");
    // Level 15 is playable but has no result, so its plain look is "level" rather than "goal" or
    // "expert".
    EXPECT_EQ(world.PictureOf(Level(map, 15)), "hotel/venues/level") << "the level chosen before: its plain look";
    EXPECT_EQ(world.PictureOf(Level(map, 13)), "hotel/venues/goal") << "after the pressed one: untouched";
    EXPECT_NE(world.TextOf(map, "score").find(" 512</outline>"), std::string::npos);
    ZI50::TWindow* frame = map->GetChildWindow("gBitmap0003", -1);
    EXPECT_EQ(frame->GetRect().left, Level(map, 12)->GetRect().left - kScaled(10));

    // Nothing pressed: 0, and every level gets its plain look.
    Level(map, 12)->SetState(ZI50::TButton::kNormal);
    EXPECT_EQ(map->GetCurrentSelectedLevel(), 0);
    EXPECT_EQ(world.PictureOf(Level(map, 12)), "hotel/venues/expert");
    EXPECT_EQ(world.PictureOf(Level(map, 15)), "hotel/venues/level");
    EXPECT_FALSE(Level(map, 30)->GetEnabled());
}

TEST_F(StoryMapTest, TappingAHotelOpensItsLevelsUnlessItIsClosed)
{
    world.SetLastLevel(14);
    KMetamap* map = world.MakeStoryMap();
    world.Lua("venueRec()");
    // Fourteen won opens hotels 1 and 2 only. The taps build on each other: a closed hotel or a
    // miss leaves the earlier choice, so 3 keeps 1, and 5 keeps 2. The far corner (119, 89) is
    // still inside, while x = 120 is already outside.
    struct Tap { int venue; int dx, dy; int shown; } taps[] = {
        {1, 5, 5, 1}, {3, 5, 5, 1}, {2, mapstest::kSpotW - 1, mapstest::kSpotH - 1, 2},
        {5, 10, 10, 2}, {1, mapstest::kSpotW, 5, 2}};  // the right edge lies outside
    for (const Tap& t : taps) {
        const TPoint p(SpotOf(t.venue).x + t.dx, SpotOf(t.venue).y + t.dy);
        EXPECT_TRUE(map->OnMouseDown(p)) << "a tap on the map is always taken";
        EXPECT_EQ(world.Num("vSelected"), t.shown) << t.venue;
    }
    // Hotel 2 is shown last and is only partly open, so the proposal is the highest playable
    // level, 15, not 20.
    EXPECT_EQ(world.Num("gSelected"), 15);
}

TEST_F(StoryMapTest, HoverShowsTheHotelsName)
{
    KMetamap* map = world.MakeStoryMap();
    ZI50::TWindow* rollover = map->GetChildWindow("gRollover", -1);
    const TPoint four = SpotOf(4);
    // The area of hotel 4 is cut short at the bottom by kScaled(35), so the second point misses it
    // and the third, one pixel higher, hits. Hotel 1 keeps its full height, down to kSpotH - 1.
    struct Move { TPoint at; bool shown; } moves[] = {
        {{four.x + 5, four.y + 5}, true},
        {{four.x + 5, four.y + mapstest::kSpotH - kScaled(35)}, false},  // venue 4's area ends higher
        {{four.x + 5, four.y + mapstest::kSpotH - kScaled(35) - 1}, true},
        {{SpotOf(1).x + 1, SpotOf(1).y + mapstest::kSpotH - 1}, true},
        {{790, 590}, false},
    };
    for (const Move& m : moves) {
        EXPECT_EQ(map->OnMouseMove(m.at), m.shown) << m.at.x << "," << m.at.y;
        EXPECT_EQ(map->isRolloverShown(), m.shown);
        // The map's flag is checked right after the move, but the caption window's visibility only
        // after an animation step.
        map->OnTaskAnimate();
        EXPECT_EQ((rollover->GetFlags() & ZI50::TWindow::kVisible) != 0, m.shown) << m.at.x << "," << m.at.y;
    }
    // The caption goes to the corner of the hotel's area, not to the pointer, which is 5 pixels
    // further in.
    map->OnMouseMove(TPoint(four.x + 5, four.y + 5));
    EXPECT_EQ(rollover->GetRect().left, four.x);
    EXPECT_EQ(rollover->GetRect().top, four.y);
    EXPECT_EQ(world.TextOf(map, "gRollText").find("VENUENAME4"), std::string::npos) << "the label's text, not its key";

    ZI50::TMessage hide(ZI50::TMessage::kGeneric, "hideMe", map);
    EXPECT_TRUE(map->OnMessage(&hide));
    EXPECT_FALSE(map->isRolloverShown());
    // The rest of the name after "showMe" is taken as a touch area. There is none called
    // "nowhere", so the message is refused and the name is logged.
    ZI50::TMessage unknown(ZI50::TMessage::kGeneric, "showMenowhere", map);
    luatest::DbgLines lines;
    EXPECT_FALSE(map->OnMessage(&unknown));
    EXPECT_TRUE(lines.Has("no touch area nowhere"));
}

TEST_F(StoryMapTest, SelectionOutsideTheHotelsIsHeld)
{
    KMetamap* map = world.MakeStoryMap();
    struct Case { const char* lua; int held; } cases[] = {
        {"vSelected = 9", 5}, {"vSelected = -2", 1}, {"vSelected = nil", 1}, {"vSelected = 'x'", 1}};
    // Numbers are held to the nearest hotel, 9 to 5 and -2 to 1, and anything that is not a number
    // becomes 1. The held value is written back to vSelected, so the bad value is set again before
    // hideButtons() is tried.
    for (const Case& c : cases) {
        luatest::DbgLines lines;
        world.Lua(std::string(c.lua) + " showLevelsForVenue()");
        EXPECT_EQ(world.Num("vSelected"), c.held) << c.lua;
        EXPECT_TRUE(lines.Has("is not a venue")) << c.lua;
        world.Lua(std::string(c.lua) + " hideButtons(true)");
        EXPECT_EQ(world.Num("vSelected"), c.held) << c.lua;
    }
    (void)map;
}

TEST_F(StoryMapTest, TheDeveloperShortcutNeedsCheatsOn)
{
    world.SetLastLevel(3);
    KMetamap* map = world.MakeStoryMap();
    luatest::DbgLines lines;
    world.Lua("DoCheat()");
    EXPECT_TRUE(lines.Has("DoCheat ignored"));
    world.Lua("won = getLastLevelPlayed()");
    EXPECT_EQ(world.Num("won"), 3);

    // The map was built with cheats off, so this also shows that the setting is read when
    // DoCheat() is called, not when the map is made.
    ZI50::TPlatform::SetConfig("cheatmode", "1");
    world.Lua("DoCheat() won = getLastLevelPlayed()");
    EXPECT_EQ(world.Num("won"), 50);
    EXPECT_EQ(world.Num("vSelected"), 5);
    (void)map;
}

TEST_F(StoryMapTest, TheLuaFunctionsFollowTheNewestMapAndOutliveNone)
{
    KMetamap* first = world.MakeStoryMap();
    KMetamap* second = world.MakeStoryMap();
    // Both maps are alive, but the Lua functions belong to the one made last: only second gets a
    // hotel, and first stays at 0.
    world.Lua("vSelected = 1 venueRec()");
    EXPECT_EQ(second->getVenue(), 1);
    EXPECT_EQ(first->getVenue(), 0);
    delete second;
    luatest::DbgLines lines;
    // After the newest map is gone the functions do not fall back to first. They stay callable,
    // and each of the three calls logs a line instead of touching the deleted map.
    world.Lua("venueRec() GetCurrentSelectedLevel() hideButtons(true)");
    EXPECT_EQ(lines.Count("called after its object was destroyed"), 3);
    delete first;
}

TEST_F(StoryMapTest, TheLevelWindowStartsWhatTheMapChose)
{
    world.SetLastLevel(12);
    KMetamap* map = world.MakeStoryMap();
    world.Lua("venueRec()");
    // With 12 won the map proposes 13, so pressing 11 proves that the level window follows the
    // pick and not the proposal.
    MapWorld::Press(Level(map, 11));
    world.Lua("gSelected = GetCurrentSelectedLevel()");
    // The map goes before the level window is made: the choice has to travel through the Lua
    // globals, which outlive the map.
    delete map;

    TGame* game = world.windows.Add<TGame>(world.windows.screen, 0, 0, 800, 600);
    ZI50::TWindowStyle style(nullptr);
    game->PostChildrenInit(style);
    EXPECT_EQ(game->GetVenue(), 2);
    EXPECT_EQ(game->GetLevel(), 11);
    delete game;
}

} // namespace
