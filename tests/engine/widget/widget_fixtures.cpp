/*
 * Builds the world the widget tests share and brings results from Lua back to C++. The constructor
 * hands a new window script to the manager; the tests then run Lua text through that script and
 * read globals as numbers or strings. TakeQueued and TakeLog first dispatch the pending window
 * messages, then have Lua join a table with '|' and empty it, and split the joined text again.
 */
#include "widget_fixtures.h"
#include "cv/script.h"
#include "cv/windowmanager.h"
#include <lua.hpp>

using namespace ZI50;

namespace widgettest {

WidgetWorld::WidgetWorld()
    : script(new TWindowScript)
{
    windows.manager.AttachWindowScript(script);
}

std::shared_ptr<MemTexture> WidgetWorld::AddTexture(const char* name, uint32_t w, uint32_t h, uint32_t argb)
{
    auto t = std::make_shared<MemTexture>(w, h, argb);
    assets.AddAsset(str(name), t, false);
    textures.push_back(t);
    return t;
}

void WidgetWorld::Lua(const std::string& text)
{
    script->DoLuaString(str(text.c_str()));
}

double WidgetWorld::Num(const char* global)
{
    return script->GetGlobalNumber(str(global));
}

std::string WidgetWorld::Str(const char* global)
{
    lua_State* L = script->GetMainState();
    lua_getglobal(L, global);
    // lua_isstring is true for numbers too, so a numeric global comes back as its text. Nil and
    // other types get markers of their own.
    std::string s = lua_isstring(L, -1) ? lua_tostring(L, -1) : (lua_isnil(L, -1) ? "<nil>" : "<?>");
    lua_pop(L, 1);
    return s;
}

void WidgetWorld::Pump()
{
    windows.manager.DispatchMessages();
}

static std::vector<std::string> Split(const std::string& all)
{
    std::vector<std::string> out;
    size_t start = 0;
    // Empty text gives an empty list, not a list with one empty entry; "a|b" gives two entries.
    while (!all.empty() && start <= all.size()) {
        size_t bar = all.find('|', start);
        out.push_back(all.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return out;
}

std::vector<std::string> WidgetWorld::TakeQueued()
{
    Pump();
    Lua("local out = {} for i, m in ipairs(gMessageQueue) do out[i] = m.type .. ':' .. m.name end "
        "queuedText = table.concat(out, '|') gMessageQueue = {}");
    return Split(Str("queuedText"));
}

std::vector<std::string> WidgetWorld::TakeLog()
{
    Pump();
    Lua("logText = table.concat(log or {}, '|') log = {}");
    return Split(Str("logText"));
}

} // namespace widgettest
