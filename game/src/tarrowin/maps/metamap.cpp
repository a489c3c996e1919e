// KMetamap: tear-down of the previous level, set-up after the script built
// the children, the level and venue layout, pointer and message handling,
// the animation tick and drawing. The Lua side is in metamap_lua.cpp.
#include "tarrowin/maps/metamap.h"
#include "cv/dbg.h"
#include "cv/message.h"
#include "cv/platform.h"
#include "cv/textwindow.h"
#include "cv/texture.h"
#include "tarrowin/maps/venuerules.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/upgrades/gameupgrades.h"
#include "tarrowin/upgrades/upgradesbutton.h"
#include "toskel/factory.h"
#include "toskel/gameflow/gameflow.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <algorithm>

using ZI50::str;
using namespace kmaps;

namespace {

// The arguments follow the placeholders' order: the localised caption text first, then the number.
// showCaptions uses this one format for both the level and the score line.
const char* const kCaptionFormat = "<outline color=\"000000\" size=2>%s %d</outline>";
const char* const kLabelFormat = "<outline color=\"FFFFFF\" size=0.3>%d</outline>";
const char* const kReleaseSound = "audio/sfx/ui_mapbuttonrelease";
const char* const kSelectionFrame = "gBitmap0003";
const char* const kRollover = "gRollover";

// Sets the same texture as normal and rollover image, so that hovering over a level button never
// changes the look that tells its state.
void setPicture(KUpgradesButton* button, const char* picture)
{
    std::shared_ptr<ZI50::TTexture> texture = ZI50::TTexture::Get(picture);
    button->setImage(texture);
    button->setRolloverImage(texture);
}

} // namespace

// mSelf is filled before the body runs because bindLuaFunctions hands out weak pointers to it.
// When the window dies mSelf goes with it, and the published functions find nothing to call.
// mVenue stays 0 until venueRec runs.
KMetamap::KMetamap()
    : mVenue(0), mLastSelectedLevel(nullptr), mLastSelectedVenue(nullptr), mRolloverShown(false),
      mSelf(std::make_shared<KMetamap*>(this))
{
    releaseLevel(false);
    bindLuaFunctions();
}

KMetamap::~KMetamap()
{
    mVenueSprite.reset();
    mTouchAreas.clear();
}

int KMetamap::lastLevel() const
{
    return KGameGlobal::GetInstance()->getLastLevelPlayed();
}

// Level buttons are named by their plain number, "1" to "50". unCheckLastSelected and
// GetCurrentSelectedLevel turn the name back into the level, so the names must stay numeric.
// Callers skip a level whose button is null.
KUpgradesButton* KMetamap::levelButton(int level)
{
    return buttonOf(this, str::getFormatted("%d", level));
}

// The order matters: the touch areas and the corners are read before setVenueImages, which places
// the locked pictures by the "vl" areas and the clouds and bats by the recorded corners.
void KMetamap::PostChildrenInit(ZI50::TWindowStyle& style)
{
    ZI50::TWindow::PostChildrenInit(style);
    KGameLogic::deleteInstance("upgrades");
    KGameUpgrades::deleteInstance();
    // The animation is started first so that there is a window clock to read. Its current time
    // becomes the scene's last tick, and the first step is then measured from now and not from the
    // scene's initial value.
    StartWindowAnimation(KHauntedScene::kStepMs, ZI50::TAnimTask::kFromNow);
    if (ZI50::TWindowAnim* anim = GetWindowAnim())
        mScene.setLastAnimTime((int)anim->GetTime());
    takeFocus(this);

    for (int n = 1; n <= kLevelCount; ++n) {
        KUpgradesButton* button = levelButton(n);
        if (!button)
            continue;
        // Labels with two digits start one scaled unit further left than those with one: -10 from
        // level 10 on, -9 below.
        button->labelOffsetX(n > 9 ? -kScaled(10) : -kScaled(9));
        button->labelOffsetY(-kScaled(9));
        button->setReleaseSound(KFactory::createSound(kReleaseSound));
    }
    for (int n = 1; n <= kVenueCount; ++n) {
        initTouchArea(str::getFormatted("v%d", n));
        initTouchArea(str::getFormatted("vh%d", n));
        initTouchArea(str::getFormatted("vl%d", n));
    }

    recordCorners(this, "v%d", kVenueCount, false, &initialPosVenues);
    recordCorners(this, "gBat%d", 4, true, &initialPosBats);
    recordCorners(this, "gClouds%d", 3, true, &initialPosClouds);

    setVenueImages();
    // A lasting holder under the scene's root. showLevelsForVenue only swaps the picture inside
    // it, and leaves the picture out as long as this holder does not exist.
    mVenueSprite = KFactory::createSprite(str());
    mScene.getRootSprite()->AddChild(mVenueSprite);

    ZI50::TWindow* cheats = GetParent() ? GetParent()->GetChildWindow("cheats", -1) : nullptr;
    if (cheats && cheats != GetParent())
        cheats->SetFlag(kVisible, ZI50::TPlatform::IsEnabled(ZI50::TPlatform::kCheatMode));
}

