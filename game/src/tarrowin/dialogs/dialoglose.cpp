// KDialogLose: building the dialog, the endless stars and the count-up.
// Depends on dialoglose.h, stage/stage.h, stage/stageendless.h,
// level/stats.h, stage/gameglobal.h, the logic roots, the window manager's
// script and the image window.
#include "tarrowin/dialogs/dialoglose.h"
#include "cv/dbg.h"
#include "cv/image.h"
#include "cv/modalwindow.h"
#include "cv/script.h"
#include "cv/texture.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/stage/stage.h"
#include "tarrowin/stage/stageendless.h"
#include "tarrowin/level/stats.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/logic/gamescript.h"
#include "toskel/logic/luaweakbinding.h"
#include "toskel/media/gamesprite.h"
#include <lua.hpp>

namespace {
const char* const kOutroMap = "hotel/backgrounds/outro.xml";
const char* const kOutroLoseMap = "hotel/backgrounds/outro_lose.xml";
const char* const kStarImage = "hotel/venues/metamap_star_yellow";

// Null when there is no window manager; callers check the result before they read script globals.
ZI50::TScript* loseScript()
{
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    return manager ? manager->GetScript() : nullptr;
}
} // namespace

// mSelf holds a pointer to this dialog and must exist before bindLuaFunctions, which hands a weak
// pointer to it to Lua.
KDialogLose::KDialogLose() : mBuilt(false), mSelf(std::make_shared<KDialogLose*>(this))
{
    bindLuaFunctions();
}

KDialogLose::~KDialogLose()
{
    // Dropping the only strong handle first makes the Lua function's weak handle expire before the
    // rest of the dialog is torn down.
    mSelf.reset();
}

void KDialogLose::bindLuaFunctions()
{
    lua_State* L = kGameLuaState();
    if (!L)
        return;
    // The lambda gets the dialog through the weak handle instead of capturing this, so the Lua
    // global does not keep the dialog alive. It returns one number, 1 or 0.
    kLuaSetWeakGlobal<KDialogLose*>(L, "isOnEndless", std::weak_ptr<KDialogLose*>(mSelf),
                                    [](KDialogLose*& dialog, lua_State* s) {
                                        lua_pushnumber(s, dialog->isOnEndless());
                                        return 1;
                                    });
}

std::shared_ptr<KStage> KDialogLose::getStage()
{
    // The search covers only the direct children of the selected root and stops at the first
    // stage. The result is null when there is none, and PostChildrenInit relies on that.
    for (const std::shared_ptr<KGameEntity>& child : KGameLogic::getInstance()->getChildren())
        if (auto stage = std::dynamic_pointer_cast<KStage>(child))
            return stage;
    return std::shared_ptr<KStage>();
}

int KDialogLose::isOnEndless() const
{
    // The cast of a null stage is null as well, so a missing stage counts as a story game and
    // gives 0.
    return std::dynamic_pointer_cast<KStageEndless>(getStage()) ? 1 : 0;
}

int KDialogLose::starThreshold(int venue, int difficulty, int star)
{
    // Builds the name of the script global. Difficulty 0 is easy, 1 is medium and every other
    // value is hard: venue 2, difficulty 1, star 3 gives "kVenue2Medium3Star".
    const char* format = difficulty == 0   ? "kVenue%dEasy%dStar"
                         : difficulty == 1 ? "kVenue%dMedium%dStar"
                                           : "kVenue%dHard%dStar";
    const ZI50::str name = ZI50::str::getFormatted(format, venue, star);
    ZI50::TScript* script = loseScript();
    lua_State* L = script ? kGameLuaState() : nullptr;
    if (!L)
        return -1;
    lua_getglobal(L, name.get_utf8());
    // lua_getglobal pushes one value even when the global is undefined, so the single pop below
    // balances the stack in both cases. A fractional number is cut to an integer.
    const bool defined = lua_isnumber(L, -1) != 0;
    const int value = defined ? (int)lua_tonumber(L, -1) : -1;
    lua_pop(L, 1);
    if (!defined)
        ZI50::cvWriteDbg("Warning: the scripts define no star threshold %s; that star stays dark", name.get_utf8());
    return value;
}

