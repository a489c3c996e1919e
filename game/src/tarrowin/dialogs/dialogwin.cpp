// KDialogWin: building the dialog, saving progress, the count-up, the two
// views and the VIP room.
// Depends on dialogwin.h, stage/stage.h, level/stats.h, stage/gameglobal.h,
// upgrades/windowitemswin.h, the effect pool, the logic roots, the game-state
// bus, the renderer and the window manager's script.
#include "tarrowin/dialogs/dialogwin.h"
#include "addons/fxsprite/fxfactory.h"
#include "cv/dbg.h"
#include "cv/gamestate.h"
#include "cv/particlesystem.h"
#include "cv/renderer.h"
#include "cv/script.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/stage/stage.h"
#include "tarrowin/level/stats.h"
#include "tarrowin/upgrades/windowitemswin.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"

namespace {
// Map file whose "background" and "win" frames are laid over the finished stage; a frame that
// cannot be made is simply left out.
const char* const kWinOutroMap = "hotel/backgrounds/outro.xml";
// From this level on a win no longer moves the map to another venue.
const int kLastLevel = 50;

// Sets a global number in the window manager's script; with no manager or no script the value is
// dropped silently.
void setScriptNumber(const char* name, int value)
{
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    if (ZI50::TScript* script = manager ? manager->GetScript() : nullptr)
        script->SetGlobalNumber(name, value);
}
} // namespace

KDialogWin::KDialogWin()
    : mViewState(1), mScore(0), mExpertGoal(0), mVenue(0), mExpertReached(false), mLevel(0), mRoomOpened(false),
      mRoomShown(false), mBuilt(false), mSelf(std::make_shared<KDialogWin*>(this))
{
    // Needs mSelf, which the initialiser list has already made: the Lua functions keep only a weak
    // link to it.
    bindLuaFunctions();
    // From here on KGameLogic::getInstance() without a name means "outro"; PostChildrenInit relies
    // on that when it moves the stage.
    KGameLogic::selectNamedInstance("outro");
    mSparkles = std::make_shared<KGameEntity>();
    // An empty sprite that serves only as parent of the sparkles, so that OnMouseDown can drop
    // them all in one call.
    mSparkles->setSprite(KFactory::createSprite(ZI50::str()));
}

KDialogWin::~KDialogWin()
{
    // Expires the weak links first, so a late Lua call finds no dialog instead of a dangling
    // pointer.
    mSelf.reset();
    // The room is shared with a logic root and may outlive the dialog, so its raw pointer back is
    // cleared.
    if (mItemsWin)
        mItemsWin->setDialog(nullptr);
}

// Empty when "game" holds no stage, which is also the case once PostChildrenInit has moved the
// stage to "outro".
std::shared_ptr<KStage> KDialogWin::getStage()
{
    for (const std::shared_ptr<KGameEntity>& child : KGameLogic::getInstance("game")->getChildren())
        if (auto stage = std::dynamic_pointer_cast<KStage>(child))
            return stage;
    return std::shared_ptr<KStage>();
}

