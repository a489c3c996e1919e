// TMainMenu: construction (clearing what a previous game left), the
// background and idle animations, the buttons, the step-wise asset loading
// and drawing. Welcome texts, tell-a-friend and the Lua side are in
// mainmenu_text.cpp and mainmenu_lua.cpp.
#include "mainmenu.h"
#include "settings.h"

#include "cv/animatedsprite.h"
#include "cv/animatedtexture.h"
#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/message.h"
#include "cv/modalwindow.h"
#include "cv/renderer.h"
#include "cv/sound.h"
#include "cv/texture.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include "tarrowin/maps/venuerules.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/level/stats.h"
#include "tarrowin/upgrades/gameupgrades.h"
#include "toskel/cursor/gamecursor.h"
#include "toskel/factory.h"
#include "toskel/gameflow/gameflow.h"
#include "toskel/input/gameinput.h"
#include <algorithm>
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gameaudio.h"
#include "toskel/media/gamelibrary.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/screenscale.h"

using namespace ZI50;

namespace {

const char* const kButtonMap = "hotel/mainmenu/mainmenubuttons.xml";
const char* const kBackground = "backgrounds/mainmenu";
const char* const kHeroineAnim = "hotel/characters/olvi/animolvihead_main.xml";
const char* const kTroublemakerAnim = "hotel/characters/misterious/anim_drimsa_main.xml";
const char* const kRolloverSound = "audio/sfx/ui_rollover";
const char* const kLabelFont = "fonts/barmeno.mvec";

// The script function each button's release queues (none for 3 and 5).
const char* const kButtonCalls[TMainMenu::kButtonCount] = {
    "StoryModeButton", "EndlessShiftButton", "OptionsButton", nullptr, "HelpButton", nullptr};

// Queues the script function on gCommandQueue, then posts an empty command
// message: a screen script that waits for messages without a time limit
// runs its command queue only when a message wakes it.
void PostLuaCall(TWindow* from, const char* function)
{
    TWindowManager* manager = TWindowManager::GetInstance();
    TWindowScript* script = manager ? manager->GetScript() : nullptr;
    if (!script)
        return;
    script->DoLuaString(str::getFormatted(
        "gTempFunction = function()   %s(); end; table.insert( gCommandQueue,gTempFunction ); ", function));
    manager->PostWindowMessage(new TMessage(TMessage::kCommandOnly, str(), from));
}

// Centre of a child window's rectangle, when the child exists.
bool ChildCentre(TWindow* menu, const char* name, TVec2* centre)
{
    TWindow* child = menu->GetChildWindow(name, -1);
    if (!child)
        return false;
    const TRect& r = child->GetRect();
    *centre = TVec2((float)(r.left + (r.right - r.left) / 2), (float)(r.top + (r.bottom - r.top) / 2));
    return true;
}

// Sees every mouse move before the windows do and hands it to the menu; it
// takes nothing, so the move still reaches the window under the pointer.
class TPointerSpy : public TWindow
{
public:
    explicit TPointerSpy(TMainMenu* menu) : mMenu(menu) {}
    bool OnMouseMove(const TPoint& point) override
    {
        mMenu->TrackPointer(point);
        return false;
    }

private:
    TMainMenu* mMenu;
};

} // namespace

TMainMenu::TMainMenu()
    : mSelf(std::make_shared<TMainMenu*>(this))
{
    // What a previous game left behind.
    KGameLogic::deleteInstance();
    KStats::DeleteInstance();
    KGameGlobal::GetInstance()->resetData();
    KGameUpgrades::deleteInstance();
    KGameInput::DeleteInstance();
    KGameLogic::deleteInstance("outro");
    KGameLogic::deleteInstance("game");
    KGameLogic::deleteInstance("upgrades");
    RegisterLua();
    KGameFlow::GetInstance();
    KGameGlobal::GetInstance()->resetLoadedLevelData();
    mAssetsReady = KGameGlobal::GetInstance()->isLoadMainAssetsStarted();
    mPointerSpy.reset(new TPointerSpy(this));
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->AddSpy(mPointerSpy.get());
}

TMainMenu::~TMainMenu()
{
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->RemoveSpy(mPointerSpy.get());
    if (mHeroineHead)
        mHeroineHead->Stop();
    if (mTroublemaker)
        mTroublemaker->Stop();
    mHeroineHead.reset();
    mTroublemaker.reset();
    mBackground.reset();
    mButtonImages.clear();
    mButtonRollovers.clear();
    mButtonLabels.clear();
}

