// The dialog bundle and its run (see dialog_run.h).
#include "dialog_run.h"
#include <sys/stat.h>
#include <cstdlib>
#include <lua.hpp>
#include "cv/button.h"
#include "cv/handheld.h"
#include "cv/platform.h"
#include "cv/slider.h"
#include "cv/textedit.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include "golden.h"
#include "host_harness.h"

using namespace ZI50;

namespace dialogrun {

namespace {

// The dialog: a panel with every kind of widget, laid out at (20, 30).
const char* kDialog =
    "MakeDialog{ Bitmap{ name = 'body', x = 20, y = 30, image = 'panel',"
    " Button{ name = 'push', x = 10, y = 10, type = kPush, graphics = {'push_up', 'push_down', 'push_over'} },"
    " Button{ name = 'toggle', x = 80, y = 10, type = kToggle,"
    "   graphics = {'box_off', 'box_on', 'box_off', 'box_on'} },"
    " Button{ name = 'r1', x = 10, y = 50, type = kRadio, beginGroup = true, on = true,"
    "   graphics = {'box_off', 'box_on', 'box_off', 'box_on'} },"
    " Button{ name = 'r2', x = 60, y = 50, type = kRadio, graphics = {'box_off', 'box_on', 'box_off', 'box_on'} },"
    " Button{ name = 'r3', x = 110, y = 50, type = kRadio, graphics = {'box_off', 'box_on', 'box_off', 'box_on'} },"
    " Text{ name = 'text', x = 10, y = 90, w = 300, h = 30, label = \"go <a id='push'>there</a> now\" },"
    " TextEdit{ name = 'edit', x = 10, y = 130, w = 200, h = 24 },"
    " Slider{ name = 'slider', x = 10, y = 160, w = 200, h = 20, sliderimage = 'thumb', sliderrollimage = 'thumb_roll',"
    "   railtop = 'rail', railmid = 'rail', railbot = 'rail' },"
    " Button{ name = 'close', x = 300, y = 250, type = kPush, close = true,"
    "   graphics = {'push_up', 'push_down', 'push_over'} } } }";

// The screen: logs each message the modal loop takes, then keeps the result.
const char* kScreen =
    "return function() log = {} local wait = WaitForMessage "
    "WaitForMessage = function(...) local m = wait(...) "
    "if m then log[#log + 1] = m.type .. ':' .. m.name end return m end "
    "result = DoModal('dialogs/all.lua') end";

// A plain rectangle with a two-pixel border.
void WriteBox(const std::string& path, int w, int h, uint32_t fill, uint32_t border)
{
    goldentest::TImageRGBA image;
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            uint32_t c = edge ? border : fill;
            // Colours are packed with red in the top byte and alpha in the lowest, so 0xf4e3c8ff
            // becomes the bytes f4 e3 c8 ff. Rows follow one another without padding, four bytes
            // to a pixel.
            unsigned char* p = &image.pixels[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c >> 24;
            p[1] = (c >> 16) & 0xff;
            p[2] = (c >> 8) & 0xff;
            p[3] = c & 0xff;
        }
    }
    goldentest::WritePng(path, image);
}

void WriteBundle(const std::string& folder)
{
    // mkdir makes one level at a time, so parents come first and the parent of folder itself must
    // already exist. The results are not examined: a directory left by an earlier run is simply
    // used again.
    const std::string assets = folder + "/assets";
    mkdir(folder.c_str(), 0700);
    mkdir(assets.c_str(), 0700);
    mkdir((assets + "/dialogs").c_str(), 0700);
    mkdir((assets + "/scripts").c_str(), 0700);
    hosttest::WriteFile(assets + "/dialogs/all.lua", kDialog);
    hosttest::WriteFile(assets + "/scripts/all.lua", kScreen);
    // The art's sizes, added to the positions in kDialog, decide where a tap must land. The close
    // button lies at (300, 250) in a body at (20, 30) and is 60 x 30, so its centre on the screen
    // is (350, 295). Changing a size here can move a widget away from the touches scripted in the
    // tests.
    WriteBox(assets + "/panel.png", 400, 300, 0xf4e3c8ffu, 0x8a4b2aff);
    WriteBox(assets + "/push_up.png", 60, 30, 0xc8553dffu, 0x5a1f12ffu);
    WriteBox(assets + "/push_down.png", 60, 30, 0x8f2f1effu, 0x5a1f12ffu);
    WriteBox(assets + "/push_over.png", 60, 30, 0xe07a5fffu, 0x5a1f12ffu);
    WriteBox(assets + "/box_off.png", 40, 20, 0xfffaf0ffu, 0x3d405bffu);
    WriteBox(assets + "/box_on.png", 40, 20, 0x81b29affu, 0x3d405bffu);
    WriteBox(assets + "/thumb.png", 20, 16, 0xf2cc8fffu, 0x3d405bffu);
    WriteBox(assets + "/thumb_roll.png", 20, 16, 0xf6dcaeffu, 0x3d405bffu);
    WriteBox(assets + "/rail.png", 8, 8, 0x3d405bffu, 0x3d405bffu);
}

// Shared by Observe, which refreshes it, and RunDialog, which resets it before the run and returns
// a copy afterwards.
TDialogOutcome sOutcome;

// A null top gives null, so Observe can ask for a widget when no modal window is open.
template <class T> T* Child(TModalWindow* top, const char* name)
{
    return top ? TWindow::GetCast<T>(top->GetChildWindow(str(name), -1)) : nullptr;
}

// Notes what the dialog shows, each frame while it is open.
void Observe()
{
    TWindowManager* windows = TPlatform::GetInstance()->GetWindowManager();
    TWindowScript* script = windows->GetScript();
    lua_State* L = script->GetState();
    // The screen script assigns this global only after DoModal returns; until then it is nil and
    // the result reads as "". The text is copied into the outcome before the pop, because Lua owns
    // the string it points to.
    lua_getglobal(L, "result");
    sOutcome.result = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    // The log is a Lua table, so Lua joins it into one string for C++ to read. The "or {}" covers
    // the frames before the script has created the table.
    script->DoLuaString(str("logText = table.concat(log or {}, ' ')"));
    lua_getglobal(L, "logText");
    sOutcome.log = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    TModalWindow* top = windows->GetTopModalWindow();
    // The toggle's presence tells that the dialog is the top modal window. Once it has closed,
    // this block is skipped and the widget fields keep what they held on the last frame it was
    // seen.
    if (TButton* toggle = Child<TButton>(top, "toggle")) {
        sOutcome.toggleOn = toggle->IsOn();
        // If more than one radio button were on, the last in this order would be reported; if none
        // is, the previous answer stays.
        for (const char* r : {"r1", "r2", "r3"}) {
            if (TButton* b = Child<TButton>(top, r); b && b->IsOn())
                sOutcome.radio = r;
        }
        if (TSlider* s = Child<TSlider>(top, "slider"))
            sOutcome.slider = s->GetValue();
        if (TTextEdit* e = Child<TTextEdit>(top, "edit"))
            sOutcome.edit = e->GetText().std_str();
    }
}

} // namespace