// Stores the rectangle only when the script table could be read. A failed read leaves no entry, so
// a later call for the same name tries again.
void KMetamap::initTouchArea(const str& tableName)
{
    if (mTouchAreas.count(tableName))
        return;  // the first rectangle read stays
    ZI50::TRect area;
    if (readTouchArea(tableName.get_utf8(), &area))
        mTouchAreas[tableName] = area;
}

// The pointer leads into mTouchAreas. It stays valid while the window lives, because entries are
// added but not erased or overwritten before the destructor. Null means the area was never read,
// and callers then skip the placing or the hit test.
const ZI50::TRect* KMetamap::touchArea(const str& name) const
{
    auto it = mTouchAreas.find(name);
    return it == mTouchAreas.end() ? nullptr : &it->second;
}

// Covers the closed venues among the first four with their locked pictures, then builds the
// haunted scene for the fifth. With 2 venues open, 3 and 4 are covered; with 4 open the loop does
// nothing and only the haunted scene is built; with 5 open nothing is added.
void KMetamap::setVenueImages()
{
    const int open = unlockedVenues(lastLevel());
    if (open > 4)
        return;
    for (int n = open + 1; n <= 4; ++n) {
        std::shared_ptr<KGameSprite> locked = KFactory::createSprite(str::getFormatted("hotel/venues/venuelocked%d", n));
        mScene.getRootSprite()->AddChild(locked);
        // Anchored at its top-left corner, as the area names it.
        locked->mDrawSpec.mCenter = ZI50::TVec2(0, 0);
        locked->mDrawSpec.mFlags |= ZI50::TDrawSpec::kUseCenter;
        if (const ZI50::TRect* area = touchArea(str::getFormatted("vl%d", n)))
            locked->setLocation(ZI50::TVec2((float)area->left, (float)area->top));
    }
    setUpHauntedEffects();
}

// Passes false for clearFirst because the locked pictures already hang under the same root sprite,
// and clearing it would remove them.
void KMetamap::setUpHauntedEffects()
{
    mScene.setUpHauntedEffects(initialPosClouds, initialPosBats, false);
}

int KMetamap::selectedVenue()
{
    return heldSelectedVenue("KMetamap");
}

// Results 3 and 2 have pictures of their own; every other value falls back to the plain level
// picture. selectedPicture splits the results the same way, so the two must change together.
const char* KMetamap::plainPicture(int result)
{
    return result == 3 ? "hotel/venues/expert" : result == 2 ? "hotel/venues/goal" : "hotel/venues/level";
}

const char* KMetamap::selectedPicture(int result)
{
    return result == 3 ? "hotel/venues/expertdown" : result == 2 ? "hotel/venues/goaldown" : "buttons/checkdown";
}