void TMainMenu::PostChildrenInit(TWindowStyle& style)
{
    SetWelcomeName();
    TWindow::PostChildrenInit(style);
    // Progress that cannot be saved is told as soon as the menu shows.
    if (TSettings* settings = TSettings::GetInstance())
        settings->CheckSaving();
    KGameUpgrades::deleteInstance();
    KGameLogic::deleteInstance();
    if (!TFile::Exists("xsell/xsell.xml")) {
        if (TWindow* xsell = GetChildWindow("btn_xsell", -1))
            xsell->SetFlag(kVisible, false);
    }
    if (!mAssetsReady) {
        loadMainAnims();
        mAssetsReady = !KGameGlobal::GetInstance()->startloadMainAssets();
        mLoadingCountdown = kLoadingDelayTicks;
        // Loading was started by someone else: nothing is left to wait for.
        if (mAssetsReady)
            loadButtons();
    } else {
        // Back from a level: the pictures it let go are kept for the menus again.
        KGameLibrary::getInstance()->takeCommonPicturesAgain();
        mLoadingCountdown = 0;
        loadButtons();
        loadMainAnims();
    }
    StartWindowAnimation(16, TAnimTask::kFromNow);
}

void TMainMenu::loadMainAnims()
{
    if (!mBackground) {
        mBackground = TSprite::Create(2, TTexture::Get(kBackground));
        mBackground->mDrawSpec.mMatrix.SetTranslation((float)kScaled(400), (float)kScaled(300));
    }
    TModalWindow* modal = FindParentModal();
    std::shared_ptr<TClock> clock = modal ? modal->GetClock() : std::shared_ptr<TClock>();
    struct Anim {
        std::shared_ptr<TAnimatedSprite>* sprite;
        const char* texture;
        const char* child;
    } anims[2] = {{&mHeroineHead, kHeroineAnim, "olvi_head"}, {&mTroublemaker, kTroublemakerAnim, "drimsa"}};
    for (const Anim& a : anims) {
        std::shared_ptr<TAnimatedSprite>& sprite = *a.sprite;
        if (!sprite) {
            sprite = TAnimatedSprite::Create(0);
            sprite->SetTexture(TAnimatedTexture::Get(a.texture, true));
            if (clock)
                sprite->SetClock(clock);
            sprite->Play("main");
        }
        TVec2 centre;
        if (ChildCentre(this, a.child, &centre))
            sprite->mDrawSpec.mMatrix.SetTranslation(centre.x, centre.y);
    }
}

void TMainMenu::loadButtons()
{
    mButtonImages.clear();
    mButtonRollovers.clear();
    mButtonLabels.clear();
    const bool unlocked = EndlessUnlocked();
    for (int i = 0; i < kButtonCount; ++i) {
        std::shared_ptr<KGameSprite> normal = KFactory::createSpriteFromMap(kButtonMap, 2 * i + 1);
        std::shared_ptr<KGameSprite> rollover = KFactory::createSpriteFromMap(kButtonMap, 2 * i + 2);
        if ((i == 1 && !unlocked) || !normal || !rollover) {
            normal = KFactory::createSprite(str());
            rollover = KFactory::createSprite(str());
        }
        std::shared_ptr<KGameTextSprite> label;
        if ((size_t)i < mPreparedLabels.size())
            label = mPreparedLabels[(size_t)i];
        else
            label = MakeLabel();
        rollover->SetVisible(false);
        normal->initTouchArea(str::getFormatted("mainmenu_button%d", i + 1));
        mButtonImages.push_back(normal);
        mButtonRollovers.push_back(rollover);
        mButtonLabels.push_back(label);
    }
    mPreparedLabels.clear();
    PostLuaCall(this, "AfterLoading");
}

std::shared_ptr<KGameTextSprite> TMainMenu::MakeLabel()
{
    // The pictures carry the words: the labels stay empty.
    return KFactory::createTextSprite(str(), kLabelFont, kScaled(20), TURect(0, 0, kScaled(300), kScaled(100)), 0,
                                      TColor(0, 0, 0, 1));
}

void TMainMenu::PrepareLabel()
{
    if (mPreparedLabels.size() < (size_t)kButtonCount)
        mPreparedLabels.push_back(MakeLabel());
}

bool TMainMenu::IsTopScreen() const
{
    TWindowManager* manager = TWindowManager::GetInstance();
    return manager && manager->GetTopModalWindow() == FindParentModal();
}

void TMainMenu::ClearHover()
{
    for (size_t i = 0; i < mButtonImages.size(); ++i) {
        mButtonRollovers[i]->SetVisible(false);
        mButtonImages[i]->SetVisible(true);
    }
    mHoveredButton = -1;
}

void TMainMenu::TrackPointer(const TPoint& screenPoint)
{
    if (IsTopScreen())
        HoverAt(screenPoint);
    else if (mHoveredButton >= 0)
        ClearHover();
}