void KDialogWin::PostChildrenInit(ZI50::TWindowStyle& style)
{
    KWindow::PostChildrenInit(style);
    std::shared_ptr<KStage> stage = getStage();
    if (!stage) {
        // Nothing was won here: the dialog shows what its script made.
        ZI50::cvWriteDbg("Warning: the win dialog opened without a level in the logic root \"game\"");
        // With the count-up finished OnMouseDown lets presses through, and mBuilt, still false,
        // keeps OnTaskAnimate from counting.
        mCountUp.mPhase = KScoreCountUp::kFinished;
        return;
    }
    mBuilt = true;
    const int level = stage->mLevel;
    stage->getStateMachine()->doTransition(KGameEntity::kEventStop);

    std::shared_ptr<sStats> stats = KStats::GetInstance()->getStats(level);
    mCountUp.setPoints(stage->mScore, stats->colorMatch, stats->tipsRequest, stats->fastService,
                       stats->customersLostScore);
    kdialog::setText(this, "levelText", kdialog::intToString(level));
    kdialog::setText(this, "customersServedText", kdialog::intToString(stats->customersServed));
    kdialog::showLostGroups(this, stats->customersLost);

    // Must come before disableButtons() below: this view makes every child visible, "next"
    // included.
    setState(2);
    mLevel = level;
    mItemsWin = std::make_shared<KWindowItemsWin>(ZI50::TVec2((float)kScaled(400), (float)kScaled(300)), this);
    mScore = stage->mScore;
    mExpertGoal = stage->mExpert;
    // Reaching the goal exactly counts: a score of 500 against a goal of 500 is an expert day.
    mExpertReached = mExpertGoal <= mScore;
    mVenue = stage->mVenue;
    // The script's word of praise is the one for the goal; an expert day
    // earns its own.
    if (mExpertReached && kdialog::child(this, "praise", false))
        kdialog::setText(this, "praise", kdialog::lookUp("win_praise_expert"));

    // The number is appended to the widget's present text, so "Expert:" with a goal of 500 becomes
    // "Expert: 500"; a second run would append it again.
    kdialog::setText(this, "txt_expert_goal",
                     kdialog::getText(this, "txt_expert_goal") + ZI50::str::getFormatted(" %d", mExpertGoal));
    kdialog::setText(this, "txt_goal", kdialog::getText(this, "txt_goal") + ZI50::str::getFormatted(" %d", stage->mGoal));

    // The finished hotel behind the dialog: the stage leaves "game" for the
    // selected root, so that it has one parent.
    std::shared_ptr<KGameLogic> outro = KGameLogic::getInstance();
    // Clears what an earlier screen may have left in the root. The local stage pointer keeps the
    // stage alive between its removal from "game" and its arrival here.
    outro->removeAllEntity();
    KGameLogic::getInstance("game")->removeEntity(stage);
    outro->addEntity(stage);
    auto background = std::make_shared<KGameEntity>();
    background->setSprite(KFactory::createSprite(ZI50::str()));
    if (auto frame = KFactory::createSpriteFromMap(kWinOutroMap, "background"))
        background->getSprite()->AddChild(frame);
    if (auto frame = KFactory::createSpriteFromMap(kWinOutroMap, "win"))
        background->getSprite()->AddChild(frame);
    stage->addEntity(background);
    background->getSprite()->setLocation(ZI50::TVec2(0, 0));

    mRoomShown = false;
    // Progress is saved on opening, not on a press, and uses mLevel, mScore, mExpertGoal and
    // mVenue, so those must be set by now.
    onNextLevelButton();
    // Every tenth level closes a venue: level 20 reads "continue", level 21 "next level".
    kdialog::setText(this, "continue", kdialog::lookUp(level % 10 == 0 ? "continue" : "next level"));
    disableButtons();
}

void KDialogWin::onNextLevelButton()
{
    std::shared_ptr<KGameGlobal> progress = KGameGlobal::GetInstance();
    // Only ever raised, so replaying an early level does not take back later progress.
    if (progress->getLastLevelPlayed() < mLevel)
        progress->setLastLevelPlayed(mLevel);
    progress->setScoreLevel(mScore, mLevel, mScore >= mExpertGoal);
    // A venue spans ten levels. Winning level 20 in venue 2 gives 21 > 20, so venue 3 is selected;
    // level 19 gives 20 > 20 and stays. A repeated call for level 20 compares 21 with 30 and does
    // not step again.
    if (mLevel < kLastLevel && mLevel + 1 > mVenue * 10) {
        mVenue += 1;
        setScriptNumber("vSelected", mVenue);
    }
    setScriptNumber("gSelected", mLevel + 1);
}

void KDialogWin::disableButtons()
{
    // "next" comes back when the count-up finishes, by itself or by a press, or when setState(2)
    // shows all children.
    kdialog::show(this, "next", false);
    kdialog::playSound("audio/sfx/ui_transition_win");
}

// Each view first sets all children alike and then names the exceptions, so a widget newly added
// to the script is hidden in view 1 and visible in view 2. Any other value is only recorded.
void KDialogWin::setState(int view)
{
    mViewState = view;
    if (view == 1) {
        for (ZI50::TWindow* child : GetChildren())
            child->SetFlag(ZI50::TWindow::kVisible, false);
        kdialog::show(this, "continue", true);
        kdialog::show(this, "startBuksText", true);
        if (mItemsWin)
            mItemsWin->setDrawEnabled(true);
    } else if (view == 2) {
        for (ZI50::TWindow* child : GetChildren())
            child->SetFlag(ZI50::TWindow::kVisible, true);
        for (const char* name : {"continue", "startBuksText", "infoItem", "skip"})
            kdialog::show(this, name, false);
    }
}

