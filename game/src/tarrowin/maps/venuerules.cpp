// The map screens' shared rules and window helpers.
#include "tarrowin/maps/venuerules.h"
#include "addons/fxsprite/fxfactory.h"
#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/message.h"
#include "cv/platform.h"
#include "cv/stringtable.h"
#include "cv/texture.h"
#include "cv/widgetapi.h"
#include "cv/windowmanager.h"
#include "tarrowin/maps/haunted.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/stage/levelcells.h"
#include "tarrowin/level/stats.h"
#include "tarrowin/upgrades/gameupgrades.h"
#include "tarrowin/upgrades/upgradesbutton.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/logic/gamescript.h"
#include <algorithm>
#include <lua.hpp>

namespace kmaps {

// The last story level of the bundle: the highest level whose file it holds.
// A level missing below it is no end of the story but a damaged bundle: the
// map opens it all the same, and its file is named when it cannot be read
// (the damaged-data notice), rather than the map quietly sending the player
// back to an earlier level. A bundle without the first level (a test's)
// limits nothing. The probe asks quietly: a level it does not find is no
// missing file.
int lastStoryLevel()
{
    // An empty translated path counts as the level being absent.
    auto present = [](int level) {
        return !ZI50::TFile::TranslateResource(ZI50::str::getFormattedUnsafe("levels/level%d.csv", level), true)
                    .empty();
    };
    if (!present(1))
        return kLevelCount;
    int last = 1;
    // The scan runs through all 50 numbers and does not stop at a gap: with levels 1, 2 and 4
    // present it ends with 4.
    for (int n = 2; n <= kLevelCount; ++n)
        if (present(n))
            last = n;
    return last;
}

// A negative lastLevel counts as 0, so level 1 is the least result when the bundle holds it. With
// a full bundle 37 gives 38 and 50 stays 50; with only 23 levels present, 37 gives 23.
int highestPlayableLevel(int lastLevel)
{
    // A hotel whose levels the bundle does not hold yet stays closed.
    return std::min(std::max(lastLevel, 0) + 1, std::min(kLevelCount, lastStoryLevel()));
}

int unlockedVenues(int lastLevel)
{
    // Integer division rounded up: after level 9, level 10 is playable and (10 + 9) / 10 gives 1
    // venue; after level 10, level 11 is playable and (11 + 9) / 10 gives 2.
    return (highestPlayableLevel(lastLevel) + kLevelsPerVenue - 1) / kLevelsPerVenue;
}

// Venue 3 runs from 10 * 3 - 9 = 21 to 30. Neither function checks the venue, so callers pass 1 to
// 5.
int firstLevelOf(int venue) { return kLevelsPerVenue * venue - (kLevelsPerVenue - 1); }
int lastLevelOf(int venue) { return kLevelsPerVenue * venue; }

int luaGlobalInt(const char* name)
{
    lua_State* L = kGameLuaState();
    if (!L)
        return 0;
    lua_getglobal(L, name);
    // lua_isnumber also accepts a string that converts to a number, so "3" reads as 3. A result of
    // 0 can therefore mean a real 0, another type, an unset global or no Lua state.
    const int value = lua_isnumber(L, -1) ? kClampToInt(lua_tonumber(L, -1)) : 0;
    // Removes the value lua_getglobal pushed, so the shared stack keeps its height however often
    // this is read.
    lua_pop(L, 1);
    return value;
}

void setLuaGlobal(const char* name, int value)
{
    lua_State* L = kGameLuaState();
    if (!L)
        return;
    lua_pushnumber(L, value);
    // lua_setglobal pops the pushed number, which leaves the stack balanced.
    lua_setglobal(L, name);
}

int heldSelectedVenue(const char* owner)
{
    const int v = luaGlobalInt("vSelected");
    // An unset global reads 0 and becomes venue 1; 9 becomes venue 5. Since the held value is
    // written back, the next call finds it in range and logs nothing.
    const int held = std::min(std::max(v, 1), kVenueCount);
    if (held != v) {
        ZI50::cvWriteDbg("%s: vSelected %d is not a venue; venue %d is shown", owner, v, held);
        setLuaGlobal("vSelected", held);
    }
    return held;
}

bool readTouchArea(const char* tableName, ZI50::TRect* area)
{
    int v[4] = {0, 0, 0, 0};
    // On failure the caller's area keeps its earlier value.
    if (!kReadLuaTouchArea(ZI50::str(tableName), v))
        return false;
    *area = ZI50::TRect(v[0], v[1], v[2], v[3]);
    return true;
}

bool areaContains(const ZI50::TRect& area, const ZI50::TPoint& p)
{
    // With the far edges excluded, two areas sharing an edge never both claim a point, and an area
    // of zero width or height contains none.
    return p.x >= area.left && p.x < area.right && p.y >= area.top && p.y < area.bottom;
}

ZI50::TPoint cornerInMap(ZI50::TWindow* map, ZI50::TWindow* child)
{
    if (!map || !child)
        return ZI50::TPoint(0, 0);
    ZI50::TPoint p(0, 0);
    // Going through screen coordinates gives the right corner even when the child sits inside
    // other windows of the map.
    child->ClientToScreen(&p);
    map->ScreenToClient(&p);
    return p;
}

void recordCorners(ZI50::TWindow* map, const char* prefix, int count, bool placeholder,
                   std::vector<ZI50::TPoint>* corners)
{
    // Each number appends exactly one entry, found or not, so corners[n - 1] belongs to window n,
    // as selectPressedVenue relies on. The list is not cleared first; a second call would append
    // after the old entries.
    for (int n = 1; n <= count; ++n) {
        const ZI50::str name = ZI50::str::getFormatted(prefix, n);
        ZI50::TWindow* child = map->GetChildWindow(name, -1);
        // A lookup that yields the map itself is treated as missing, so the map is never recorded
        // or hidden as its own placeholder.
        if (!child || child == map) {
            ZI50::cvWriteDbg("%s: the map has no window %s", map->GetTypeName(), name.get_utf8());
            corners->push_back(ZI50::TPoint(0, 0));
            continue;
        }
        corners->push_back(placeholder ? cornerInMap(map, child)
                                       : ZI50::TPoint(child->GetRect().left, child->GetRect().top));
        if (placeholder)
            child->SetFlag(ZI50::TWindow::kVisible, false);
    }
}

KUpgradesButton* buttonOf(ZI50::TWindow* root, const ZI50::str& name)
{
    return root ? ZI50::TWindow::GetCast<KUpgradesButton>(root->GetChildWindow(name, -1)) : nullptr;
}

void setTextOf(ZI50::TWindow* root, const ZI50::str& name, const ZI50::str& text)
{
    if (ZI50::TTextApi* window = root ? ZI50::cvTextOf(root->GetChildWindow(name, -1)) : nullptr)
        window->SetText(text);
}

ZI50::str stringOf(const ZI50::str& label)
{
    ZI50::TPlatform* platform = ZI50::TPlatform::GetInstance();
    ZI50::TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    return table ? table->GetString(label) : ZI50::str("#####");
}

void fitToFirstImage(KUpgradesButton* button)
{
    // The image must differ from the button, otherwise the button would only be given its own
    // size.
    ZI50::TWindow* image = button ? button->GetChildWindow("image0", 1) : nullptr;
    if (image && image != button)
        button->SetWindowSize(image->GetWindowWidth(), image->GetWindowHeight());
}

void setButtonPicture(KUpgradesButton* button, const ZI50::str& picture)
{
    if (!button)
        return;
    // Both states share one texture, so the picture does not change under the pointer.
    std::shared_ptr<ZI50::TTexture> texture = ZI50::TTexture::Get(picture);
    button->setImage(texture);
    button->setRolloverImage(texture);
    if (texture && texture->GetWidth() > 0)
        button->SetWindowSize(texture->GetWidth(), texture->GetHeight());
}

int selectPressedVenue(ZI50::TWindow* map, ZI50::TWindow*& lastSelected, const std::vector<ZI50::TPoint>& corners)
{
    // Buttons are tried in rising order and the loop returns at the first pressed one, so at most
    // one venue is chosen per call.
    for (int n = 1; n <= kVenueCount; ++n) {
        KUpgradesButton* button = buttonOf(map, ZI50::str::getFormatted("v%d", n));
        if (!button || button->GetMouseState() != ZI50::TButton::kPressed)
            continue;
        // The old button is faded through lastSelected, so this has to happen before lastSelected
        // is overwritten.
        if (KUpgradesButton* previous = ZI50::TWindow::GetCast<KUpgradesButton>(lastSelected))
            previous->SetAlpha(0.0f);
        lastSelected = button;
        setButtonPicture(button, ZI50::str::getFormatted("hotel/venues/venue%d", n));
        // The position is set after the picture, which may have resized the button. A list shorter
        // than n leaves the button where it stands.
        if ((size_t)(n - 1) < corners.size())
            button->SetWindowPos(corners[n - 1].x, corners[n - 1].y);
        return n;
    }
    // The same value as a press on "v1"; the result alone does not tell the two cases apart.
    return 1;
}

void releaseLevel(bool endlessRoot)
{
    KFxFactory::getInstance()->resetFxUse();
    KGameLogic::deleteInstance("game");
    if (endlessRoot)
        KGameLogic::deleteInstance("endless");
    KStats::DeleteInstance();
    KGameGlobal::GetInstance()->resetData();
    KGameLogic::deleteInstance("upgrades");
    KGameLogic::deleteInstance("outro");
    KGameUpgrades::deleteInstance();
}

void tickMap(ZI50::TWindow* map, KHauntedScene& scene, bool rolloverShown)
{
    invalidateScreen();
    ZI50::TWindowAnim* anim = map->GetWindowAnim();
    // Without a window animation the scene gets its own last time again, so its clock stands still
    // rather than jumping to 0.
    scene.tick(anim ? (int)anim->GetTime() : scene.getLastAnimTime());
    if (rolloverShown)
        return;
    ZI50::TWindow* rollover = map->GetChildWindow("gRollover", -1);
    // Guards against a lookup that yields the map, which would hide the whole screen.
    if (rollover && rollover != map)
        rollover->SetFlag(ZI50::TWindow::kVisible, false);
}

void sendToSelf(ZI50::TWindow* map, const ZI50::str& name)
{
    map->SendWindowMessage(new ZI50::TMessage(ZI50::TMessage::kGeneric, name, map));
}

void invalidateScreen()
{
    if (ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance())
        manager->InvalidateScreen();
}

void takeFocus(ZI50::TWindow* window)
{
    if (ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance())
        manager->SetFocus(window);
}

} // namespace kmaps