bool TMainMenu::OnTaskAnimate()
{
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->InvalidateScreen();
    // A dialog opened over the menu: no sign stays lit under it.
    if (mHoveredButton >= 0 && !IsTopScreen())
        ClearHover();
    if (!mAssetsReady) {
        --mLoadingCountdown;
        // The wait ticks cost next to nothing: the labels are made here, one a tick, so
        // that the tick the buttons appear on does not pay for them.
        if (mLoadingCountdown > 0)
            PrepareLabel();
        if (mLoadingCountdown <= 0) {
            std::shared_ptr<KGameGlobal> global = KGameGlobal::GetInstance();
            int loaded = 0;
            while (loaded < kAssetsPerTick && global->loadMainAsset())
                ++loaded;
            if (loaded == kAssetsPerTick)
                return true;  // more may follow at the next tick
        }
    }
    if (!mAssetsReady && mLoadingCountdown <= 0) {
        mAssetsReady = true;
        loadButtons();
        loadMainAnims();
    }
    return true;
}

void TMainMenu::Draw()
{
    TRenderer* renderer = TRenderer::GetInstance();
    bool in2d = renderer && renderer->Begin2d();
    const TDrawSpec identity;
    if (mAssetsReady && mHeroineHead && mTroublemaker) {
        // Once per run; the start-up benchmark (tests/bench/startup_menu) waits for it.
        static bool sReported = false;
        if (!sReported) {
            sReported = true;
            cvWriteDbg("TMainMenu: first complete frame");
        }
        if (mBackground)
            mBackground->Draw(identity, -1);
        mTroublemaker->Draw(identity, -1);
        mHeroineHead->Draw(identity, -1);
    }
    for (size_t i = 0; i < mButtonImages.size(); ++i) {
        mButtonImages[i]->Draw(identity, -1);
        mButtonRollovers[i]->Draw(identity, -1);
        if (mButtonLabels[i])
            mButtonLabels[i]->Draw(identity, 0);
    }
    if (in2d)
        renderer->End2d();
}

void TMainMenu::PostDraw()
{
    TRenderer* renderer = TRenderer::GetInstance();
    if (renderer && renderer->Begin2d())
        renderer->End2d();
}

// --- buttons ---

bool TMainMenu::EndlessUnlocked() const
{
    // After the story's last level: level 50, or the last one the bundle holds.
    const int last = std::min<int>(kEndlessUnlockLevel, kmaps::lastStoryLevel());
    return KGameGlobal::GetInstance()->getLastLevelPlayed() >= last;
}

bool TMainMenu::IsInert(int i, bool endlessUnlocked) const
{
    return i == 3 || (i == 1 && !endlessUnlocked);
}

bool TMainMenu::HoverAt(const TPoint& p)
{
    bool handled = false;
    const bool unlocked = EndlessUnlocked();
    for (int i = 0; i < (int)mButtonImages.size(); ++i) {
        if (IsInert(i, unlocked))
            continue;
        if (!mButtonImages[i]->hitTestTouchArea(p.x, p.y)) {
            mButtonRollovers[i]->SetVisible(false);
            mButtonImages[i]->SetVisible(true);
            continue;
        }
        mButtonRollovers[i]->SetVisible(true);
        mButtonImages[i]->SetVisible(false);
        if (mHoveredButton != i) {
            std::shared_ptr<KGameAssetSound> sound = KFactory::createSound(kRolloverSound);
            if (sound && sound->getSound())
                sound->getSound()->Play(false, 0.0f);
        }
        KGameCursor::ChangeCursor(1);
        mHoveredButton = i;
        handled = true;
    }
    if (!handled) {
        mHoveredButton = -1;
        KGameCursor::ChangeCursor(0);
    }
    return handled;
}

bool TMainMenu::PressAt(const TPoint& p)
{
    const bool unlocked = EndlessUnlocked();
    for (int i = 0; i < (int)mButtonImages.size(); ++i) {
        if (IsInert(i, unlocked) || !mButtonImages[i]->hitTestTouchArea(p.x, p.y))
            continue;
        if (kButtonCalls[i])
            PostLuaCall(this, kButtonCalls[i]);
        else if (i == 5 && !OpenTellAFriend())
            PostLuaCall(this, "ShowNoMailProgram");
        for (size_t k = 0; k < mButtonImages.size(); ++k) {
            mButtonRollovers[k]->SetVisible(false);
            mButtonImages[k]->SetVisible(true);
        }
        return true;
    }
    return false;
}

bool TMainMenu::OnMouseDown(const TPoint& point)
{
    TPoint p = point;
    ClientToScreen(&p);
    return HoverAt(p);
}

bool TMainMenu::OnMouseMove(const TPoint& point)
{
    OnMouseDown(point);
    return true;
}

bool TMainMenu::OnMouseUp(const TPoint& point)
{
    TPoint p = point;
    ClientToScreen(&p);
    return PressAt(p);
}

void TMainMenu::resetCursor()
{
    KGameCursor::ChangeCursor(0);
}
