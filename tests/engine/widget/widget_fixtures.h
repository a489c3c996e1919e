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
#include <memory>
#include <string>
#include <vector>

namespace widgettest {

// A texture whose pixels live in memory; draws nothing.
class MemTexture : public ZI50::TTexture {
    CV_ASSET_RTTI(MemTexture, ZI50::TTexture)
public:
    MemTexture(uint32_t w, uint32_t h, uint32_t argb = 0xffffffffu) : mW(w), mH(h), mPixels((size_t)w * h, ZI50::TColor32(argb)) {}
    void DrawSprite(const ZI50::TDrawSpec&) override {}
    using ZI50::TTexture::DrawSprite;
    void CopyPixels(int32_t, int32_t, const ZI50::TRect*, std::shared_ptr<ZI50::TTexture>) override {}
    bool Lock(ZI50::TColor32** pixels, uint32_t* pitch, ELockModes) override
    {
        *pixels = mPixels.data();
        *pitch = mW;
        return true;
    }
    void Unlock() override {}
    uint32_t GetWidth() override { return mW; }
    uint32_t GetHeight() override { return mH; }
    ZI50::str GetName() const override { return ZI50::str("mem"); }
    bool IsSlow() override { return true; }
    bool IsRenderTarget() const override { return false; }
    bool HasAlpha() override { return true; }
    void Clear() override {}
    bool Save(const ZI50::str&, float) override { return false; }
    bool GetUV(float*, bool*) override { return false; }
    void Set(uint32_t x, uint32_t y, uint32_t argb) { mPixels[(size_t)y * mW + x] = ZI50::TColor32(argb); }

private:
    uint32_t mW, mH;
    std::vector<ZI50::TColor32> mPixels;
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