TDialogOutcome RunDialog(const std::string& folder, const std::vector<std::string>& args,
                         std::function<void(int, const TDialogOutcome&)> drive)
{
    WriteBundle(folder);
    // Set before the engine starts, since the resources folder is chosen only once; the 1 replaces
    // a value already in the environment.
    setenv("VANTREL_BUNDLE", folder.c_str(), 1);
    hosttest::EnsureVTInit();
    TPlatform::SetConfig(str("windowtitle"), str("vantrel-dialog"));
    // The record is replaced first: doing it after the hooks are assigned would discard them.
    hosttest::Rec() = hosttest::TRecord();
    hosttest::Rec().windows = true;
    hosttest::Rec().onInit = [] {
        // As a game does at start: the display mode, which makes the screen window.
        THandheldPlatform::GetInstance()->SetDisplay(
            THandheldPlatform::TDisplayMode(THandheldPlatform::GetInstance()->GetDisplayMode()));
        TPlatform::GetInstance()->GetWindowManager()->GetScript()->RunScript(str("scripts/all.lua"));
    };
    // Observing first lets drive see this frame's state. The lambda holds its own copy of drive
    // because it stays in the record after this function returns. A button's result is picked up
    // by a later update, so the run needs at least one more frame after the dialog closes.
    hosttest::Rec().onUpdate = [drive](int frame) {
        Observe();
        if (drive)
            drive(frame, sOutcome);
    };
    // Cleared just before the run; status stays -1 for drive, as it is known only when RunHost
    // returns.
    sOutcome = TDialogOutcome();
    sOutcome.status = hosttest::RunHost(args);
    return sOutcome;
}

} // namespace dialogrun
