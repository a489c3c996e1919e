// KRoom: colours. The colour-match count and the doormat multiplier, the
// tinted colour-match effect run frame for frame with its base, the blob
// that pulses in a repainted room's new colour, the room's tint, the star
// level above the door and the stars that fly to the star counter at a
// check-out. Offsets are in scaled.
// Depends on room.h, level/stageservices.h (tints, layers, HUD), hud/gamehud.h,
// effects/spriteeffects.h, the effect sprites, toskel/factory.h.
#include "addons/fxsprite/fxfactory.h"
#include "cv/animatedtexture.h"
#include "cv/dbg.h"
#include "cv/drawspec.h"
#include "tarrowin/effects/spriteeffects.h"
#include "tarrowin/hud/gamehud.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"

namespace {

// The guests' ten colours (RGB), which groups and rooms share.
const unsigned char kPalette[10][3] = {
    {49, 78, 132},   {209, 25, 23},  {128, 217, 174}, {255, 231, 131}, {136, 243, 255},
    {142, 180, 95},  {3, 5, 4},      {255, 153, 204}, {247, 158, 69},  {166, 126, 209},
};

} // namespace

ZI50::TColor KRoom::getRoomTint(color_t colour)
{
    if (colour >= 0 && colour <= 4)
        return KStageServices::getColor(colour);
    if (colour >= 5 && colour <= 9) {
        const unsigned char* c = kPalette[colour];
        return ZI50::TColor(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1.0f);
    }
    return ZI50::TColor(1, 1, 1, 1);
}

void KRoom::loadColorMatchEffect()
{
    mEffectEntity = std::make_shared<KGameEntity>();
    addEntity(mEffectEntity);
    mEffectEntity->setSprite(KFactory::createSprite(ZI50::str()));

    const bool flat = mAngle == ANGLE_HORIZONTAL;
    if (mType == ROOM_DOUBLE)
        mGlobName = flat ? "hotel/door_effect/dobleglob" : "hotel/door_effect/dobleglob_obl";
    else
        mGlobName = flat ? "hotel/door_effect/singleglob" : "hotel/door_effect/singleglob_obl";

    mColorMatchEffect = KFactory::createAnim(flat ? "hotel/door_effect/colormatcheffect_base.xml"
                                                  : "hotel/door_effect/colormatcheffectobl_base.xml");
    std::shared_ptr<KGameAnimatedSprite> tinted = KFactory::createAnim(
        flat ? "hotel/door_effect/colormatcheffect.xml" : "hotel/door_effect/colormatcheffectobl.xml");
    tinted->mDrawSpec.mColor = getRoomTint(mColor);
    mColorMatchEffect->AddChild(tinted);
    mColorMatchEffect->SetVisible(false);

    mGlob = KFactory::createSprite(mGlobName);
    mGlob->SetVisible(false);
    mGlob->mDrawSpec.mColor = getRoomTint(mColor);
    mEffectEntity->getSprite()->AddChild(mGlob);
    mEffectEntity->getSprite()->AddChild(mColorMatchEffect);
}

void KRoom::incrementMatchingColorCount()
{
    if (mMatchingColorCount < kMaxMatchingColorCount)
        mMatchingColorCount += 1;
}

void KRoom::setAnimMultFrame()
{
    // The multiplier has frames 0 to 4: a count of 5 keeps showing the last.
    if (mMultiplier)
        mMultiplier->SetCurrentFrame(mMatchingColorCount >= kMaxMatchingColorCount ? 4 : mMatchingColorCount);
}

void KRoom::showMult(bool show)
{
    if (!mMultiplier)
        return;
    if (!show)
        mMultiplier->SetVisible(false);
    else if (mMatchingColorCount > 0)
        mMultiplier->SetVisible(true);
}

void KRoom::playAnimColorMatch(color_t colour)
{
    if (!mColorMatchEffect)
        return;
    if (getSprite() && !getSprite()->IsVisible())
        getSprite()->SetVisible(true);
    if (std::shared_ptr<KGameAnimatedSprite> tinted = mColorMatchEffect->getFirstAnimationChild())
        tinted->mDrawSpec.mColor = getRoomTint(colour);

    const int venue = getVenue();
    const bool isDouble = mType == ROOM_DOUBLE;
    ZI50::TVec2 offset;
    if (venue == 1)
        offset = mAngle == ANGLE_FALLING ? scaled(-35, 0) : scaled(-60, 0);
    else if (venue == 2 || venue == 4)
        offset = mAngle == ANGLE_HORIZONTAL ? (isDouble ? scaled(-30, -10) : scaled(-45, -10))
                 : mAngle == ANGLE_RISING  ? scaled(130, 0)
                                           : scaled(-35, -10);
    else
        offset = mAngle == ANGLE_HORIZONTAL ? (isDouble ? scaled(-40, -10) : scaled(-65, -10))
                 : mAngle == ANGLE_RISING  ? (isDouble ? scaled(130, -10) : scaled(110, -10))
                                           : scaled(-60, 0);
    if (mAngle == ANGLE_RISING)
        mColorMatchEffect->mDrawSpec.mFlags |= ZI50::TDrawSpec::kFlipHorizontal;

    // The effect plays above everything, in a holder on the stage's topmost
    // layer; the holder of the previous match is dropped.
    std::shared_ptr<KGameSprite> holder = KFactory::createSprite(ZI50::str());
    holder->AddChild(mColorMatchEffect);
    if (std::shared_ptr<KGameSprite> old = mColorMatchHolder.lock())
        if (old->GetParent())
            old->GetParent()->RemoveChild(old);
    mColorMatchHolder = holder;
    if (std::shared_ptr<KStageServices> stage = mStage.lock())
        stage->addToToppestLayer(holder);
    mColorMatchEffect->Play("main");
    mColorMatchEffect->SetVisible(true);

    const ZI50::TVec2 p = (getSprite() ? getSprite()->getLocation() : mPosition) + offset;
    if (mEffectEntity && mEffectEntity->getSprite())
        mEffectEntity->getSprite()->setLocation(p);
    holder->setLocation(p);
}

