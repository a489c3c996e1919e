// KDialogIntroLevel and KDialogIntroEndless: the previews they build and
// what they show once the preview stands.
// Depends on dialogintrolevel.h, dialogcommon.h, stage/stageintro.h,
// stage/gameglobal.h, hud/gamehud.h (text formats), the logic roots, the
// renderer and the factory.
#include "tarrowin/dialogs/dialogintrolevel.h"
#include "cv/dbg.h"
#include "cv/renderer.h"
#include "tarrowin/dialogs/dialogcommon.h"
#include "tarrowin/hud/gamehud.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/stage/stageintro.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"

// Nothing is built here: init makes the preview, and PostChildrenInit calls it once the window's
// own set-up has run.
KDialogIntroLevel::KDialogIntroLevel() {}

KDialogIntroLevel::~KDialogIntroLevel()
{
    // The logic root owns the preview and the dialog holds only a weak pointer, so the preview can
    // outlive the dialog. Its pointers back are cleared here, or it would later call
    // showIntroMessage on a destroyed object. The listener is cleared only while it is still this
    // dialog, so one that another dialog has set stays.
    if (auto preview = std::dynamic_pointer_cast<KStageIntro>(mStage.lock())) {
        if (preview->getIntroDialog() == this)
            preview->setIntroDialog(nullptr);
        preview->mGameWindow = nullptr;
    }
    mIntroPicture.reset();
    mStage.reset();
}

KDialogIntroEndless::KDialogIntroEndless() {}

// The base destructor runs after this one and does its own cast to KStageIntro, so this body
// handles only the listener of the endless preview.
KDialogIntroEndless::~KDialogIntroEndless()
{
    if (auto preview = std::dynamic_pointer_cast<KStageEndlessIntro>(mStage.lock()))
        if (preview->getIntroDialog() == this)
            preview->setIntroDialog(nullptr);
}

// init is virtual and runs after construction, so an endless dialog reaches its own init from here
// and builds its own preview.
void KDialogIntroLevel::PostChildrenInit(ZI50::TWindowStyle& style)
{
    KWindow::PostChildrenInit(style);
    init();
}

void KDialogIntroLevel::init()
{
    // The named root must be selected before getInstance, which without a name returns the
    // selected one. Emptying it drops whatever an earlier screen left there, so the preview is the
    // only stage in it.
    KGameLogic::deleteInstance("outro");
    KGameLogic::selectNamedInstance("game");
    std::shared_ptr<KGameLogic> root = KGameLogic::getInstance();
    root->removeAllEntity();
    auto stage = std::make_shared<KStageIntro>();
    stage->mGameWindow = this;
    stage->setIntroDialog(this);
    root->addEntity(stage);
    stage->init();
    mStage = stage;
    mIntroPicture.reset();
}

void KDialogIntroEndless::init()
{
    // "goNext" waits for the preview, which may stand before init returns.
    kdialog::show(this, "goNext", false);
    KGameLogic::selectNamedInstance("game");
    mIntroPicture.reset();
    std::shared_ptr<KGameLogic> root = KGameLogic::getInstance();
    root->removeAllEntity();
    auto stage = std::make_shared<KStageEndlessIntro>();
    mStage = stage;
    // The listener is set before init because the preview may call showIntroMessage while init is
    // still running. That call is what brings back the "goNext" button hidden above.
    stage->setIntroDialog(this);
    root->addEntity(stage);
    stage->init();
}

void KDialogIntroLevel::showIntroMessage()
{
    std::shared_ptr<KStage> stage = mStage.lock();
    if (!stage) {
        ZI50::cvWriteDbg("Warning: KDialogIntroLevel::showIntroMessage without its preview");
        return;
    }
    const int level = stage->getRealLevel();
    const int venue = stage->mVenue;
    const ZI50::str levelText = ZI50::str::getFormatted("%d", level);

    // The picture comes from the venue's map under the level's entry: venue 2 and level 7 give
    // "hotel/intro/intro2.xml" and "lvl7".
    const ZI50::str map = ZI50::str::getFormatted("hotel/intro/intro%d.xml", venue);
    mIntroPicture = KFactory::createSpriteFromMap(map, ZI50::str("lvl") + levelText);
    // A level without its own picture gets the map's "default" one, and the intro text moves up by
    // 50 scaled units. The move is relative to the current position, so a second call on this path
    // would lift the text again.
    if (!mIntroPicture) {
        if (ZI50::TWindow* text = kdialog::child(this, "IntroText")) {
            const ZI50::TRect r = text->GetRect();
            text->SetWindowPos(r.left, r.top - kScaled(50));
        }
        mIntroPicture = KFactory::createSpriteFromMap(map, "default");
    }
    // The default entry can be missing too; mIntroPicture then stays null and PostDraw draws
    // nothing.
    if (mIntroPicture)
        mIntroPicture->setLocation(ZI50::TVec2((float)kScaled(140), (float)kScaled(70)));

    ZI50::str intro = kdialog::lookUp(ZI50::str("IntroLevel_") + levelText);
    // Levels 7 and 9 add a reminder to the intro text as long as the hard endless game of that
    // level's venue is locked.
    if ((level == 7 || level == 9) &&
        !KGameGlobal::GetInstance()->isUnlockedEndlessHard(KGameGlobal::getVenue(level)))
        intro = intro + " " + kdialog::lookUp(ZI50::str("CompleteVIPReminder_") + levelText);
    kdialog::setText(this, "IntroText", intro);
    kdialog::setText(this, "Level_Number", kdialog::lookUp("label_Level") + " " + levelText);
    kdialog::setText(this, "goallabel", KGameHUD::captionText(kdialog::lookUp("GOAL_INTRO")));
    kdialog::setText(this, "goal", KGameHUD::numberText(stage->mGoal));
    kdialog::setText(this, "expertlabel", KGameHUD::captionText(kdialog::lookUp("EXPERT_INTRO")));
    kdialog::setText(this, "expert", KGameHUD::numberText(stage->mExpert));
    // The widgets are enabled only after their texts are filled in, and the script is told last,
    // so "IntroShown" finds the complete intro.
    showAllDialog(true);
    // What waited for the intro to stand whole (a notice over it) comes now.
    kdialog::callScreenScript(this, "IntroShown");
}

void KDialogIntroEndless::showIntroMessage()
{
    // The base version is not called, because the endless texts come from the script and there is
    // no level text or picture to fill in.
    kdialog::show(this, "goNext", true);
}

void KDialogIntroLevel::PostDraw()
{
    if (!mIntroPicture)
        return;
    // Begin2d reports whether this call opened the 2D pass. If it returns false, End2d is not
    // called, so a pass opened elsewhere is not closed from here.
    ZI50::TRenderer* renderer = ZI50::TRenderer::PeekInstance();
    const bool opened = renderer && renderer->Begin2d();
    mIntroPicture->Draw(ZI50::TDrawSpec(ZI50::TVec2(0, 0), 1.0f, 1.0f, 0), -1);
    if (opened)
        renderer->End2d();
}
