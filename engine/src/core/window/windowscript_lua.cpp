// TWindowScript's simpler Lua globals: labels, positions, visibility,
// toggles, focus, the modal stack, strings, movies, asset groups, sounds
// and FillRect. Names that find no window make them do nothing (or return
// the documented not-found values); none raises a Lua error.
#include "cv/windowscript.h"
#include "cv/assetmap.h"
#include "cv/dbg.h"
#include "cv/loader.h"
#include "cv/layeredwindow.h"
#include "cv/link.h"
#include "cv/luabind.h"
#include "cv/luatable.h"
#include "cv/modalwindow.h"
#include "cv/platform.h"
#include "cv/platformdata.h"
#include "cv/renderer.h"
#include "cv/sound.h"
#include "cv/stringtable.h"
#include "cv/task.h"
#include "cv/widgetapi.h"
#include "cv/windowmanager.h"
#include <lua.hpp>

namespace ZI50 {

static TWindowManager* Manager()
{
    return TWindowManager::GetInstance();
}

// Null when there is no manager or no modal window, so callers have to test the result.
static TModalWindow* TopModal()
{
    TWindowManager* m = Manager();
    return m ? m->GetTopModalWindow() : nullptr;
}

// The search starts at the top modal window alone. Names in the modal windows beneath it are not
// found from here, unlike in SetWindowVisible, which climbs the parents.
TWindow* TWindowScript::FindInTopModal(const str& name)
{
    TModalWindow* top = TopModal();
    return top ? top->GetChildWindow(name, -1) : nullptr;
}

// Prefers the generator in the platform data, so scripts draw from the same sequence as its other
// users. The fallback is static, so it carries on its sequence between calls and does not start
// afresh.
static TRandom& Random()
{
    if (TPlatformData* data = TPlatformData::GetInstance())
        if (data->mRandom)
            return data->GetRandom();
    static TRandom own;
    return own;
}

// The casts cut the fraction off towards zero: 1.9 becomes 1 and -1.9 becomes -1.
double TWindowScript::RandRange(double lo, double hi)
{
    return (double)Random().RandRange((int)lo, (int)hi);
}

double TWindowScript::RandFloat()
{
    // Scales the draw to a fraction. A draw of 4294967295 gives about 0.99999997, which the cast
    // to float rounds to just under 1 and not up to it.
    return (double)(float)((double)Random().Rand32() * 2.3283063671497593e-10);
}

// --- asset groups ---

void TWindowScript::LoaderReset()
{
    // Starts a new progress measure. The loaders stay in mLoaders and keep their state; they just
    // no longer count in GetAmountLoaded or WaitForAssets.
    mProgressLoaders.clear();
}

// The spec and table together form the key, so "a" with "b" is kept as "a:b". A repeated pair
// reuses its loader, and only a new loader joins the progress list: loading a known pair after
// LoaderReset does not count it again.
void TWindowScript::_Load(const str& spec, const str& table)
{
    str key = spec + ":" + table;
    // A reference into the map, so assigning the new loader also stores it there.
    TAssetLoader*& loader = mLoaders[key];
    if (!loader) {
        loader = new TAssetLoader;
        mProgressLoaders.push_back(loader);
    }
    loader->LoadSpec(spec, table);
    loader->StartLoading();
}

void TWindowScript::_Unload(const str& spec, const str& table)
{
    // The loader is only forgotten by key: it stays in the progress list
    // and is deleted with the script.
    auto it = mLoaders.find(spec + ":" + table);
    if (it == mLoaders.end())
        return;
    // Ownership moves before the key is erased, so the destructor can still delete the loader.
    // Loading the same pair later creates a new one.
    mForgottenLoaders.push_back(it->second);
    mLoaders.erase(it);
}

// A plain average in which each group weighs the same whatever its size: 1.0 and 0.5 give 0.75. An
// empty list counts as fully loaded, which also avoids a division by zero.
float TWindowScript::GetAmountLoaded()
{
    if (mProgressLoaders.empty())
        return 1.0f;
    float sum = 0;
    for (TAssetLoader* l : mProgressLoaders)
        sum += l->AmountLoaded();
    return sum / (float)mProgressLoaders.size();
}

void TWindowScript::WaitForAssets()
{
    // True as well for an empty list, so with nothing to load the wait below is skipped.
    auto loaded = [this]() {
        for (TAssetLoader* l : mProgressLoaders)
            if (!l->IsLoaded())
                return false;
        return true;
    };
    TLoader* loader = TLoader::GetInstance();
    if (loaded() || !loader)
        return;
    // The wait has a limit of 10000. When it runs out the script goes on, so it may meet assets
    // that are not loaded yet.
    if (!loader->WaitUntil(loaded, 10000))
        cvWriteDbg("WaitForAssets: the asset groups did not finish loading; going on without them");
}

// Hands back the previous setting so that the caller can restore it later.
bool TWindowScript::EnableStringTable(bool on)
{
    bool previous = mUseStringTable;
    mUseStringTable = on;
    return previous;
}

// --- labels and windows of the top modal window ---

str TWindowScript::GetLabel(const str& name)
{
    // No modal window gives an empty string. Other failures come back as text built from the name,
    // so a missing "score" yields "score_is_not_found" and callers cannot tell it from a real
    // label by type.
    if (!TopModal())
        return str();
    TWindow* w = FindInTopModal(name);
    if (!w)
        return name + "_is_not_found";
    if (TTextApi* text = cvTextOf(w))
        return text->GetText();
    if (TButtonApi* button = cvButtonOf(w))
        return button->GetLabel();
    return name + "_is_not_a_TText_window_or_TButton";
}

void TWindowScript::_RegisterHotkey(const str& hotkey, const str& buttonName)
{
    // The hotkey is registered with the modal window that is on top now, so the dialog has to be
    // pushed before its hotkeys are set. An empty hotkey is skipped.
    TModalWindow* top = TopModal();
    if (!hotkey.empty() && top)
        top->AddHotkey(hotkey, buttonName);
}

void TWindowScript::SetLabel(const str& name, const str& text)
{
    TWindow* w = FindInTopModal(name);
    if (TTextApi* t = cvTextOf(w))
        t->SetText(text);
    else if (TButtonApi* b = cvButtonOf(w))
        b->SetLabel(text);
}

str TWindowScript::TagHotKey(const str& hotkey, const str& label, const str&)
{
    if (hotkey.empty())
        return label;
    // Uses the last character of the hotkey, which suits the "@v" form that StripKeyFromLabel
    // returns. The search ignores case and takes the first match: "@s" with "Save" matches at 0
    // and gives "<u>S</u>ave", keeping the label's own case.
    int last = hotkey[-1];
    int at = label.find(last, StrFlag(kStrIgnoreCase));
    if (at < 0)
        return label;
    str result = label.substr(0, at);
    result += "<u>";
    result += str(label[at]);
    result += "</u>";
    result += label.substr(at + 1);
    return result;
}

void TWindowScript::_SetBitmap(const str& name, const str& image, double scale)
{
    if (TImageApi* img = cvImageOf(FindInTopModal(name)))
        img->SetTextureByName(image, (float)scale);
}

void TWindowScript::SetPosition(const str& name, int x, int y)
{
    TWindow* w = FindInTopModal(name);
    if (!w)
        return;
    // FixSize gets pointers to the position and to local copies of the size. It may adjust both,
    // but only the position is applied, so the window keeps its size.
    int width = (int)w->GetWindowWidth();
    int height = (int)w->GetWindowHeight();
    w->FixSize(&x, &width, &TWindow::GetWindowWidth, false, false);
    w->FixSize(&y, &height, &TWindow::GetWindowHeight, false, false);
    w->SetWindowPos(x, y);
}

void TWindowScript::PlaySound(const str& name)
{
    if (std::shared_ptr<TSound> sound = TSound::Get(name, false))
        sound->Play(false, 0.0f);
}

int TWindowScript::LuaSetCommand(lua_State* L)
{
    str name = LPCD::Type<str>::Get(L, 1);
    if (lua_gettop(L) < 1)
        return 0;
    // The function object is made before the button is looked up. A button takes it over; if the
    // name leads to no button it has to be deleted here.
    TLuaFunction* function = new TLuaFunction(L);
    if (TButtonApi* button = cvButtonOf(FindInTopModal(name)))
        button->SetLuaCommand(function);
    else
        delete function;
    return 0;
}

void TWindowScript::SetWindowName(const str& name)
{
    if (TWindow* w = GetCurrentWindow())
        w->SetName(name);
}

// Clamps the script's rectangle to the screen before drawing. Missing entries in either table
// count as 0, the fourth colour component included.
void TWindowScript::FillRect(TLuaTable* rect, TLuaTable* colour)
{
    TRenderer* r = TRenderer::PeekInstance();
    if (!r || !rect || !colour)
        return;
    // Limits a Lua number to 0..2147483647 before the cast, since converting an out-of-range
    // double to an integer is undefined in C++. -5 gives 0, 10.7 gives 10 and 3e9 gives
    // 2147483647.
    auto coord = [&](int i) { double v = rect->GetNumber(i, 0); return v <= 0 ? 0 : (v >= 2147483647.0 ? 2147483647 : (int32_t)(uint32_t)v); };
    TURect area(coord(1), coord(2), coord(3), coord(4));
    area.Check();
    TColor c((float)colour->GetNumber(1, 0), (float)colour->GetNumber(2, 0), (float)colour->GetNumber(3, 0),
             (float)colour->GetNumber(4, 0));
    TRect screen;
    TWindowManager* m = Manager();
    if (m && m->GetScreen())
        screen = m->GetScreen()->GetWindowRect();
    else
        screen = r->GetViewport();
    // Intersects with the screen: on one 800 wide, an area from 700 to 2000 becomes 700 to 800. An
    // area wholly outside ends with left not below right, or top not below bottom, and nothing is
    // drawn.
    area.left = std::max(area.left, screen.left);
    area.top = std::max(area.top, screen.top);
    area.right = std::min(area.right, screen.right);
    area.bottom = std::min(area.bottom, screen.bottom);
    if (area.left >= area.right || area.top >= area.bottom)
        return;
    // The push and pop must stay paired, or the clipping would carry over into later drawing.
    r->PushClippingRectangle(area);
    r->FillRect(area, c);
    r->PopClippingRectangle();
}

double TWindowScript::GetTimer()
{
    return (double)TPlatform::GetTime();
}

void TWindowScript::DoSelectLayer(int layer)
{
    TWindow* w = GetCurrentWindow();
    // Does nothing unless the current window is a TLayeredWindow.
    if (TLayeredWindow* layered = TWindow::GetCast<TLayeredWindow>(w))
        layered->SetCurrentLayer(layer);
}

bool TWindowScript::SetWindowVisible(const str& name, bool visible)
{
    // Climbs from the top modal window through its parents and stops at the first one that knows
    // the name. A window of that name in the top dialog therefore hides one further down.
    for (TWindow* w = TopModal(); w; w = w->GetParent()) {
        TWindow* found = w->GetChildWindow(name, -1);
        if (!found)
            continue;
        found->SetFlag(TWindow::kVisible, visible);
        // A button may be under the cursor when it is hidden, so it is told that the mouse has
        // left.
        if (!visible && cvButtonOf(found))
            found->OnMouseLeave();
        if (TWindowManager* m = Manager())
            m->InvalidateScreen();
        return true;
    }
    return false;
}

// The first window of that name decides, even if it is not a button. False can therefore mean off,
// not a button, or not found.
bool TWindowScript::GetButtonToggleState(const str& name)
{
    for (TWindow* w = TopModal(); w; w = w->GetParent()) {
        TWindow* found = w->GetChildWindow(name, -1);
        if (!found)
            continue;
        TButtonApi* button = cvButtonOf(found);
        return button ? button->IsOn() : false;
    }
    return false;
}

void TWindowScript::SetButtonToggleState(const str& name, bool on)
{
    // Unlike the getter, this does not stop at the first match: it sets a button found at each
    // level up the parent chain.
    for (TWindow* w = TopModal(); w; w = w->GetParent())
        if (TButtonApi* button = cvButtonOf(w->GetChildWindow(name, -1)))
            button->SetOn(on);
}

void TWindowScript::LuaPopWindow()
{
    PopWindow();
}

// Searches below the current window of the creation stack, not the top modal window. A name that
// is not found passes null to SetFocus. While no window has the focus, key events go to the top
// modal window.
void TWindowScript::RealSetFocus(const str& name)
{
    TWindow* current = GetCurrentWindow();
    TWindow* found = current ? current->GetChildWindow(name, -1) : nullptr;
    if (TWindowManager* m = Manager())
        m->SetFocus(found);
}

bool TWindowScript::StringToClipboard(const str&)
{
    // There is no clipboard service on this platform.
    return false;
}

void TWindowScript::UpdateWindow()
{
    if (TWindowManager* m = Manager())
        m->InvalidateScreen();
}

str TWindowScript::PushModal(const str& name)
{
    TModalWindow* modal = new TModalWindow;
    modal->SetName(name);
    // The manager takes over the new window. With no manager it becomes the root of the creation
    // stack directly. The returned ID is what the script can use to refer to it.
    if (TWindowManager* m = Manager())
        m->PushModal(modal);
    else
        NewModalWindow(modal);
    return modal->GetID();
}

void TWindowScript::ClearModalChildren()
{
    TModalWindow* top = TopModal();
    if (!top)
        return;
    // The tasks go first, because they may still refer to the children that are destroyed next.
    top->DestroyTasks();
    top->DestroyAllChildren();
    top->SetWindowSize(0, 0);
    top->SetWindowPos(0, 0);
}

int TWindowScript::GetModalChildCount()
{
    TModalWindow* top = TopModal();
    return top ? (int)top->GetChildren().size() : 0;
}

// Counts the top modal window and its chain of parents, so a modal window whose parent is the root
// gives 2. Without a modal window the result is 0.
int TWindowScript::GetWindowDepth()
{
    int depth = 0;
    for (TWindow* w = TopModal(); w; w = w->GetParent())
        ++depth;
    return depth;
}

void TWindowScript::DoPopModal(const str& name)
{
    if (TWindowManager* m = Manager())
        m->PopModal(name);
}

str TWindowScript::_GetString(const str& id, const str& p1, const str& p2, const str& p3, const str& p4,
                              const str& p5)
{
    // A leading '#' marks literal text that skips the table: "#Hello" gives "Hello". Without a
    // string table the id itself is returned, so something still shows.
    if (id.find((int)'#', StrFlag(kStrAtStartOnly), 0) == 0)
        return id.substr(1);
    TPlatformData* data = TPlatformData::GetInstance();
    TStringTable* table = data ? data->GetStringTable() : nullptr;
    if (!table)
        return id;
    return table->GetString(id, p1, p2, p3, p4, p5);
}

// --- movies: the platform's movie host never plays ---

bool TWindowScript::_StartMovie(const str& movie, bool translate, bool allowInput)
{
    // An empty name is refused before StopMovie, so a movie already running is left alone.
    if (movie.empty())
        return false;
    StopMovie();
    TFlashHost* host = new TFlashHost(movie);
    // mMovie is set only after a successful start. A failed start deletes the host and leaves no
    // movie, since the previous one has been stopped by then.
    if (!host->Start(false, translate, allowInput)) {
        delete host;
        return false;
    }
    mMovie = host;
    return true;
}

bool TWindowScript::_IsMoviePlaying()
{
    return mMovie && mMovie->IsPlaying();
}

bool TWindowScript::IsMovieReady()
{
    return mMovie && mMovie->IsReady();
}

// Can be called repeatedly: the pointer is cleared after the delete, so a second call returns at
// once. The destructor, _StartMovie and CloseRequested rely on this.
void TWindowScript::StopMovie()
{
    if (!mMovie)
        return;
    mMovie->Stop();
    delete mMovie;
    mMovie = nullptr;
}

void TWindowScript::CloseRequested()
{
    StopMovie();
}

str TWindowScript::_GetMovieVariable(const str& name, const str& def)
{
    return mMovie ? mMovie->GetVariable(name, def) : def;
}

bool TWindowScript::_SetMovieVariable(const str& name, const str& value)
{
    if (!mMovie)
        return false;
    mMovie->SetVariable(name, value);
    return true;
}

bool TWindowScript::ImageLoaded(const str& name)
{
    // False covers both a missing image window and one whose texture has not been set.
    TImageApi* img = cvImageOf(FindInTopModal(name));
    return img && img->HasTexture();
}

void TWindowScript::DestroyWindow(const str& name)
{
    TWindow* current = GetCurrentWindow();
    TWindow* found = current ? current->GetChildWindow(name, -1) : nullptr;
    if (!found || !found->GetParent())
        return;
    // The window is taken out of its parent first, so it leaves the tree at once, and then goes to
    // the manager for destruction. A window without a parent is left alone.
    found->GetParent()->OrphanChild(found);
    if (TWindowManager* m = Manager())
        m->SafeDestroyWindow(found);
}

void TWindowScript::DoFitToChildren()
{
    if (TWindow* w = GetCurrentWindow())
        w->FitToChildren();
}

} // namespace ZI50
