// KMetamapEndless: tear-down of the previous level, the venue button
// layout, the best-score panel, the animation tick and drawing. The Lua side
// is in metamapendless_lua.cpp.
#include "tarrowin/maps/metamapendless.h"
#include "cv/dbg.h"
#include "cv/image.h"
#include "cv/modalwindow.h"
#include "cv/prefsdb.h"
#include "cv/texture.h"
#include "cv/windowmanager.h"
#include "tarrowin/maps/venuerules.h"
#include "tarrowin/playerprefs.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/upgrades/upgradesbutton.h"
#include "toskel/logic/gamescript.h"
#include "toskel/screenscale.h"
#include <lua.hpp>

using ZI50::str;
using namespace kmaps;

const char* const KMetamapEndless::kStarPicture = "hotel/venues/metamap_star_yellow";
const char* const KMetamapEndless::kGreyHardPicture = "buttons/btn_bkgd_off";

namespace {

// The lower-case word builds window names and the capitalised one the script globals, while the
// index is the difficulty number in the score key. Index 2 in venue 1 thus ties together
// "highscore_venue1_diff2", "kVenue1Hard3Star", "hard_highscore" and "hardstar3"; reordering the
// table would pair scores with the wrong words.
struct Difficulty { const char* word; const char* capitalised; };
const Difficulty kDifficulties[3] = {{"easy", "Easy"}, {"medium", "Medium"}, {"hard", "Hard"}};

ZI50::TWindow* topModal()
{
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    return manager ? manager->GetTopModalWindow() : nullptr;
}

// The threshold global of the scripts; false when it is not a number, so
// that a constant the scripts lack earns no star.
bool starThreshold(int venue, const Difficulty& d, int stars, int* threshold)
{
    const str name = str::getFormatted("kVenue%d%s%dStar", venue, d.capitalised, stars);
    lua_State* L = kGameLuaState();
    if (!L)
        return false;
    // lua_getglobal pushes one value and lua_pop takes it off before either return, so the Lua
    // stack is left as it was. lua_isnumber also accepts a string that converts to a number.
    lua_getglobal(L, name.get_utf8());
    const bool known = lua_isnumber(L, -1) != 0;
    lua_pop(L, 1);
    if (!known) {
        ZI50::cvWriteDbg("KMetamapEndless: no star threshold %s: the star is not given", name.get_utf8());
        return false;
    }
    *threshold = luaGlobalInt(name.get_utf8());
    return true;
}

} // namespace

KMetamapEndless::KMetamapEndless()
    : mVenue(0), mLastSelectedVenue(nullptr), mRolloverShown(false),
      mSelf(std::make_shared<KMetamapEndless*>(this))
{
    releaseLevel(true);
    bindLuaFunctions();
}

KMetamapEndless::~KMetamapEndless() = default;

// The corners are recorded before GetImageForVenue moves any button, since it computes each new
// position from them.
void KMetamapEndless::PostChildrenInit(ZI50::TWindowStyle& style)
{
    ZI50::TWindow::PostChildrenInit(style);
    StartWindowAnimation(KHauntedScene::kStepMs, ZI50::TAnimTask::kFromNow);
    if (ZI50::TWindowAnim* anim = GetWindowAnim())
        mScene.setLastAnimTime((int)anim->GetTime());
    takeFocus(this);
    recordCorners(this, "v%d", kVenueCount, false, &initialPosVenues);
    recordCorners(this, "gBat%d", 4, true, &initialPosBats);
    recordCorners(this, "gClouds%d", 3, true, &initialPosClouds);
}

int KMetamapEndless::selectedVenue()
{
    return heldSelectedVenue("KMetamapEndless");
}

// Sets mVenue, which GetImageForVenue needs to tell open venues from closed ones, and writes
// "vSelected" before showLevelsForVenue reads it back.
void KMetamapEndless::venueRec()
{
    mVenue = unlockedVenues(KGameGlobal::GetInstance()->getLastLevelPlayed());
    setLuaGlobal("vSelected", mVenue);
    showLevelsForVenue();
}

// Gives the selected button its venue picture and remembers it, so that a following
// GetImageForVenue leaves that picture and position alone.
void KMetamapEndless::showLevelsForVenue()
{
    const int v = selectedVenue();
    KUpgradesButton* button = buttonOf(this, str::getFormatted("v%d", v));
    if (!button) {
        ZI50::cvWriteDbg("KMetamapEndless: no venue button v%d", v);
        return;
    }
    setButtonPicture(button, str::getFormatted("hotel/venues/venue%d", v));
    mLastSelectedVenue = button;
}

int KMetamapEndless::GetCurrentSelectedVenue()
{
    return selectPressedVenue(this, mLastSelectedVenue, initialPosVenues);
}

