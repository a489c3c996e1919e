// KStage: the "goal reached" and "expert reached" captions, pulsing in the
// middle of the screen for three seconds over falling papers; a score that
// falls back under the mark takes its caption away at once. A caption's
// timer removes only its own caption: a newer caption shown meanwhile stays
// its full time. The level's end takes any caption away before its dialog.
// Depends on stage.h, toskel/factory.h, toskel/logic/gamelogic.h, the
// string table and the effect pool.
#include "tarrowin/stage/stage.h"
#include "addons/fxsprite/fxfactory.h"
#include "addons/fxsprite/fxsprite.h"
#include "cv/particlesystem.h"
#include "cv/platform.h"
#include "cv/script.h"
#include "cv/stringtable.h"
#include "cv/textgraphic.h"
#include "tarrowin/effects/spriteeffects.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/screenscale.h"

namespace {
const int kCaptionMs = 3000;
const char kCaptionPapers[] = "hotel/fx/littlepapers.lua";
// The caption's pulse: one alpha step each 60 ms between half and full.
const int kCaptionPulseMs = 60;
const float kCaptionPulseStep = 0.035f;

// The papers effect under the caption, if it has one.
std::shared_ptr<TFxSprite> captionPapers(const std::shared_ptr<KGameEntity>& label)
{
    if (!label || !label->getSprite())
        return nullptr;
    for (const std::shared_ptr<ZI50::TSprite>& child : label->getSprite()->mChildren)
        if (auto papers = std::dynamic_pointer_cast<TFxSprite>(child))
            return papers;
    return nullptr;
}
} // namespace

void KStage::checkGoalReached()
{
    // Fallen back under a mark: its caption goes, and comes again with the
    // mark.
    auto fallBack = [this](bool& reached, int mark, const char* key) {
        if (!reached || mScore >= mark)
            return;
        reached = false;
        if (mReachedLabel && mReachedKey == key)
            endShowGoal(mReachedLabel);
    };
    fallBack(mExpertReached, mExpert, "Expert_Reached");
    fallBack(mGoalReached, mGoal, "Goal_Reached");
    if (mScore >= mGoal && !mGoalReached) {
        mGoalReached = true;
        showReachGoal();
        return;
    }
    if (mScore >= mExpert && !mExpertReached) {
        mExpertReached = true;
        showReachExpert();
    }
}

void KStage::showReachGoal()
{
    showReachedLabel("Goal_Reached");
}

void KStage::showReachExpert()
{
    showReachedLabel("Expert_Reached");
}

void KStage::showReachedLabel(const ZI50::str& key)
{
    if (mReachedLabel)
        endShowGoal(mReachedLabel);
    std::shared_ptr<KGameEntity> label = KFactory::addGenericEntity(shared_from_this());
    mReachedLabel = label;
    mReachedKey = key;
    ZI50::TPlatform* platform = ZI50::TPlatform::GetInstance();
    ZI50::TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    ZI50::str text = table ? table->GetString(key) : key;
    // The box is as wide as the screen and the text centred in it: in a box
    // half as wide, "Goal reached!" broke onto two lines left of the middle.
    auto caption = KFactory::createTextSprite(ZI50::str("<outline color=\"CC9933\" size=2>") + text + "</outline>",
                                              "fonts/barmeno.mvec", kScaled(70),
                                              ZI50::TURect(0, 0, kScaled(800), kScaled(300)), ZI50::kHAlignCenter,
                                              ZI50::TColor(0, 0, 0, 1));
    // A text sprite is drawn around its point: at the label's point, the
    // text box is centred on the middle of the screen.
    label->getSprite()->AddChild(caption);
    label->getSprite()->setLocation(ZI50::TVec2((float)kScaled(400), (float)kScaled(300)));
    spriteeffects::startFadeInOut(label, label->getSprite(), kCaptionPulseMs, kCaptionPulseStep, 1.0f, 0.5f, -1);
    if (std::shared_ptr<TFxSprite> papers = KFxFactory::getInstance()->getFXSprite(kCaptionPapers, false).lock()) {
        if (papers->GetParticleSystem().GetScript())
            papers->GetParticleSystem().GetScript()->DoLuaString("gActiveTime = 2.5;");
        label->getSprite()->AddChild(papers);
    }
    // The timer holds the caption it was made for: a caption shown again
    // before it runs is not taken away early.
    std::weak_ptr<KGameEntity> own = label;
    std::weak_ptr<KStage> self = mWeakThis;
    KGameLogic::getInstance()->notify(
        [self, own]() {
            std::shared_ptr<KStage> stage = self.lock();
            std::shared_ptr<KGameEntity> caption = own.lock();
            if (stage && caption)
                stage->endShowGoal(caption);
        },
        kCaptionMs, mWeakThis, 1, "endShowGoal");
}

void KStage::endShowGoal(const std::shared_ptr<KGameEntity>& caption)
{
    if (!caption || caption->getEntityParent().get() != this)
        return;
    spriteeffects::stopFadeInOut(caption);
    // The papers go back to the effect pool: one is borrowed per caption.
    if (std::shared_ptr<TFxSprite> papers = captionPapers(caption)) {
        caption->getSprite()->RemoveChild(papers);
        if (KFxFactory::kgInstance)
            KFxFactory::kgInstance->resetFxUse(papers);
    }
    removeEntity(caption);
}
