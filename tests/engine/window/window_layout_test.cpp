// Layout from styles: symbolic positions and sizes, the two passes, and the
// style lookup through the default style chain.
#include "cv/luatable.h"
#include "cv/script.h"
#include "cv/windowstyle.h"
#include "lua_testutil.h"
#include "lua_windows.h"
#include <gtest/gtest.h>
#include <lua.hpp>

using namespace ZI50;
using namespace luatest;

namespace {

// The 500 by 300 parent is the base of the expected numbers in these tests. It is built from
// world, so world must stay declared before it.
struct Layout : ::testing::Test {
    TScript script;
    WindowWorld world;
    TWindow* parent = world.Add(world.screen, 0, 0, 500, 300);

    // The argument is a Lua table constructor, since it is pasted after an assignment. The global
    // tmpstyle is overwritten by each call, and the caller owns the returned table object.
    std::unique_ptr<TLuaTable> Style(const std::string& lua)
    {
        script.DoLuaString(("tmpstyle = " + lua).c_str());
        return std::unique_ptr<TLuaTable>(script.GetGlobalTable("tmpstyle"));
    }
    // Runs the first layout pass, and the second one on request, on a fresh child of parent. The
    // result is relative to the parent's corner. The table is declared before the style that gets
    // its raw pointer, so it is destroyed after it.
    TRect Place(const std::string& lua, bool post = false)
    {
        std::unique_ptr<TLuaTable> t = Style(lua);
        TWindowStyle style(t.get());
        TWindow* w = new TWindow;
        // Adoption comes before Init because the symbolic values are resolved against the parent's
        // size.
        parent->AdoptChild(w, true);
        w->Init(style);
        if (post)
            w->PostChildrenInit(style);
        return w->GetRect();
    }
};

TEST_F(Layout, SymbolicValuesResolveAgainstTheParent)
{
    // Values near 80000 mean the centre and values near 160000 the far edge, and the difference is
    // an offset in pixels. So 80010 gives (500 - 100) / 2 + 10 = 210, and 159990 gives 500 - 10 =
    // 490. As a width, 159990 from x = 20 reaches to 490, while 159980 on a centred window gives
    // 500 - 20 = 480, placed at 10. A negative width makes x the right edge: 300 - 100 = 200. With
    // align 1, x is the middle: 250 - 50 = 200.
    struct Case { const char* style; TRect want; } cases[] = {
        {"{ x = 80000, w = 100, h = 10 }", TRect(200, 0, 300, 10)},
        {"{ x = 80010, w = 100, h = 10 }", TRect(210, 0, 310, 10)},
        {"{ x = 160000, align = 2, w = 100, h = 10 }", TRect(400, 0, 500, 10)},
        {"{ x = 159990, w = 50, h = 10 }", TRect(490, 0, 540, 10)},
        {"{ x = 20, w = 159990, h = 10 }", TRect(20, 0, 490, 10)},
        {"{ x = 80000, w = 160000, h = 10 }", TRect(0, 0, 500, 10)},
        {"{ x = 80000, w = 159980, h = 10 }", TRect(10, 0, 490, 10)},
        {"{ x = 300, w = -100, h = 10 }", TRect(200, 0, 300, 10)},
        {"{ x = 250, align = 1, w = 100, h = 10 }", TRect(200, 0, 300, 10)},
        {"{ y = 80000, h = 100, w = 10 }", TRect(0, 100, 10, 200)},
        {"{ y = 160000, align = 8, h = 50, w = 10 }", TRect(0, 250, 10, 300)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, Place(c.style)) << c.style;
}

TEST_F(Layout, SecondPassFillsInWhatTheFirstLeftUnset)
{
    // Centred without a width: unplaced by Init, placed after fitting.
    std::unique_ptr<TLuaTable> t = Style("{ x = 80000, y = 20, fit = true }");
    // The same style object serves both passes, as the second one reads the position and fit
    // again.
    TWindowStyle style(t.get());
    TWindow* w = new TWindow;
    parent->AdoptChild(w, true);
    w->Init(style);
    EXPECT_EQ(0, w->GetRect().left);
    EXPECT_EQ(0u, w->GetWindowWidth());
    // The child is what gives the window a size, so it has to be there before the second pass.
    // Fitting yields 100 by 40, and centring then gives (500 - 100) / 2 = 200, with the bottom at
    // 20 + 40 = 60.
    world.Add(w, 0, 0, 100, 40);
    w->PostChildrenInit(style);
    EXPECT_EQ(TRect(200, 20, 300, 60), w->GetRect());

    // A window moved by code between the passes keeps its place.
    std::unique_ptr<TLuaTable> t2 = Style("{ x = 80000, w = 100, h = 10 }");
    TWindowStyle style2(t2.get());
    TWindow* moved = new TWindow;
    parent->AdoptChild(moved, true);
    moved->Init(style2);
    // Init had put this window at 200. The second pass would return it there if it placed windows
    // without checking whether they had been moved.
    moved->SetWindowPos(50, 0);
    moved->PostChildrenInit(style2);
    EXPECT_EQ(50, moved->GetRect().left);
}

TEST_F(Layout, StyleLookupFollowsTheDefaultStyleChainOnly)
{
    // The default style holds 'shared' itself and the other two keys one level up, so the lookups
    // below must climb its parent link to find them.
    script.DoLuaString("gCurrentDefaultStyle = { parent = { inherited = 'grand', fromDefaultParent = 1 }, "
                       "shared = 'default' }");
    // This style has a parent table too, but that one is not searched: 'ownParent' falls through
    // to the caller's default. The value of 'shared' shows that the style's own entry beats the
    // default style's.
    std::unique_ptr<TLuaTable> t = Style("{ shared = 'own', parent = { ownParent = 'no' }, fit = 'true' }");
    TWindowStyle style(t.get());
    lua_State* L = script.GetMainState();
    // Lookups climb through tables on the Lua stack. The level is compared after them, because an
    // entry left behind by each call would pile up.
    int top = lua_gettop(L);
    EXPECT_EQ("own", std::string(style.GetString("shared", "").get_utf8()));
    EXPECT_EQ("grand", std::string(style.GetString("inherited", "").get_utf8()));
    EXPECT_EQ("none", std::string(style.GetString("ownParent", "none").get_utf8()));
    EXPECT_EQ(1, style.GetNumber("fromDefaultParent", 0));
    DbgLines dbg;
    // The string 'true' is not a boolean. The key does exist, so the caller's default of true is
    // not used either: the result is false, with one line in the debug log.
    EXPECT_FALSE(style.GetBool("fit", true));
    EXPECT_EQ(1, dbg.Count("PopBool used on lua string true"));
    EXPECT_EQ(top, lua_gettop(L));

    // A default style that is not a table must end the search quietly, giving the caller's default
    // and leaving the stack level as it was.
    script.DoLuaString("gCurrentDefaultStyle = 5");
    EXPECT_EQ("d", std::string(style.GetString("inherited", "d").get_utf8()));
    EXPECT_EQ(top, lua_gettop(L));
}

} // namespace