// Puts the frame 10 scaled units up and left of the button's corner. A lookup that returns the map
// itself counts as not found; otherwise the whole map window would be moved.
void KMetamap::moveSelectionFrame(ZI50::TWindow* button)
{
    ZI50::TWindow* frame = GetChildWindow(kSelectionFrame, -1);
    if (!frame || frame == this || !button)
        return;
    frame->SetWindowPos(button->GetRect().left - kScaled(10), button->GetRect().top - kScaled(10));
}

// Does not give the previously selected button its plain look back: callers repaint the buttons or
// call unCheckLastSelected before. The last call decides mLastSelectedLevel and where the frame
// stands.
void KMetamap::markSelected(KUpgradesButton* button, int level, bool resize)
{
    mLastSelectedLevel = button;
    moveSelectionFrame(button);
    setPicture(button, selectedPicture(KGameGlobal::GetInstance()->getLevelResult(level)));
    if (resize)
        fitToFirstImage(button);
}

void KMetamap::showCaptions(int level)
{
    std::shared_ptr<KGameGlobal> global = KGameGlobal::GetInstance();
    setTextOf(this, "level", str::getFormatted(kCaptionFormat, stringOf("metamap_level_caption").get_utf8(), level));
    setTextOf(this, "score", str::getFormatted(kCaptionFormat, stringOf("metamap_score_caption").get_utf8(),
                                               global->getScoreLevel(level)));
}

// "vSelected" must be written before the layout, since showLevelsForVenue reads the venue back
// from that global and not from mVenue.
void KMetamap::venueRec()
{
    mVenue = unlockedVenues(lastLevel());
    setLuaGlobal("vSelected", mVenue);
    showLevelsForVenue();
}

// Repaints all fifty buttons and then hides those of the other venues. The proposed level is the
// highest playable one, capped at the venue's last level: with level 25 playable, venue 3 proposes
// 25 and venue 1 proposes min(25, 10) = 10.
void KMetamap::showLevelsForVenue()
{
    std::shared_ptr<KGameGlobal> global = KGameGlobal::GetInstance();
    const int v = selectedVenue();
    const int playable = highestPlayableLevel(lastLevel());
    const int proposed = std::min(playable, lastLevelOf(v));
    showCaptions(proposed);

    for (int n = playable + 1; n <= kLevelCount; ++n) {
        if (KUpgradesButton* button = levelButton(n)) {
            setPicture(button, "hotel/venues/off");
            button->SetEnabled(false);
            fitToFirstImage(button);
        }
    }
    for (int n = 1; n <= playable; ++n) {
        if (KUpgradesButton* button = levelButton(n)) {
            setPicture(button, global->getLevelResult(n) == 3 ? "hotel/venues/expert" : "hotel/venues/goal");
            button->SetEnabled(true);
            fitToFirstImage(button);
        }
    }
    // The highest playable level gets the selected look even when it lies in another venue. The
    // proposed level is marked after it, so that the frame and mLastSelectedLevel end up on the
    // proposed one.
    if (KUpgradesButton* button = levelButton(playable)) {
        button->SetEnabled(true);
        markSelected(button, playable, true);
        button->SetOn(true);
    }
    setLuaGlobal("gSelected", proposed);
    if (KUpgradesButton* button = levelButton(proposed))
        markSelected(button, proposed, false);

    // Has to follow the loops above: they enable every playable level, and this call disables
    // those outside the venue again.
    hideButtons(true);
    ZI50::TWindow* cheat = GetParent() ? GetParent()->GetChildWindow("cheat", -1) : nullptr;
    if (cheat && cheat != GetParent())
        cheat->SetFlag(kVisible, true);
    // Goes through OnMessage: the prefix "showMe" is cut off and "v2", for example, reaches
    // showRollover as the area name.
    sendToSelf(this, str::getFormatted("showMev%d", v));

    if (mVenueSprite) {
        // The old picture goes first, so the holder has one venue picture at a time.
        mVenueSprite->RemoveChildren();
        std::shared_ptr<KGameSprite> picture = KFactory::createSprite(str::getFormatted("hotel/venues/venue%d", v));
        mVenueSprite->AddChild(picture);
        picture->mDrawSpec.mCenter = ZI50::TVec2(0, 0);
        picture->mDrawSpec.mFlags |= ZI50::TDrawSpec::kUseCenter;
        if (const ZI50::TRect* area = touchArea(str::getFormatted("vh%d", v)))
            picture->setLocation(ZI50::TVec2((float)area->left, (float)area->top));
    }
}

