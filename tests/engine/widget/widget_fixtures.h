// Fixtures of the widget tests: textures held in memory (lockable, no GL)
// registered by name, a text window that implements the text interface,
// and a world with a window manager, an attached window script (with the
// built-in screen library) and an asset registry.
#pragma once
#include "cv/assetmanager.h"
#include "cv/texture.h"
#include "cv/widgetapi.h"
#include "cv/window.h"
#include "cv/windowscript.h"
#include "lua_testutil.h"
#include "lua_windows.h"
#include "mem_texture.h"
#include <memory>
#include <string>
#include <vector>

namespace widgettest {

// A texture whose pixels live in memory, named "mem"; draws nothing.
class MemTexture : public memtexture::TMemTexture {
public:
    MemTexture(uint32_t w, uint32_t h, uint32_t argb = 0xffffffffu) : memtexture::TMemTexture(w, h, argb)
    {
        mName = ZI50::str("mem");
    }
};

// A text window as far as widgets see one.
class FakeText : public ZI50::TWindow, public ZI50::TTextApi {
    CV_WINDOW_DYNAMIC(FakeText, ZI50::TWindow)
public:
    std::string text;
    ZI50::str GetText() override { return ZI50::str(text.c_str()); }
    void SetText(const ZI50::str& t) override { text = t.get_utf8(); }
};

struct WidgetWorld {
    ZI50::TAssetManager assets;
    luatest::WindowWorld windows;
    ZI50::TWindowScript* script;  // owned by the manager once attached
    std::vector<std::shared_ptr<ZI50::TTexture>> textures;  // the registry holds weak references

    WidgetWorld();
    ZI50::TWindowManager& manager() { return windows.manager; }
    // Registers a memory texture under name.
    std::shared_ptr<MemTexture> AddTexture(const char* name, uint32_t w, uint32_t h, uint32_t argb = 0xffffffffu);
    void Lua(const std::string& text);
    double Num(const char* global);
    std::string Str(const char* global);
    // Dispatches the queued window messages.
    void Pump();
    // "kind:name" of each message in the script's gMessageQueue, which is
    // emptied (messages no window took reach the script).
    std::vector<std::string> TakeQueued();
    // The "kind:name" entries a logging screen wrote to the global log
    // (emptied).
    std::vector<std::string> TakeLog();
};

// A screen script that opens the dialog file and logs "kind:name" of every
// message it receives in the global table log.
inline std::string kLoggingScreen(const std::string& dialog)
{
    return "return function() log = log or {} PushModal('" + dialog + "') ReadFile('" + dialog +
           "') while true do local m = WaitForMessage() "
           "if m then log[#log + 1] = m.type .. ':' .. m.name end end end";
}


} // namespace widgettest
