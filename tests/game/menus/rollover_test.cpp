// The rollover area shows its target window (and text) while hovered and
// hides it when the pointer leaves its client rectangle (right and bottom
// edges are outside) or the window; the cursor overlay follows the pointer
// and draws nothing without a sprite; the help window's page.
#include "cv/sprite.h"
#include "cv/textwindow.h"
#include "help.h"
#include "menus_world.h"
#include "rollover.h"
#include "settings.h"
#include "toskel/media/gamesprite.h"
#include <gtest/gtest.h>

using namespace ZI50;
using menustest::MenusWorld;

namespace {

// The three areas cover a text target with its own text, a target that is a plain window, and no
// target at all. The two targets are siblings of the areas, found by name.
const char* const kRolloverDialog =
    "MakeDialog{ Window{ name = 'body', x = 0, y = 0, w = 800, h = 600,"
    " RolloverWindow{ name = 'area', x = 100, y = 100, w = 50, h = 40, activate = 'tip', text = 'Hello' },"
    " RolloverWindow{ name = 'plain', x = 300, y = 100, w = 50, h = 40, activate = 'box' },"
    " RolloverWindow{ name = 'blind', x = 500, y = 100, w = 50, h = 40 },"
    " Text{ name = 'tip', x = 100, y = 200, w = 200, h = 30, label = 'old' },"
    " Window{ name = 'box', x = 300, y = 200, w = 20, h = 20 } } }";

struct Rollover : ::testing::Test {
    MenusWorld world;
    void SetUp() override
    {
        world.manager().AddWindowType("RolloverWindow", TRolloverWindow::ClassId());
        ASSERT_TRUE(world.OpenDialog("rollover", kRolloverDialog));
        // Both targets start hidden, so a visible one later can only be the work of its area.
        world.Child("tip")->SetFlag(TWindow::kVisible, false);
        world.Child("box")->SetFlag(TWindow::kVisible, false);
    }
    TRolloverWindow* Area(const char* name) { return TWindow::GetCast<TRolloverWindow>(world.Child(name)); }
    // This and TipText use the child without a null check, so pass only names that the dialog
    // declares.
    bool Visible(const char* name) { return (world.Child(name)->GetFlags() & TWindow::kVisible) != 0; }
    std::string TipText() { return TWindow::GetCast<TText>(world.Child("tip"))->GetText().c_str(); }
};

TEST_F(Rollover, HoverShowsTheTipWithItsTextUntilThePointerLeaves)
{
    TRolloverWindow* area = Area("area");
    ASSERT_TRUE(area);
    // Points are relative to the area's own corner: (10, 10) is inside although the area itself
    // sits at (100, 100).
    EXPECT_FALSE(area->OnMouseMove(TPoint(10, 10)));  // never takes the event
    EXPECT_TRUE(area->IsHovered());
    EXPECT_TRUE(Visible("tip"));
    EXPECT_EQ(TipText(), "Hello");
    // The area listens on its modal window only while it is hovered. The checks below expect the
    // registration to end together with the hover.
    EXPECT_TRUE(area->FindParentModal()->IsMouseListener(area));
    // The area is 50 by 40, so x runs from 0 to 49 and y from 0 to 39. (49, 39) is the last point
    // inside, and x = 50 already ends the hover.
    area->OnMouseMove(TPoint(49, 39));  // still inside
    EXPECT_TRUE(area->IsHovered());
    area->OnMouseMove(TPoint(50, 10));  // the right edge is outside
    EXPECT_FALSE(area->IsHovered());
    EXPECT_FALSE(Visible("tip"));
    EXPECT_FALSE(area->FindParentModal()->IsMouseListener(area));
    // The hover has to start again before each further way out is tried, otherwise the checks for
    // its end would pass without testing anything.
    area->OnMouseMove(TPoint(1, 1));
    area->OnMouseMove(TPoint(10, 40));  // the bottom edge too
    EXPECT_FALSE(area->IsHovered());
    area->OnMouseMove(TPoint(1, 1));
    EXPECT_FALSE(area->OnMouseLeave());
    EXPECT_FALSE(area->IsHovered());
    EXPECT_FALSE(Visible("tip"));
}

TEST_F(Rollover, TargetsThatAreNoTextAndAreasWithoutTargets)
{
    TRolloverWindow* plain = Area("plain");
    TRolloverWindow* blind = Area("blind");
    ASSERT_TRUE(plain && blind);
    plain->OnMouseMove(TPoint(5, 5));
    EXPECT_TRUE(Visible("box"));
    // This area has no text and its target is no TText, so the label of the other area's tip must
    // keep its first value.
    EXPECT_EQ(TipText(), "old");
    plain->OnMouseLeave();
    EXPECT_FALSE(Visible("box"));
    // Without a target there is nothing to show, yet the hover state and the listener are kept as
    // for the other areas.
    blind->OnMouseMove(TPoint(5, 5));
    EXPECT_TRUE(blind->IsHovered());
    EXPECT_TRUE(blind->FindParentModal()->IsMouseListener(blind));
}

TEST(CustomCursor, FollowsThePointerAndDrawsOnlyWithASprite)
{
    MenusWorld world;
    TSettings* settings = TSettings::CreateSettings();
    settings->InitGameToSettings();
    TCustomCursor* cursor = settings->GetCustomCursor();
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->GetWindowWidth(), 800u);  // the screen window's size
    // The cursor stays hidden until the first mouse move tells it where the pointer is.
    EXPECT_TRUE(cursor->IsHidden());
    EXPECT_FALSE(cursor->OnMouseMove(TPoint(30, 40)));
    EXPECT_FALSE(cursor->IsHidden());
    EXPECT_EQ(cursor->GetPosition().x, 30.0f);
    EXPECT_TRUE(world.manager().GetTopModalWindow()->IsMouseListener(cursor));
    cursor->Draw();  // no sprite: nothing

