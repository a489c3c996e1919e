// The loading bar and the screen fade: closing the dialog once, hiding an
// already loaded dialog, the bar's extent, a style without a bar, and the
// SetFade global after its window is gone.
#include "cv/luatable.h"
#include "cv/windowstyle.h"
#include "flow_world.h"
#include "loading.h"
#include "screenfade.h"
#include <gtest/gtest.h>
#include <lua.hpp>
#include <memory>

using flowtest::FlowWorld;

namespace {

// A style table made from Lua source (a table constructor).
std::unique_ptr<ZI50::TLuaTable> Style(FlowWorld& world, const std::string& table)
{
    lua_State* L = world.script->GetMainState();
    luaL_dostring(L, ("return " + table).c_str());
    return std::unique_ptr<ZI50::TLuaTable>(new ZI50::TLuaTable(L));
}

TEST(LoadingTest, WithEverythingLoadedTheDialogIsHiddenAndClosedOnce)
{
    FlowWorld world;
    auto* dialog = world.windows.Add(world.windows.screen, 0, 0, 400, 300);
    dialog->SetFlag(ZI50::TWindow::kVisible, true);
    auto* bar = new TLoading();
    // No asset groups: the progress is 1, so the bar refuses its parent (the
    // window manager destroys it after the frame) and hides the dialog.
    EXPECT_FALSE(dialog->AdoptChild(bar, true));
    EXPECT_TRUE(dialog->GetChildren().empty());
    EXPECT_FALSE(dialog->GetFlags() & ZI50::TWindow::kVisible);
    EXPECT_TRUE(bar->IsDone());
    EXPECT_EQ(world.QueueLength(), 1);
    EXPECT_FLOAT_EQ(bar->CheckLoaded(), 1.0f);
    bar->Done();
    EXPECT_EQ(world.QueueLength(), 1);  // posted once
    world.Lua("closed = 0 function CloseWindow() closed = closed + 1 end "
              "for _, f in ipairs(gCommandQueue) do f() end");
    EXPECT_EQ(world.Num("closed"), 1);
    world.manager().ClearDestroyedWindows();
}

TEST(LoadingTest, BarSpansItsRectangleFromOnePixelToFull)
{
    FlowWorld world;
    auto* parent = world.windows.Add(world.windows.screen, 0, 0, 400, 300);
    TLoading bar;
    parent->AdoptChild(&bar, false);
    auto table = Style(world, "{ loadingbar = { x = 10, y = 20, w = 100.7, h = 10 } }");
    ZI50::TWindowStyle style(table.get());
    bar.Init(style);
    EXPECT_EQ(bar.GetBarRect(), ZI50::TRect(10, 20, 110, 30));
    struct Case { float p; int right; } cases[] = {{0.0f, 11}, {0.5f, 60}, {1.0f, 110}};
    for (const Case& c : cases)
        EXPECT_EQ(bar.FillRight(c.p), c.right) << c.p;
    parent->OrphanChild(&bar);

    // A style without the table gives an empty bar and a warning, no crash.
    luatest::DbgLines lines;
    TLoading plain;
    auto empty = Style(world, "{ }");
    ZI50::TWindowStyle emptyStyle(empty.get());
    plain.Init(emptyStyle);
    EXPECT_EQ(plain.GetBarRect(), ZI50::TRect(0, 0, 0, 0));
    EXPECT_TRUE(lines.Has("no loadingbar table"));
}

TEST(ScreenFadeTest, SetFadeActsOnTheLastFadeWhileItLives)
{
    FlowWorld world;
    auto* first = new TScreenFade();
    auto* second = new TScreenFade();
    EXPECT_FLOAT_EQ(first->GetFade(), 0.75f);
    world.Lua("SetFade(0)");
    EXPECT_FLOAT_EQ(second->GetFade(), 0.0f);
    EXPECT_FLOAT_EQ(first->GetFade(), 0.75f);
    second->Draw();  // a fade of 0 draws nothing (and needs no renderer)
    delete second;
    world.Lua("SetFade(0.25)");  // its window is gone: nothing happens
    EXPECT_FLOAT_EQ(first->GetFade(), 0.75f);
    EXPECT_EQ(TScreenFade::GetLastConstructed(), nullptr);

    ZI50::TRect rect;
    EXPECT_FALSE(first->OnDirtyRect(nullptr));
    EXPECT_TRUE(first->OnDirtyRect(&rect));
    EXPECT_EQ(rect, ZI50::TRect(0, 0, 1311, 983));
    delete first;
}

} // namespace
