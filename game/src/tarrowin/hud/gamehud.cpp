// KGameHUD: building the bar, its captions, the hearts and the star-bucks
// sparkle. Places are design pixels times the screen scale (screenscale.h).
// Depends on gamehud.h, level/stageservices.h,
// stage/gameglobal.h, toskel/factory.h, the sprites, the string table and
// the effect-sprite pool.
#include "tarrowin/hud/gamehud.h"
#include "addons/fxsprite/fxfactory.h"
#include "cv/animatedtexture.h"
#include "cv/dbg.h"
#include "cv/platform.h"
#include "cv/script.h"
#include "cv/stringtable.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/screenscale.h"

namespace {

const char* const kFont = "fonts/barmeno.mvec";
const char* const kMeterAnim = "hotel/hud/anim_scoremeter.xml";
const char* const kClockAnim = "hotel/hud/clock.xml";
const char* const kPanelMap = "hotel/hud/hud.xml";
const char* const kHeartsBacking = "hotel/hud/ui_hearts";
const char* const kHeart = "hotel/hud/heart";
const char* const kStarBucksFx = "hotel/fx/starmatch/littlestarsfx.lua";

const ZI50::TColor kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const ZI50::TColor kDarkRed(79.0f / 255.0f, 1.0f / 255.0f, 1.0f / 255.0f, 1.0f);

// Text sizes are design sizes, scaled like every other screen constant.
const int kSignSize = 14, kScoreSize = 18, kBucksSize = 18, kLevelSize = 13, kGoalSize = 13;

ZI50::str lookUp(const ZI50::str& key, const ZI50::str& p1 = ZI50::str())
{
    ZI50::TPlatform* platform = ZI50::TPlatform::GetInstance();
    ZI50::TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    return table ? table->GetString(key, p1) : ZI50::str("#####");
}

// The lives' tab hangs from the top edge of the screen over the top floor.
// Its x (design pixels, the tab's picture drawn right of it) is chosen per
// hotel so that it stands over wall or shaft, never over a post:
//   1: 700, over the right elevator's shaft, right of the laundry.
//   2: 545, over the top floor's window: the closet's tall pillow shelf and
//      its towel post (floor 3, column 71) fill the top right corner.
//   3: 700, over the right edge, above the fruit basket and the bin.
//   4: 535, over the lagoon view above the lounge: the mop (floor 3,
//      column 71) leans its handle into the top right corner.
//   5: 562, among the ceiling's cobwebs between the second candle sconce
//      and the closet's pillow shelf in the top right corner.
float heartsBackingX(int venue)
{
    static const float kX[5] = {700.0f, 545.0f, 700.0f, 535.0f, 562.0f};
    if (venue < 1 || venue > 5) {
        ZI50::cvWriteDbg("Warning: lives' tab asked for venue %d; placed as in the first hotel", venue);
        return kX[0];
    }
    return kX[venue - 1];
}

} // namespace

const ZI50::TVec2 KGameHUD::LOC_HEARTS((float)kScaled(18), (float)kScaled(-10));
const ZI50::TVec2 KGameHUD::OFFSET_HEARTS((float)kScaled(18), 0.0f);

KGameHUD::KGameHUD(const std::shared_ptr<KStageServices>& stage)
    : mStage(stage), mExpertShown(false), mMeterFull(false), mGoalSounds(0), mStarBucksEffects(0)
{
}

KGameHUD::~KGameHUD()
{
    noteGone();
}

ZI50::str KGameHUD::numberText(int n)
{
    return ZI50::str::getFormatted("<outline color=\"000000\" size=1>%d</outline>", n);
}

ZI50::str KGameHUD::captionText(const ZI50::str& text)
{
    return ZI50::str::getFormatted("<outline color=\"000000\" size=1>%s</outline>", text.get_utf8());
}

bool KGameHUD::isEndless() const
{
    return stage() && stage()->isEndlessStage();
}

void KGameHUD::init(int, int, int, int, const ZI50::str& playerName, int)
{
    std::shared_ptr<KStageServices> owner = stage();
    if (!owner) {
        ZI50::cvWriteDbg("Warning: KGameHUD::init without a stage; the HUD stays empty");
        return;
    }
    mPlayerName = playerName;
    const bool endless = isEndless();

    std::shared_ptr<ZI50::TAnimatedTexture> meterTexture = ZI50::TAnimatedTexture::Get(kMeterAnim, true);
    std::shared_ptr<ZI50::TAnimatedTexture> clockTexture = ZI50::TAnimatedTexture::Get(kClockAnim, true);
    const ZI50::TPoint meterReg = meterTexture ? meterTexture->GetRegistrationPoint() : ZI50::TPoint(0, 0);
    const ZI50::TPoint clockReg = clockTexture ? clockTexture->GetRegistrationPoint() : ZI50::TPoint(0, 0);

    mScoreMeter = std::make_shared<KGameAnimatedSprite>(ZI50::TVec2(0, 0), 0);
    mScoreMeter->SetTexture(meterTexture);
    mScoreMeter->SetCurrentFrame(0);
    std::shared_ptr<KGameSprite> root = makeRootSprite();
    setSprite(root);
    mDayClock = std::make_shared<KGameAnimatedSprite>(ZI50::TVec2(0, 0), 0);
    mDayClock->SetTexture(clockTexture);
    mDayClock->SetCurrentFrame(0);

    mPanel = KFactory::createSpriteFromMap(kPanelMap, 1);
    if (!endless)
        mPanel->AddChild(KFactory::createSpriteFromMap(kPanelMap, 2));
    root->AddChild(mScoreMeter);
    root->AddChild(mDayClock);
    root->AddChild(mPanel);

    mPanel->setLocation(scaled(400, 565));
    mScoreMeter->setLocation(ZI50::TVec2((float)(meterReg.x + kScaled(353)), (float)(meterReg.y + kScaled(550))));
    mDayClock->setLocation(
        ZI50::TVec2((float)clockReg.x + 456.65f * kGameScreenScale, (float)(clockReg.y + kScaled(409))));

    const ZI50::TVec2 clock = mDayClock->getLocation();
    // The sign stands under the level caption's plate: beside the clock it
    // ran into the plate, the longer "closed" word all the more.
    mSignText = addText(lookUp("game_open_caption"), kSignSize, kDarkRed,
                        ZI50::TVec2(clock.x - kScaled(64), clock.y + kScaled(30)));
    mScoreText = addText(numberText(owner->getScore()), kScoreSize, kWhite, scaled(260, 570));
    // Shows the score until the first star-bucks arrive, as the stage has
    // earned none at this point of a level.
    mStarBucksText = addText(numberText(owner->getScore()), kBucksSize, kWhite, scaled(20, 572));
    mLevelText = addText(levelCaption(owner->getLevel()), kLevelSize, kWhite,
                         ZI50::TVec2(clock.x - kScaled(72), clock.y + kScaled(6)));
    mGoalText = addText(ZI50::str(), kGoalSize, kDarkRed, scaled(370, 587));
    setGoal(owner->getGoal());

    if (endless)
        mStarBucksText->SetVisible(false);
    mStarEffect.reset();
    noteShown();
}

