// KLaundry: the laundry room. Instead of doors, plate and doormat it shows
// one laundry machine, a highlight that pulses while the heroine carries
// laundry, and bubbles when a load is dropped. Its room state stays 5.
// Depends on room.h, board/map.h, level/stageservices.h (effect layer), settings.h
// (the game mode), effects/spriteeffects.h, the effect sprites.
#include "addons/fxsprite/fxfactory.h"
#include "cv/drawspec.h"
#include "settings.h"
#include "tarrowin/board/map.h"
#include "tarrowin/effects/spriteeffects.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"

namespace {
} // namespace

void KLaundry::init(angles_t angle)
{
    mAngle = angle;
    std::shared_ptr<KGameSprite> laundry = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 0);
    std::shared_ptr<KMap> map = getMap();
    mStage = map ? std::dynamic_pointer_cast<KStageServices>(map->getEntityParent()) : std::shared_ptr<KStageServices>();

    const bool flat = angle == ANGLE_HORIZONTAL;
    mLaundryMachine = KFactory::createAnim(flat ? "hotel/map/generic/laundry.xml" : "hotel/map/generic/laundryobl.xml");
    setHighlightSprite(
        KFactory::createSprite(flat ? "hotel/map/generic/laundryselect" : "hotel/map/generic/laundryselectobl"));

    mLaundryMachine->setLocation(ZI50::TVec2(0, 0));
    mLaundryMachine->mDrawSpec.mCenter = scaled(0, -2);
    mLaundryMachine->mDrawSpec.mFlags |= ZI50::TDrawSpec::kUseCenter;
    if (angle == ANGLE_FALLING) {
        // Mirrored in place: mirrored about its corner, the machine would
        // stand one machine's width left of its highlight and touch area.
        mLaundryMachine->mDrawSpec.mFlags |= ZI50::TDrawSpec::kFlipHorizontal | ZI50::TDrawSpec::kFlipInPlace;
        mLaundryHighlight->mDrawSpec.mFlags |= ZI50::TDrawSpec::kFlipHorizontal;
    }
    laundry->AddChild(mLaundryMachine);
    setSprite(laundry);

    const int venue = getVenue();
    const ZI50::TVec2 offset = (!flat && venue == 5) ? scaled(30, 0) : ZI50::TVec2(0, 0);
    setPosition(mPosition + offset);

    ZI50::str area = ZI50::str::getFormattedUnsafe("laundry_v%d", venue);
    TSettings* settings = TSettings::GetInstance();
    if (venue == 5 && settings && settings->GetCurrentGameMode() == 1)
        area += "_endless";
    initTouchArea(area);
}

void KLaundry::initStatic(angles_t angle)
{
    init(angle);
}

void KLaundry::setHighlightSprite(const std::shared_ptr<KGameSprite>& sprite)
{
    mLaundryHighlight = sprite;
    if (mLaundryHighlight)
        mLaundryHighlight->SetVisible(false);
}

void KLaundry::highlight(bool on)
{
    if (!mLaundryHighlight || !getSprite())
        return;
    // A second highlight(true) would start a second pulse on the same
    // picture (breathing twice as fast): one pulse at a time.
    if (on == mHighlighted)
        return;
    mHighlighted = on;
    std::shared_ptr<KGameEntity> me = self();
    if (on) {
        getSprite()->AddChild(mLaundryHighlight);
        const int venue = getVenue();
        // Over the machine. Venue 5's oblique laundries also moved the glow
        // 42 scaled left, to where a machine mirrored about its corner stood;
        // mirrored in place, the machine has not moved: only the 7 scaled down stay.
        ZI50::TVec2 offset(0, 0);
        if (venue == 3)
            offset = scaled(-1, 6);
        else if (venue == 5 && mAngle != ANGLE_HORIZONTAL)
            offset = scaled(0, 7);
        mLaundryHighlight->setLocation(getSprite()->getLocation() + scaled(22, 43) + offset);
        mLaundryHighlight->SetVisible(true);
        spriteeffects::startFadeInOut(me, mLaundryHighlight, 60, 0.035f, 1.0f, 0.5f, -1);
    } else {
        spriteeffects::stopFadeInOut(me);
        getSprite()->RemoveChild(mLaundryHighlight);
        mLaundryHighlight->SetVisible(false);
    }
}

void KLaundry::animLaundry()
{
    if (mLaundryMachine)
        mLaundryMachine->Play("main");
}

void KLaundry::turnRenderPumpingBubbles()
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    if (!stage || !stage->getEffectsLayer() || !stage->getEffectsLayer()->getSprite())
        return;
    // Given back to the pool once done: every drop would otherwise keep one
    // more effect sprite for the rest of the level.
    std::weak_ptr<TFxSprite> effect = KFxFactory::getInstance()->getFXSprite("hotel/fx/pumping_bubbles.lua", true);
    std::shared_ptr<TFxSprite> bubbles = effect.lock();
    if (!bubbles)
        return;
    bubbles->mDrawSpec.mMatrix.SetTranslation(mPosition.x + kScaled(20), mPosition.y + kScaled(50));
    bubbles->SetLayer(1);
    stage->getEffectsLayer()->getSprite()->AddChild(bubbles);
    runFx(bubbles, "gActiveTime = 0.5;");
}
