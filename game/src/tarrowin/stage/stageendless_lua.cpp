// KStageEndless: the Lua functions the endless screen's scripts call
// ("CheckStartTutorial", "ShowArrowEndless", "ShowUpgradeBtn",
// "CloseTutorialEndless", "CheatKey"), the venue-1 tutorial box and the
// upgrade button. The functions hold the stage weakly: a call after the
// stage is gone does nothing. The box, its arrow image "gArrowBitmap" and
// the Lua function showButtonUpgrades belong to the scripts.
// Depends on stageendless.h, toskel/logic/luaweakbinding.h, the window
// manager, the image widget, the preferences and the settings.
#include "cv/animatedtexture.h"
#include "cv/dbg.h"
#include "cv/image.h"
#include "cv/prefsdb.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include "settings.h"
#include "tarrowin/playerprefs.h"
#include "tarrowin/stage/stageendless.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/logic/gamescript.h"
#include "toskel/logic/luaweakbinding.h"
#include <lua.hpp>

namespace {
const char* const kEndlessArrowAnim = "hotel/tutorial/anim_arrow.xml";
const char* const kTutorialScript =
    "gTempFunction = function()   DoModal('scripts/tutorialendless.lua'); end; "
    "table.insert( gCommandQueue,gTempFunction ); ";
const char* const kShowUpgradeButton =
    "gTempFunction = function()   showButtonUpgrades(true); end; table.insert( gCommandQueue,gTempFunction ); ";
const char* const kHideUpgradeButton =
    "gTempFunction = function()   showButtonUpgrades(false); end; table.insert( gCommandQueue,gTempFunction ); ";
// The arrow's frame for the tutorial page that points down to the button.
const int kArrowDownStep = 3;

ZI50::str tutorialKey()
{
    TSettings* settings = TSettings::GetInstance();
    return ZI50::str("tutorialEndlessDone") + (settings ? settings->GetCurrentUserName() : ZI50::str());
}
} // namespace

void KStageEndless::registerEndlessLuaFunctions()
{
    lua_State* L = kGameLuaState();
    if (!L)
        return;
    std::weak_ptr<KStageEndless> self = std::static_pointer_cast<KStageEndless>(mWeakThis.lock());
    kLuaSetWeakGlobal<KStageEndless>(L, "CheckStartTutorial", self, [](KStageEndless& s, lua_State*) {
        s.checkStartTutorial();
        return 0;
    });
    kLuaSetWeakGlobal<KStageEndless>(L, "ShowArrowEndless", self, [](KStageEndless& s, lua_State* state) {
        s.showArrowEndless(lua_isnumber(state, 1) ? (int)lua_tonumber(state, 1) : 0);
        return 0;
    });
    kLuaSetWeakGlobal<KStageEndless>(L, "ShowUpgradeBtn", self, [](KStageEndless& s, lua_State* state) {
        s.showUpgradeButton(lua_toboolean(state, 1) != 0);
        return 0;
    });
    kLuaSetWeakGlobal<KStageEndless>(L, "CloseTutorialEndless", self, [](KStageEndless& s, lua_State*) {
        s.closeTutorial();
        return 0;
    });
    kLuaSetWeakGlobal<KStageEndless>(L, "CheatKey", self, [](KStageEndless& s, lua_State* state) {
        if (const char* key = lua_isstring(state, 1) ? lua_tostring(state, 1) : nullptr)
            s.cheatKey(key);
        return 0;
    });
}

void KStageEndless::runScript(const ZI50::str& text)
{
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    if (ZI50::TWindowScript* script = manager ? manager->GetScript() : nullptr)
        script->DoLuaString(text, -1, 0);
}

void KStageEndless::showUpgradeButton(bool show)
{
    runScript(show ? kShowUpgradeButton : kHideUpgradeButton);
}

void KStageEndless::startTutorial()
{
    KGameLogic::getInstance()->pauseAnimations(true);
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    if (ZI50::TWindowScript* script = manager ? manager->GetScript() : nullptr)
        script->SetGlobalNumber("gCountTutorial", 1);
    runScript(kTutorialScript);
    mTutorialOpen = true;
}

void KStageEndless::showArrowEndless(int step)
{
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    ZI50::TWindow* focus = manager ? manager->GetFocus() : nullptr;
    if (!focus && manager)
        focus = manager->GetTopModalWindow();
    ZI50::TImage* image = focus ? dynamic_cast<ZI50::TImage*>(focus->GetChildWindow("gArrowBitmap", -1)) : nullptr;
    if (!image) {
        ZI50::cvWriteDbg("Warning: the endless tutorial box has no image \"gArrowBitmap\"");
        return;
    }
    std::shared_ptr<ZI50::TAnimatedTexture> arrow = ZI50::TAnimatedTexture::Get(kEndlessArrowAnim, false);
    if (arrow)
        arrow->SetCurrentFrame(step == kArrowDownStep ? 1 : 0);
    image->SetTexture(arrow, 1.0f);
}

void KStageEndless::closeTutorial()
{
    if (ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance())
        manager->PopModal("tutorial_box");
    KGameLogic::getInstance()->pauseAnimations(false);
    mTutorialOpen = false;
    // Install-wide, keyed by the player's name: a bound value, never SQL text.
    if (ZI50::TPrefsDB* prefs = kPlayerPrefs())
        prefs->SetInt(tutorialKey(), 1, ZI50::TPrefsDB::kGlobals, true);
}