std::shared_ptr<KGameTextSprite> KGameHUD::addText(const ZI50::str& text, int size, const ZI50::TColor& colour,
                                                   const ZI50::TVec2& at)
{
    auto sprite = std::make_shared<KGameTextSprite>(text, kFont, kScaled((float)size),
                                                    ZI50::TURect(0, 0, kScaled(100), kScaled(50)), 0, colour);
    sprite->init();
    sprite->setLocation(at);
    // The text's top-left corner stands at its place.
    sprite->mDrawSpec.mCenter = ZI50::TVec2(0, 0);
    sprite->mDrawSpec.mFlags |= ZI50::TDrawSpec::kUseCenter;
    sprite->SetLayer(1, false);
    getSprite()->AddChild(sprite);
    return sprite;
}

ZI50::str KGameHUD::levelCaption(int level) const
{
    ZI50::str text;
    if (!isEndless()) {
        text = lookUp("game_level_caption", ZI50::str::getFormatted("%d", level));
    } else {
        const int difficulty = KGameGlobal::GetInstance()->getEndlessDificult();
        text = lookUp(difficulty == 0 ? "label_easy" : difficulty == 1 ? "label_medium" : "label_hard");
    }
    return captionText(text);
}

void KGameHUD::setClosed()
{
    if (isEndless())
        return;
    mClosed = true;
    if (!mSignText)
        return;
    mSignText->setText(lookUp("game_closed_caption"));
    ZI50::TVec2 at = mSignText->getLocation();
    mSignText->setLocation(ZI50::TVec2(at.x - kScaled(7), at.y));
    noteShown();
}

void KGameHUD::setStarBucks(int n)
{
    if (mStarBucksText)
        mStarBucksText->setText(numberText(n));
    noteShown();
}

void KGameHUD::setGoal(int goal)
{
    if (mGoalText)
        mGoalText->setText(lookUp("game_goal_caption", ZI50::str::getFormatted("%d", goal)));
    noteShown();
}

void KGameHUD::setLevel(int level)
{
    if (mLevelText)
        mLevelText->setText(levelCaption(level));
    noteShown();
}

void KGameHUD::setHearts(int n)
{
    if (!getSprite())
        return;
    auto backing = KFactory::createSprite(kHeartsBacking);
    getSprite()->AddChild(backing);
    std::shared_ptr<KStageServices> owner = stage();
    backing->setLocation(scaled(heartsBackingX(owner ? owner->getVenue() : 1), 20));
    ZI50::TVec2 at = LOC_HEARTS;
    for (int i = 0; i < n; ++i) {
        auto heart = KFactory::createSprite(kHeart);
        mHearts.push_back(heart);
        // Placed before it joins the backing: the point is kept as a place
        // relative to the backing.
        heart->setLocation(at);
        at = at + OFFSET_HEARTS;
        backing->AddChild(heart);
    }
    if (mSignText)
        mSignText->setText(ZI50::str());
    mHeartsBackground = backing;
    noteShown();
}

void KGameHUD::removeHeart()
{
    if (mHearts.empty())
        return;
    std::shared_ptr<KGameSprite> last = mHearts.back();
    mHearts.pop_back();
    if (mHeartsBackground)
        mHeartsBackground->RemoveChild(last);
    noteShown();
}

void KGameHUD::showStarBucksEffect()
{
    std::shared_ptr<ZI50::TSprite> root = getSprite();
    if (!root)
        return;
    if (std::shared_ptr<TFxSprite> old = mStarEffect.lock())
        root->RemoveChild(old);
    std::shared_ptr<TFxSprite> fx = KFxFactory::getInstance()->getFXSprite(kStarBucksFx, false).lock();
    mStarEffect = fx;
    ++mStarBucksEffects;
    if (!fx)
        return;
    root->AddChild(fx);
    const ZI50::TVec2 at = scaled(70, 560);
    fx->mDrawSpec.mMatrix.SetTranslation(at.x, at.y);
    if (ZI50::TScript* script = fx->GetParticleSystem().GetScript())
        script->DoLuaString("gActiveTime = 0.5;");
}