void KRoom::onUpdateIfStopped(int)
{
    if (!mColorMatchEffect)
        return;
    if (mColorMatchEffect->IsPlaying(-1)) {
        if (std::shared_ptr<KGameAnimatedSprite> tinted = mColorMatchEffect->getFirstAnimationChild())
            tinted->SetCurrentFrame(mColorMatchEffect->GetCurrentFrame());
    } else {
        mColorMatchEffect->SetVisible(false);
    }
}

void KRoom::playChangeColorGlob(color_t colour)
{
    if (!mEffectEntity || !mEffectEntity->getSprite())
        return;
    std::shared_ptr<KGameSprite> layer = mEffectEntity->getSprite();
    if (mGlob)
        layer->RemoveChild(mGlob);
    mGlob = KFactory::createSprite(mGlobName);
    mGlob->SetVisible(true);
    mGlob->mDrawSpec.mColor = getRoomTint(colour);
    layer->AddChild(mGlob);
    if (mAngle == ANGLE_RISING)
        mGlob->flipH(true);
    mGlob->setLocation(getLocation() + mGlobOffset);
    mGlob->mDrawSpec.mAlpha = 0.0f;
    // One flash: up to full, back to nothing.
    spriteeffects::startFadeInOut(mEffectEntity, mGlob, 30, 0.08f, 1.0f, 0.0f, 2);
    mMatchingColorCount = 0;
    if (mMultiplier)
        mMultiplier->SetVisible(false);
}

void KRoom::paintRoom(color_t colour)
{
    if (colour < 0 || colour > 9)
        ZI50::cvWriteDbg("Warning: room %d painted with colour %d, which no palette has; it shows untinted",
                         mNumber, colour);
    mMatchingColorCount = 0;
    mColor = colour;
    const ZI50::TColor tint = getRoomTint(colour);
    for (const std::shared_ptr<ZI50::TSprite>& sprite :
         {std::shared_ptr<ZI50::TSprite>(mDoormat), std::shared_ptr<ZI50::TSprite>(mPlate),
          std::shared_ptr<ZI50::TSprite>(mDoorFree), std::shared_ptr<ZI50::TSprite>(mDoorOccupied)})
        if (sprite)
            sprite->mDrawSpec.mColor = tint;
}

// --- stars ---

namespace {

// Where a room's stars stand from its door base, by venue, wall, type and
// room (scaled); the door base of a mirrored wall stands at the other side.
ZI50::TVec2 starOffset(int venue, int angle, bool isDouble, int number, int floor)
{
    ZI50::TVec2 p = scaled(0, -2);
    if (venue != 2 && angle == ANGLE_FALLING)
        p += scaled(-5, 8);
    switch (venue) {
    case 1:
        p += scaled(-2, -5);
        break;
    case 2:
        // Its oblique rooms take the places of its first boards' rising
        // rooms, a single's or a double's, whatever their number: rooms 303
        // and 304 on a flat wall keep their stars over their doors.
        if (angle != ANGLE_HORIZONTAL)
            p += isDouble ? scaled(-102, 20) : scaled(-48, 0);
        else
            p += scaled(-4, -4);
        break;
    case 3:
        // Its boards had the flat rooms on floor 2 (and 102) and the rising
        // ones on floors 1 and 3: every room takes the places of its wall.
        if (angle == ANGLE_HORIZONTAL || number == 102)
            p += scaled(-2, -4);
        else if (floor == 3)
            p += scaled(-46, -9);
        else
            p += isDouble ? scaled(-85, -10) : scaled(-46, -9);
        break;
    case 4:
        if (angle == ANGLE_HORIZONTAL)
            p += scaled(2, -5);
        else if (angle == ANGLE_RISING)
            p += isDouble ? scaled(-100, 11) : scaled(-50, 8);
        break;
    case 5:
        p += angle == ANGLE_HORIZONTAL ? scaled(-4, -5) : isDouble ? scaled(-96, 20) : scaled(-50, 1);
        break;
    default:
        break;
    }
    if (venue == 3 && angle == ANGLE_RISING)
        p += isDouble ? scaled(-1, 21) : scaled(-2, 9);
    return p;
}

const char* starsName(int angle)
{
    return angle == ANGLE_FALLING  ? "hotel/map/generic/animstarobl.xml"
           : angle == ANGLE_RISING ? "hotel/map/generic/animstarobl_left.xml"
                                   : "hotel/map/generic/animstar.xml";
}

float registrationX(const std::shared_ptr<KGameAnimatedSprite>& sprite)
{
    std::shared_ptr<ZI50::TAnimatedTexture> texture = sprite->GetAnimatedTexture();
    return texture ? (float)texture->GetRegistrationPoint(0).x : 0.0f;
}

} // namespace