// Only the selected venue's ten levels escape the alpha and enabled change; for venue 2 these are
// 11 to 20. Their labels get the level number written afresh on each call.
void KMetamap::hideButtons(bool hide)
{
    const int v = selectedVenue();
    for (int n = 1; n <= kLevelCount; ++n) {
        KUpgradesButton* button = levelButton(n);
        if (!button)
            continue;
        if (n < firstLevelOf(v) || n > lastLevelOf(v)) {
            button->SetAlpha(hide ? 0.0f : 1.0f);
            button->SetEnabled(!hide);
            continue;
        }
        ZI50::TWindow* label = button->GetChildWindow("label", 1);
        if (label && label != button) {
            if (ZI50::TTextApi* text = ZI50::cvTextOf(label))
                text->SetText(str::getFormatted(kLabelFormat, n));
            if (ZI50::TText* window = ZI50::TWindow::GetCast<ZI50::TText>(label))
                window->SetAlpha(1.0f);
        }
    }
}

// Restores the plain look by the level's result but leaves mLastSelectedLevel pointing at the
// button.
void KMetamap::unCheckLastSelected()
{
    KUpgradesButton* button = ZI50::TWindow::GetCast<KUpgradesButton>(mLastSelectedLevel);
    if (!button)
        return;
    const int level = button->GetName().to_int();
    setPicture(button, plainPicture(KGameGlobal::GetInstance()->getLevelResult(level)));
    fitToFirstImage(button);
}

int KMetamap::GetCurrentSelectedLevel()
{
    std::shared_ptr<KGameGlobal> global = KGameGlobal::GetInstance();
    const int v = selectedVenue();
    // The loop below stops at the pressed button and never reaches the ones after it. If 7 was
    // selected and 3 is pressed, the loop resets only 1 and 2, so 7 has to be reset here. A last
    // selection outside the current venue is left alone.
    if (mLastSelectedLevel) {
        const int level = mLastSelectedLevel->GetName().to_int();
        if (level >= firstLevelOf(v) && level <= lastLevelOf(v))
            unCheckLastSelected();
    }
    int selected = 0;
    for (int n = 1; n <= kLevelCount; ++n) {
        KUpgradesButton* button = levelButton(n);
        if (!button)
            continue;
        if (button->GetMouseState() == ZI50::TButton::kPressed) {
            selected = n;
            markSelected(button, n, false);
            break;
        }
        setPicture(button, plainPicture(global->getLevelResult(n)));
        fitToFirstImage(button);
    }
    showCaptions(selected);
    return selected;
}

int KMetamap::GetCurrentSelectedVenue()
{
    return selectPressedVenue(this, mLastSelectedVenue, initialPosVenues);
}

// Walks the progress through all five venues. Each step sets the last won level to one below a
// venue's end, so that 9 makes level 10 playable and 19 makes level 20 playable, and lays the map
// out for it. The progress finally stays at kLevelCount; the earlier value is not put back.
void KMetamap::DoCheat()
{
    if (!ZI50::TPlatform::IsEnabled(ZI50::TPlatform::kCheatMode)) {
        ZI50::cvWriteDbg("KMetamap: DoCheat ignored: cheats are not enabled");
        return;
    }
    std::shared_ptr<KGameGlobal> global = KGameGlobal::GetInstance();
    static const int kSteps[][2] = {{9, 1}, {19, 2}, {29, 3}, {39, 4}, {49, 5}};
    for (const auto& step : kSteps) {
        global->setLastLevelPlayed(step[0]);
        setLuaGlobal("vSelected", step[1]);
        venueRec();
        takeFocus(this);
        showLevelsForVenue();
    }
    global->setLastLevelPlayed(kLevelCount);
    takeFocus(this);
    // Asked once, last: the reload replaces this window.
    KGameFlow::GetInstance()->doTransition("reloadMetamap", true);
}

