// The comic window: its hook takes any argument and changes nothing, stays
// with the newest comic window, and is harmless once that window is gone.
#include "cv/windowstyle.h"
#include "lua_testutil.h"
#include "maps_world.h"
#include "tarrowin/maps/comic.h"
#include <gtest/gtest.h>

namespace {

TEST(Comic, TheHookTakesAnyTextAndChangesNothing)
{
    mapstest::MapWorld world;
    KComic* comic = world.windows.Add<KComic>(world.windows.screen, 0, 0, 800, 600);
    ZI50::TWindowStyle style(nullptr);
    comic->Init(style);
    world.Lua("a, b = 1, 2");
    const char* calls[] = {"SendGameMessage('page 2')", "SendGameMessage('')", "SendGameMessage()",
                           "SendGameMessage(42)", "SendGameMessage({})"};
    for (const char* call : calls) {
        world.Lua(std::string("a, b = ") + call);
        EXPECT_EQ(world.Num("a"), 0) << call << ": returns nothing";
        world.Lua("a = 1");
    }
    EXPECT_EQ(comic->GetChildren().size(), 0u);

    delete comic;
    luatest::DbgLines lines;
    world.Lua("a = 7 SendGameMessage('late')");
    EXPECT_EQ(world.Num("a"), 7);
    EXPECT_TRUE(lines.Has("SendGameMessage called after its object was destroyed"));
}

} // namespace