void KDialogLose::PostChildrenInit(ZI50::TWindowStyle& style)
{
    KWindow::PostChildrenInit(style);
    std::shared_ptr<sStats> stats = KStats::GetInstance()->getStats(0);
    std::shared_ptr<KStage> stage = getStage();
    if (!stage) {
        ZI50::cvWriteDbg("Warning: the lose dialog opened without a level in the selected logic root");
        // Marking the count-up finished makes OnMouseDown ignore presses. The return also comes
        // before "goMap" and "retry" are hidden, so they keep the state the script gave them.
        mCountUp.mPhase = KScoreCountUp::kFinished;
        return;
    }
    // Set only once a stage is found; until then OnTaskAnimate does not advance the count-up.
    mBuilt = true;
    const int level = stage->mLevel;
    stage->getStateMachine()->doTransition(KGameEntity::kEventStop);
    kdialog::setText(this, "levelText", kdialog::intToString(level));
    kdialog::setText(this, "customersServedText", kdialog::intToString(stats->customersServed));
    kdialog::showLostGroups(this, stats->customersLost);
    kdialog::playSound("audio/sfx/ui_transition_lose");
    // This must come before lightStars, which compares its thresholds with mCountUp.mTotal.
    mCountUp.setPoints(stage->mScore, stats->colorMatch, stats->tipsRequest, stats->fastService,
                       stats->customersLostScore);

    // The outro frames hang as children on one sprite in the order they are added, background
    // first. A frame that cannot be created is left out and the others still show.
    auto background = std::make_shared<KGameEntity>();
    background->setSprite(KFactory::createSprite(ZI50::str()));
    if (!isOnEndless()) {
        if (auto frame = KFactory::createSpriteFromMap(kOutroMap, "background"))
            background->getSprite()->AddChild(frame);
        if (auto frame = KFactory::createSpriteFromMap(kOutroLoseMap, "lose"))
            background->getSprite()->AddChild(frame);
        kdialog::setText(this, "lost", kdialog::lookUp(ZI50::str("lose_string_") + kdialog::intToString(level)));
        // The goal the total fell short of.
        if (kdialog::child(this, "txt_goal", false))
            kdialog::setText(this, "txt_goal",
                             kdialog::getText(this, "txt_goal") + ZI50::str::getFormatted(" %d", stage->mGoal));
        for (const char* star : {"star1", "star2", "star3"})
            kdialog::show(this, star, false, false);
    } else {
        // An endless game has no goal to miss, so it takes the "win" frame and subtitle, and the
        // widgets that speak of a level or goal are hidden.
        if (auto frame = KFactory::createSpriteFromMap(kOutroMap, "background"))
            background->getSprite()->AddChild(frame);
        if (auto frame = KFactory::createSpriteFromMap(kOutroMap, "win"))
            background->getSprite()->AddChild(frame);
        kdialog::setText(this, "lost", kdialog::lookUp("subtitle_win_outro"));
        for (const char* name : {"title", "level", "levelText", "txt_goal"})
            kdialog::show(this, name, false, false);
        lightStars();
    }
    stage->addEntity(background);
    background->getSprite()->setLocation(ZI50::TVec2(0, 0));
    // Both buttons stay hidden while the score counts up. OnTaskAnimate shows them when the last
    // line ends, or OnMouseDown when the player cuts the count short.
    kdialog::show(this, "goMap", false);
    kdialog::show(this, "retry", false);
}

void KDialogLose::lightStars()
{
    ZI50::TScript* script = loseScript();
    const int venue = script ? (int)script->GetGlobalNumber("vSelected") : 0;
    const int difficulty = KGameGlobal::GetInstance()->getEndlessDificult();
    // The star images are looked up in the topmost modal window, not in this dialog's own
    // children.
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    ZI50::TWindow* top = manager ? manager->GetTopModalWindow() : nullptr;
    // Each star is judged by itself, so the thresholds need not rise. With 1000, 2000 and 3000 and
    // a total of 2500, stars 2 and 1 light up; a total equal to the threshold is enough. An
    // undefined threshold is -1 and leaves its star dark.
    for (int n = 3; n >= 1; --n) {
        const int threshold = starThreshold(venue, difficulty, n);
        if (threshold < 0 || threshold > mCountUp.mTotal)
            continue;
        const ZI50::str name = ZI50::str::getFormatted("star%d", n);
        ZI50::TWindow* window = top ? top->GetChildWindow(name, -1) : nullptr;
        if (ZI50::TImage* image = ZI50::TWindow::GetCast<ZI50::TImage>(window))
            image->SetTexture(ZI50::TTexture::Get(kStarImage), 1.0f);
        else
            ZI50::cvWriteDbg("Warning: the lose screen has no star image \"%s\"", name.get_utf8());
    }
}

bool KDialogLose::OnTaskAnimate()
{
    ZI50::TWindowAnim* anim = GetWindowAnim();
    // The difference is taken as a signed 32-bit number, so a 32-bit clock that wraps still gives
    // a small step: from 4294967280 to 5 is 21 ms. A negative step is passed on as 0, so the count
    // never runs backwards.
    const int dt = anim ? (int)(int32_t)(anim->GetTime() - mLastTime) : 0;
    if (mBuilt && !mCountUp.isFinished()) {
        if (mCountUp.advance(dt > 0 ? dt : 0, this).finished) {
            kdialog::show(this, "goMap", true);
            kdialog::show(this, "retry", true);
        }
    }
    return KWindow::OnTaskAnimate();
}

bool KDialogLose::OnMouseDown(const ZI50::TPoint&)
{
    // Once the count-up is over, the press is reported as not handled. Before that it is used up
    // by finishing the count, which needs the same button step as the normal end in OnTaskAnimate.
    if (mCountUp.isFinished())
        return false;
    mCountUp.finish(this);
    kdialog::show(this, "goMap", true);
    kdialog::show(this, "retry", true);
    return true;
}