bool KDialogWin::OnTaskAnimate()
{
    // While the room is on show the count-up stands still and only the base class's tick runs.
    if (!(mViewState == 2 && mItemsWin && mRoomShown)) {
        ZI50::TWindowAnim* anim = GetWindowAnim();
        // Elapsed time as a signed 32-bit difference; a negative one is passed to the count-up as
        // 0, so it never runs backwards.
        const int dt = anim ? (int)(int32_t)(anim->GetTime() - mLastTime) : 0;
        if (ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance())
            manager->InvalidateScreen();
        if (mBuilt && !mCountUp.isFinished()) {
            const KScoreCountUp::Step step = mCountUp.advance(dt > 0 ? dt : 0, this);
            bool sparkle = false;
            // Phases 0 to 3 are the score lines that earn a sparkle, and a line that ended at 0
            // gets none.
            if (step.endedPhase >= 0 && step.endedPhase <= 3 && mCountUp.value(step.endedPhase) > 0) {
                addSparkle(step.endedPhase);
                sparkle = true;
            }
            if (step.finished)
                kdialog::show(this, "next", true);
            // One sound even when the last line's sparkle and the end of the count-up fall in the
            // same step.
            if (sparkle || step.finished)
                kdialog::playSound("audio/sfx/sfx_fireworks");
        }
    }
    return KWindow::OnTaskAnimate();
}

void KDialogWin::addSparkle(int line)
{
    ZI50::TWindow* text = kdialog::child(this, KScoreCountUp::kLineNames[line], false);
    if (!text)
        return;
    // The sparkle is not a child of the text widget, so the widget's origin is converted to screen
    // coordinates before the offset to the right is added.
    ZI50::TPoint at(0, 0);
    text->ClientToScreen(&at);
    auto holder = std::make_shared<KGameSprite>(
        ZI50::TVec2((float)(at.x + kScaled(30) + kScaled(30)), (float)at.y), 1);
    // The factory hands out a weak pointer; locking it keeps the effect alive until the holder
    // owns it. If it is gone, an empty holder is added, which draws nothing.
    if (std::shared_ptr<TFxSprite> fx = KFxFactory::getInstance()->getFXSprite("hotel/fx/outro.lua", false).lock()) {
        if (ZI50::TScript* script = fx->GetParticleSystem().GetScript())
            script->DoLuaString("gActiveTime = 2.5;");
        holder->AddChild(fx);
    }
    mSparkles->getSprite()->AddChild(holder);
}

bool KDialogWin::OnMouseDown(const ZI50::TPoint&)
{
    // Once the amounts are final a press is no longer taken here, so only the first one skips the
    // count-up.
    if (mCountUp.isFinished())
        return false;
    mCountUp.finish(this);
    kdialog::playSound("audio/sfx/sfx_fireworks");
    kdialog::show(this, "next", true);
    mSparkles->getSprite()->RemoveChildren();
    return true;
}

void KDialogWin::showRoom()
{
    // mRoomOpened is never cleared, so the room opens once per dialog; without a level there is no
    // mItemsWin and nothing happens.
    if (mRoomOpened || !mItemsWin)
        return;
    // The stage now lives in "outro", so both roots go before the room is added to the selected
    // one; otherwise the finished hotel would stay behind it.
    KGameLogic::deleteInstance("game");
    KGameLogic::deleteInstance("outro");
    KGameLogic::getInstance()->addEntity(mItemsWin);
    mItemsWin->init();
    mItemsWin->loadWinItems(mLevel);
    mItemsWin->transition();
    mRoomOpened = true;
    // The room's own drawing is switched off because PostDraw draws its sprite over the widgets;
    // setState(1) switches it on again.
    mItemsWin->setDrawEnabled(false);
    mRoomShown = true;
    if (ZI50::TGameState* bus = ZI50::TGameState::GetInstance()) {
        bus->SetState("PlayTime", "restart");
        bus->SetState("StarbucksSpent", 0);
        bus->SetState("UselessClicks", 0);
    }
    disableButtons();
}

void KDialogWin::doneShowRoom()
{
    // The script may call this without a level having been won, when no room was made.
    if (!mItemsWin)
        return;
    mItemsWin->transition();
    setState(2);
}

void KDialogWin::PostDraw()
{
    if (!(mViewState == 2 && mItemsWin && mRoomShown) || !mItemsWin->getSprite())
        return;
    ZI50::TRenderer* renderer = ZI50::TRenderer::PeekInstance();
    // End2d must pair with a Begin2d that succeeded here; if it did not, the sprite is still drawn
    // and the renderer's pass is left alone.
    const bool opened = renderer && renderer->Begin2d();
    mItemsWin->getSprite()->Draw(ZI50::TDrawSpec(ZI50::TVec2(0, 0), 1.0f, 1.0f, 0), -1);
    if (opened)
        renderer->End2d();
}