// Run venueRec first: with mVenue still 0 every button is disabled and none is made transparent.
// Positions come from the recorded corners and not from the buttons' present place, so repeated
// calls do not push the buttons further each time.
void KMetamapEndless::GetImageForVenue()
{
    for (int i = 1; i <= kVenueCount; ++i) {
        KUpgradesButton* button = buttonOf(this, str::getFormatted("v%d", i));
        if (!button) {
            ZI50::cvWriteDbg("KMetamapEndless: no venue button v%d", i);
            continue;
        }
        // Set before the selected button is skipped, so that it too follows the open venues.
        button->SetEnabled(i <= mVenue);
        if (button == mLastSelectedVenue)
            continue;
        const ZI50::TPoint corner = (size_t)(i - 1) < initialPosVenues.size() ? initialPosVenues[i - 1]
                                                                              : ZI50::TPoint(0, 0);
        if (i <= 4) {
            setButtonPicture(button, str::getFormatted("hotel/venues/venuelocked%d", i));
            button->SetWindowPos(corner.x + kScaled(6), corner.y + kScaled(5));
        } else {
            // The fifth hotel is the haunted scene, drawn by the map itself.
            button->setImage(std::shared_ptr<ZI50::TTexture>());
            button->setRolloverImage(std::shared_ptr<ZI50::TTexture>());
            button->SetWindowPos(corner.x - kScaled(50), corner.y);
            setUpHauntedEffects();
        }
        // Open venues that are not selected turn fully transparent but stay enabled; the closed
        // ones keep showing their locked picture.
        if (i <= mVenue)
            button->SetAlpha(0.0f);
    }
}

// Passes true for clearFirst because GetImageForVenue can run again and again, and each run would
// otherwise add another set of clouds and bats.
void KMetamapEndless::setUpHauntedEffects()
{
    mScene.setUpHauntedEffects(initialPosClouds, initialPosBats, true);
}

// A missing preference store and a score never saved both give 0, which updateHighscore takes as
// nothing to show.
int KMetamapEndless::bestScore(int venue, int difficulty)
{
    ZI50::TPrefsDB* prefs = kPlayerPrefs();
    const str key = str::getFormatted("highscore_venue%d_diff%d", venue, difficulty);
    return prefs ? prefs->GetInt(key, 0, kCurrentPlayer()) : 0;
}

// Groups the digits by thousands. The lower groups are padded to three digits, so 1005 becomes
// "1,005" and not "1,5". For 1234567 the parts are 1, 1234 % 1000 = 234 and 567, giving
// "1,234,567".
str KMetamapEndless::parseHighscore(int score)
{
    str digits;
    if (score < 1000)
        digits = str::getFormatted("%d", score);
    else if (score < 1000000)
        digits = str::getFormatted("%d,%03d", score / 1000, score % 1000);
    else
        digits = str::getFormatted("%d,%03d,%03d", score / 1000000, score / 1000 % 1000, score % 1000);
    return str("<outline size='1' color='FFFFFF'>") + digits + str("</outline>");
}

// Fills the topmost modal window, so the score panel must be open already; without one nothing
// happens. Difficulties without a score keep the text and stars the panel came with.
void KMetamapEndless::updateHighscore()
{
    const int v = selectedVenue();
    ZI50::TWindow* panel = topModal();
    if (!panel)
        return;
    for (int d = 0; d < 3; ++d) {
        const Difficulty& difficulty = kDifficulties[d];
        const int best = bestScore(v, d);
        if (best <= 0)
            continue;
        setTextOf(panel, str(difficulty.word) + str("_highscore"), parseHighscore(best));
        // Each star is tested on its own, with no early exit. With thresholds 100, 400 and 900, a
        // best score of 400 lights stars 1 and 2, since reaching a threshold exactly is enough. An
        // unknown threshold skips only its own star.
        for (int k = 3; k >= 1; --k) {
            int threshold = 0;
            if (!starThreshold(v, difficulty, k, &threshold) || best < threshold)
                continue;
            const str name = str::getFormatted("%sstar%d", difficulty.word, k);
            ZI50::TImage* star = ZI50::TWindow::GetCast<ZI50::TImage>(panel->GetChildWindow(name, -1));
            if (!star) {
                ZI50::cvWriteDbg("KMetamapEndless: the panel has no star image %s", name.get_utf8());
                continue;
            }
            star->SetTexture(ZI50::TTexture::Get(kStarPicture), 1.0f);
        }
    }
}

// Changes only the pictures, the rollover one included so that hovering does not bring the old
// look back. The button's enabled state is not touched.
void KMetamapEndless::engrayHardButton()
{
    ZI50::TWindow* panel = topModal();
    KUpgradesButton* hard = panel ? buttonOf(panel, "play_hard") : nullptr;
    if (!hard)
        return;
    std::shared_ptr<ZI50::TTexture> grey = ZI50::TTexture::Get(kGreyHardPicture);
    hard->setImage(grey);
    hard->setRolloverImage(grey);
}

bool KMetamapEndless::OnTaskAnimate()
{
    tickMap(this, mScene, mRolloverShown);
    return true;
}

// Draws only the haunted scene; the other venues' pictures are images of their buttons.
void KMetamapEndless::Draw()
{
    mScene.draw();
}