void KRoom::setLevel(int level)
{
    if (mStarHolder)
        mStarHolder->RemoveChildren();
    mLevel = level;
    const int venue = getVenue();
    const bool isDouble = mType == ROOM_DOUBLE;
    std::shared_ptr<KGameAnimatedSprite> stars = KFactory::createAnim(starsName(mAngle));
    ZI50::TVec2 p = getLocation() + starOffset(venue, mAngle, isDouble, mNumber, mFloor);
    if (mMirror.sourceAngle >= 0 && getSprite()) {
        // The strip covers the mirror of what it covers on the source wall.
        std::shared_ptr<KGameAnimatedSprite> source = KFactory::createAnim(starsName(mMirror.sourceAngle));
        const ZI50::TVec2 at = mMirror.sourceBase + starOffset(venue, mMirror.sourceAngle, isDouble, mNumber, mFloor);
        const float left = at.x - registrationX(source);
        const float right = left + (source->GetTexture() ? (float)source->GetTexture()->GetWidth() : 0.0f);
        p = getSprite()->getLocation() + ZI50::TVec2(mMirror.axis2 - right + registrationX(stars), at.y);
    }

    if (mStarHolder)
        mStarHolder->AddChild(stars);
    stars->SetCurrentFrame(level);
    stars->setLocation(p);
    // A top-floor door's stars stay whole on the screen: they come down
    // onto the door's frame.
    const ZI50::TRect drawn = stars->GetScreenRect(0);
    if (drawn.bottom > drawn.top && drawn.top < 0)
        stars->setLocation(p + ZI50::TVec2(0.0f, (float)-drawn.top));
}

void KRoom::animateStarMatch()
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    if (!stage)
        return;
    std::shared_ptr<KFxFactory> pool = KFxFactory::getInstance();
    // The burst at the door, under the room's own sprite. Effects of a
    // check-out are given back to the pool once done (the stage sweeps them).
    const bool isDouble = mType == ROOM_DOUBLE;
    std::weak_ptr<TFxSprite> burst = pool->getFXSprite(
        isDouble ? "hotel/fx/starmatch/starmatchdouble.lua" : "hotel/fx/starmatch/starmatch.lua", true);
    if (std::shared_ptr<TFxSprite> fx = burst.lock()) {
        const ZI50::TVec2 at = isDouble ? scaled(50, 50) : scaled(25, 50);
        fx->mDrawSpec.mMatrix.SetTranslation(at.x, at.y);
        fx->SetLayer(1);
        if (getSprite())
            getSprite()->AddChild(fx);
        turnRender(true, burst);
    }

    const ZI50::TVec2 from = getLocation();
    const ZI50::TVec2 to = scaled(70, 560);
    const std::shared_ptr<KGameEntity> scene = stage->getStageEntity();
    std::weak_ptr<KGameEntity> weakStage = scene;
    for (int i = 0; i < mLevel; ++i) {
        const int flight = 1000 + 500 * i;
        std::shared_ptr<KGameEntity> star = KFactory::addGenericEntity(scene);
        for (const char* spec : {"hotel/fx/starblur.lua", "hotel/fx/startrail.lua"}) {
            std::weak_ptr<TFxSprite> effect = pool->getFXSprite(spec, true);
            if (std::shared_ptr<TFxSprite> fx = effect.lock()) {
                fx->mDrawSpec.mMatrix.SetTranslation(0, 0);
                star->getSprite()->AddChild(fx);
                turnRender(true, effect);
            }
        }
        spriteeffects::moveTo(star, star->getSprite(), from, to, flight, 0);
        std::weak_ptr<KGameEntity> weakStar = star;
        KGameLogic::getInstance()->notify(
            [weakStage, weakStar] {
                std::shared_ptr<KGameEntity> s = weakStage.lock();
                std::shared_ptr<KGameEntity> e = weakStar.lock();
                if (s && e)
                    s->removeEntity(e);
            },
            flight, scene, 1, ZI50::str());
    }

    if (std::shared_ptr<KGameHUD> hud = stage->getGameHud()) {
        std::weak_ptr<KGameHUD> weakHud = hud;
        KGameLogic::getInstance()->notify(
            [weakHud] {
                if (std::shared_ptr<KGameHUD> h = weakHud.lock())
                    h->showStarBucksEffect();
            },
            mLevel > 0 ? 1000 + 500 * (mLevel - 1) : 1000, hud, 1, ZI50::str());
    }
}
