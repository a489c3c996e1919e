// What both map screens share: the story unlocking rule, the selection
// globals the level windows read ("vSelected", "gSelected"), touch areas
// read from Lua tables, child-window lookups and the venue button that
// shows the chosen venue's picture. Main thread only.
// Depends on cv/window.h, cv/math.h; Lua, the texture store, the string
// table and the game's button in the .cpp file.
#pragma once
#include "cv/math.h"
#include "cv/str.h"
#include "cv/window.h"
#include <vector>

class KHauntedScene;
class KUpgradesButton;

namespace kmaps {

const int kLevelCount = 50;
const int kVenueCount = 5;
const int kLevelsPerVenue = 10;

// With lastLevel the highest story level won (0 to 50): the highest level
// that can be played, min(lastLevel + 1, 50, the bundle's last level), and
// the number of venues open, ceil(that / 10). Values out of range are clamped
// first.
// The last story level the bundle holds (levels run from 1 without a gap);
// 50 when the bundle holds no level at all.
int lastStoryLevel();
int highestPlayableLevel(int lastLevel);
int unlockedVenues(int lastLevel);
int firstLevelOf(int venue);  // 10 v - 9
int lastLevelOf(int venue);   // 10 v

// A number global of the window script, truncated (nil and non-numbers
// read 0), and its setter.
int luaGlobalInt(const char* name);
void setLuaGlobal(const char* name, int value);

// "vSelected" held to 1 .. 5; a value outside is written back held, with a
// debug line naming the owner.
int heldSelectedVenue(const char* owner);

// The Lua global table's "x1", "y1", "x2", "y2" (missing fields read 0,
// values truncated) as left, top, right, bottom. False, with a debug line,
// when the global is not a table.
bool readTouchArea(const char* tableName, ZI50::TRect* area);
// Left and top edges inside, right and bottom edges outside.
bool areaContains(const ZI50::TRect& area, const ZI50::TPoint& p);

// The child's top-left corner in the client coordinates of the map.
ZI50::TPoint cornerInMap(ZI50::TWindow* map, ZI50::TWindow* child);
// Records the top-left corners of the windows prefix % 1 .. count: the
// venue buttons' in their parent (they are moved back there), the
// placeholders' in the map (sprites are placed there), and hides the
// placeholders. A missing window records (0, 0) with a debug line.
void recordCorners(ZI50::TWindow* map, const char* prefix, int count, bool placeholder,
                   std::vector<ZI50::TPoint>* corners);
// The named descendant as the game's button (null when missing or another kind).
KUpgradesButton* buttonOf(ZI50::TWindow* root, const ZI50::str& name);
// The named descendant's text, when it is a text window.
void setTextOf(ZI50::TWindow* root, const ZI50::str& name, const ZI50::str& text);
// The string table's text of the label ("#####" without a table).
ZI50::str stringOf(const ZI50::str& label);

// Normal and rollover picture of the button, then its size from the picture
// (unchanged when the picture is missing).
void setButtonPicture(KUpgradesButton* button, const ZI50::str& picture);
// Gives the button the size of its "image0".
void fitToFirstImage(KUpgradesButton* button);

// The venue button press both maps share: the first of "v" + 1 ... 5 in the
// pressed mouse state gives the venue n; the previous chosen button is made
// transparent, the pressed one shows "hotel/venues/venue" + n at its
// recorded corner and becomes lastSelected. No pressed button: 1, and
// nothing changes.
int selectPressedVenue(ZI50::TWindow* map, ZI50::TWindow*& lastSelected, const std::vector<ZI50::TPoint>& corners);

// What a level may leave behind when a map opens: the pooled effects, the
// level's logic roots ("game", and "endless" when asked), its statistics,
// the room stars, the upgrade and outro roots and the upgrade-shop scene.
void releaseLevel(bool endlessRoot);
// The map's animation tick: the screen is drawn again, the haunted scene
// steps on the window clock, and the caption "gRollover" is hidden while
// no hotel is meant to show it.
void tickMap(ZI50::TWindow* map, KHauntedScene& scene, bool rolloverShown);

// "showMe" + a name; the map's own messages carry the map as sender.
void sendToSelf(ZI50::TWindow* map, const ZI50::str& name);
// The window manager's screen needs drawing again.
void invalidateScreen();
// Keyboard focus to the window.
void takeFocus(ZI50::TWindow* window);

} // namespace kmaps