// Tests the script's "v" rectangles in order, and the first one containing the point ends the
// search. The open venues are counted anew on each press. With 2 open, a press on venue 3 changes
// nothing but still counts as handled.
bool KMetamap::OnMouseDown(const ZI50::TPoint& point)
{
    const int open = unlockedVenues(lastLevel());
    for (int n = 1; n <= kVenueCount; ++n) {
        const ZI50::TRect* area = touchArea(str::getFormatted("v%d", n));
        if (!area || !areaContains(*area, point))
            continue;
        if (n <= open) {
            setLuaGlobal("vSelected", n);
            showLevelsForVenue();
        }
        break;
    }
    return true;
}

// Unlike OnMouseDown this tests the venue windows' present place and size, not the script's
// rectangles. The first hit sends "showMe" plus the window's name; a pointer outside all of them
// leaves mRolloverShown false and the move unhandled.
bool KMetamap::OnMouseMove(const ZI50::TPoint& point)
{
    for (int n = 1; n <= kVenueCount; ++n) {
        ZI50::TWindow* venue = GetChildWindow(str::getFormatted("v%d", n), -1);
        if (!venue || venue == this)
            continue;
        const ZI50::TPoint corner = cornerInMap(this, venue);
        ZI50::TRect r(corner.x, corner.y, corner.x + (int)venue->GetWindowWidth(),
                      corner.y + (int)venue->GetWindowHeight());
        // The fourth venue reacts on a shorter area: its lowest 35 scaled units are cut off.
        if (n == 4)
            r.bottom -= kScaled(35);
        if (!areaContains(r, point)) {
            mRolloverShown = false;
            continue;
        }
        sendToSelf(this, str("showMe") + venue->GetName());
        mRolloverShown = true;
        return true;
    }
    return false;
}

// The area name serves twice: "v3" gives the place of the caption, and without its first character
// it gives "3" and so the text "VENUENAME3". Without a stored area nothing is shown and the call
// returns false.
bool KMetamap::showRollover(const str& areaName)
{
    ZI50::TWindow* rollover = GetChildWindow(kRollover, -1);
    if (!rollover || rollover == this)
        return false;
    const ZI50::TRect* area = touchArea(areaName);
    if (!area) {
        ZI50::cvWriteDbg("KMetamap: no touch area %s for the venue caption", areaName.get_utf8());
        return false;
    }
    rollover->SetWindowPos(area->left, area->top);
    rollover->SetFlag(kVisible, true);
    const str number = areaName.bytes() > 1 ? str(areaName.get_utf8() + 1) : str();
    setTextOf(rollover, "gRollText", stringOf(str("VENUENAME") + number));
    mRolloverShown = true;
    return true;
}

bool KMetamap::OnMessage(ZI50::TMessage* message)
{
    const str& name = message->GetName();
    const std::string text = name.get_utf8();
    // rfind with position 0 matches only at the start of the name, and substr(6) drops the prefix,
    // so "showMev3" yields "v3".
    if (text.rfind("showMe", 0) == 0)
        return showRollover(str(text.substr(6).c_str()));
    if (text.rfind("hideMe", 0) == 0) {
        ZI50::TWindow* rollover = GetChildWindow(kRollover, -1);
        if (!rollover || rollover == this)
            return false;
        // Only the flag is cleared here; the caption window's own visible flag is not touched.
        // OnTaskAnimate passes mRolloverShown on to tickMap.
        mRolloverShown = false;
        return true;
    }
    return false;
}

bool KMetamap::OnTaskAnimate()
{
    tickMap(this, mScene, mRolloverShown);
    return true;
}

// One call draws the locked pictures, the chosen venue's picture, the clouds and the bats, because
// they all hang under the scene's root sprite.
void KMetamap::Draw()
{
    mScene.draw();
}