    std::shared_ptr<TSprite> sprite = TSprite::Create(0);
    // A foreign flag is set beforehand. The check for exactly kUseCenter then shows that
    // SetCursorSprite replaces the flags instead of adding to them.
    sprite->mDrawSpec.mFlags = TDrawSpec::kFlipHorizontal;
    cursor->SetCursorSprite(sprite, TVec2(3, 4));
    EXPECT_EQ(sprite->mDrawSpec.mFlags, (uint32_t)TDrawSpec::kUseCenter);
    EXPECT_EQ(sprite->mDrawSpec.mCenter.y, 4.0f);
    cursor->Draw();
    // The sprite is placed at the pointer's own x of 30, not at 30 - 3 = 27. The offset given with
    // the sprite is carried by mCenter alone.
    EXPECT_EQ(sprite->mDrawSpec.mMatrix.GetTranslation().x, 30.0f);
    EXPECT_FALSE(cursor->OnMouseLeave());
    EXPECT_TRUE(cursor->IsHidden());
    EXPECT_FALSE(world.manager().GetTopModalWindow()->IsMouseListener(cursor));

    // The settings clear the sprite when they go.
    TSettings::DeleteSettings();
    // The cursor is read after the settings are deleted, so it must outlive them; only its sprite
    // is released.
    EXPECT_FALSE(cursor->GetCursorSprite());
}

TEST(Help, PagesAreCentredAndTheGlobalFollowsTheLastWindow)
{
    MenusWorld world;
    world.manager().AddWindowType("HelpWindow", THelp::ClassId());
    // The odd width shows the rounding: 801 / 2 is cut to 400, not 400.5, while 600 / 2 gives 300
    // exactly.
    ASSERT_TRUE(world.OpenDialog("help", "MakeDialog{ HelpWindow{ name = 'help', x = 0, y = 0, w = 801, h = 600 } }"));
    THelp* help = TWindow::GetCast<THelp>(world.Child("help"));
    ASSERT_TRUE(help);
    EXPECT_FALSE(help->GetPage());
    help->Draw();  // no page yet: nothing drawn
    world.Lua("ShowHelpImages(2)");
    ASSERT_TRUE(help->GetPage());
    EXPECT_EQ(help->GetPage()->getLocation().x, 400.0f);
    EXPECT_EQ(help->GetPage()->getLocation().y, 300.0f);
    // A missing picture still leaves a page object with a position, so a non-null page does not
    // imply a texture.
    EXPECT_FALSE(help->GetPage()->GetTexture());  // "help/help2" is not there
}

} // namespace
