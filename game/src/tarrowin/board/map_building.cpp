// KMap: the decor layers, their drawing order, and the static background:
// everything that does not move baked once into one screen-sized texture
// drawn in place of the decor layers (rebuilt on explicit merges and when
// the platform asks the textures to be rebuilt).
// Depends on map.h, elevator.h, level/stageservices.h (a board under an
// endless stage keeps its layers), toskel/factory.h, the renderer.
#include "tarrowin/board/map.h"
#include "cv/dbg.h"
#include "cv/drawspec.h"
#include "cv/effect.h"
#include "cv/file.h"
#include "cv/renderer.h"
#include "cv/texture.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"

namespace {

std::shared_ptr<KGameEntity> newLayer()
{
    return std::make_shared<KGameEntity>();
}

// An entity showing a screen-sized texture, centred on the screen. Our
// renderer stores a render target top row first, as the screen shows it, so
// the picture is drawn unmirrored (a renderer that stores it bottom row
// first would need the vertical mirror here).
std::shared_ptr<KGameEntity> backgroundEntity(const std::shared_ptr<ZI50::TTexture>& texture)
{
    auto entity = std::make_shared<KGameEntity>();
    std::shared_ptr<KGameSprite> sprite = KFactory::createSprite(ZI50::str());
    sprite->SetTexture(texture);
    sprite->setLocation(ZI50::TVec2((float)kScaled(400), (float)kScaled(300)));
    entity->setSprite(sprite);
    return entity;
}

// Draws into a new screen-sized texture; false (blank texture) when the
// renderer refuses the render target.
template <class Fn>
bool renderToTexture(std::shared_ptr<ZI50::TTexture>* out, Fn draw)
{
    *out = ZI50::TTexture::Create(SCREEN_WIDTH, SCREEN_HEIGHT, true, ZI50::TTexture::kRenderTargetTexture);
    ZI50::TRenderer* renderer = ZI50::TRenderer::PeekInstance();
    if (!*out || !renderer || !renderer->BeginRenderTarget(*out)) {
        ZI50::cvWriteDbg("Warning: the board's background could not be rendered; the board draws its layers live");
        return false;
    }
    renderer->Begin2d();
    draw(renderer);
    renderer->End2d();
    renderer->EndRenderTarget();
    return true;
}

} // namespace

void KMap::moveToEnd(const std::shared_ptr<KGameEntity>& child)
{
    if (!child)
        return;
    removeEntity(child);
    addEntity(child);
}

void KMap::createLayers()
{
    mFloorLayer = newLayer();
    mWallLayer = newLayer();
    mLobbyLayer = newLayer();
    mWindowsLayer = newLayer();
    mFireplaceLayer = newLayer();
    mBackLayer = newLayer();
    mTopLayer = newLayer();
    mItemsLayer = newLayer();
    mFrontLayer = newLayer();
    mLightsLayer = newLayer();
    // Made by the constructor; made again after a static build released them.
    for (std::shared_ptr<KGameEntity>* layer : {&mVipRoomLayer, &mLobbyWall, &mRestArea, &mLounge, &mFlowers, &mArt})
        if (!*layer)
            *layer = newLayer();
}

void KMap::addLayersInOrder()
{
    for (const auto& layer : {mWindowsLayer, mBackLayer, mRestArea, mLounge, mFlowers, mArt, mItemsLayer, mFrontLayer,
                              mLobbyLayer, mFireplaceLayer, mLobbyWall, mLightsLayer, mVipRoomLayer, mTopLayer})
        addEntity(layer);
}

void KMap::buildMap(const ZI50::str&, const ZI50::str&, const ZI50::str&, const ZI50::str&)
{
    setSprite(std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 0));
    generateFloorAndWall();
    setElevatorsAcceleration(0.002f * kGameScreenScale);
    moveToEnd(mRootEntity);
}

void KMap::reorderSpritesLayers()
{
    orderLayers();
    if (!drawsBaked())
        return;
    // A board that keeps its layers but draws them baked along its turns
    // (the shop's, the intro's) must be baked again when the platform loses
    // its textures, as a static board is.
    KResourceBuildingListener::getInstance()->addListener(this);
    Build();
}

void KMap::orderLayers()
{
    moveToEnd(mFireplaceLayer);
    moveToEnd(mWindowsLayer);
    if (mVenue == 4) {
        moveToEnd(mLobbyLayer);
        moveToEnd(mLobbyWall);
        moveToEnd(mWallLayer);
    } else {
        moveToEnd(mWallLayer);
        moveToEnd(mLobbyWall);
    }
    moveToEnd(mFrontLayer);
    for (const auto& elevator : mElevators)
        moveToEnd(elevator);
    if (mVenue != 3)
        moveToEnd(mTopLayer);
    setFloorSprite(mFloorSprite);
    moveToEnd(mRootEntity);
    if (mVenue == 3) {
        moveToEnd(mArt);
        moveToEnd(mFloorLayer);
        moveToEnd(mItemsLayer);
        moveToEnd(mTopLayer);
    }
    for (const auto& room : mRooms)
        moveToEnd(room);
    for (const auto& layer : {mRestArea, mFlowers, mVenue != 3 ? mArt : nullptr, mLounge, mVipRoomLayer})
        if (layer)
            removeEntity(layer);
    for (const auto& layer : {mRestArea, mLounge, mFlowers, mVenue != 3 ? mArt : nullptr})
        if (layer)
            addEntity(layer);
    moveToEnd(mLightsLayer);
    addEntity(mVipRoomLayer);
    if (mVenue != 3) {
        moveToEnd(mItemsLayer);
        if (mVenue == 5)
            moveToEnd(mTopLayer);
    } else {
        moveToEnd(mTopLayer);
    }
}

void KMap::Build()
{
    if (!mFloorLayer) {
        // The layers were baked and released, and the texture is asked for
        // again (the platform lost its textures): without them the new
        // background would lack the floor, walls and decor. They come back
        // at level 0 with the board's floor and wall levels.
        generateFloorAndWall();
        orderLayers();
    }
    bakeBackground();
    buildOverlay();
    releaseBakedLayers();
}

void KMap::bakeBackground()
{
    // What moves or must stay above the live scene is drawn apart.
    for (const auto& room : mRooms)
        removeEntity(room);
    for (const auto& elevator : mElevators)
        removeEntity(elevator);
    if (mVenue == 2) {
        removeEntity(mWindowsLayer);
        removeEntity(mFireplaceLayer);
    }
    if (mVenue == 1)
        removeEntity(mRestArea);
    removeEntity(mTopLayer);
    removeEntity(mFrontLayer);

    std::shared_ptr<ZI50::TTexture> texture;
    mBackgroundBaked = renderToTexture(&texture, [this](ZI50::TRenderer*) { KGameEntity::draw(); });
    if (mBackgroundBaked && hasWallBends()) {
        // The decor is drawn for a straight corridor: bend it along the runs.
        std::shared_ptr<KGameEntity> bent = bentBackground(texture);
        std::shared_ptr<ZI50::TTexture> along;
        if (renderToTexture(&along, [&bent](ZI50::TRenderer*) { bent->draw(); }))
            texture = along;
    }
    mStaticBackground = texture ? backgroundEntity(texture) : nullptr;

    for (const auto& elevator : mElevators)
        addEntity(elevator);
    for (const auto& room : mRooms)
        addEntity(room);
    addEntity(mTopLayer);
    mStaticOverlay = std::make_shared<KGameEntity>();
    if (mVenue == 1)
        addEntity(mRestArea);
    addEntity(mFrontLayer);
    if (!mBackgroundBaked) {
        // A blank background would hide nothing but show nothing either.
        mStaticBackground.reset();
        if (mVenue == 2) {
            addBeforeEntity(mWindowsLayer, mFrontLayer);
            addBeforeEntity(mFireplaceLayer, mFrontLayer);
        }
    }
}

void KMap::buildOverlay()
{
    if (!ZI50::TFile::Exists(getPathAssetMap("static_mode.ani")) &&
        !ZI50::TFile::Exists(getPathAssetMap("static_mode.xml")))
        return;
    std::shared_ptr<KGameSprite> container = KFactory::createSprite(ZI50::str());
    const ZI50::str map = getPathAssetMap("static_mode.xml");
    auto addRun = [&](const char* format, int level, bool withLevel) {
        for (int n = 1;; ++n) {
            ZI50::str name = withLevel ? ZI50::str::getFormattedUnsafe(format, level, n)
                                       : ZI50::str::getFormattedUnsafe(format, n);
            std::shared_ptr<KGameSprite> piece = KFactory::createSpriteFromMap(map, name);
            if (!piece)
                break;
            container->AddChild(piece);
        }
    };
    addRun("floor%d_%d", mFloorLevel, true);
    addRun("wall%d_%d", mWallLevel, true);
    addRun("lights%d", 0, false);
    if (mVenue == 1 && mFlowersLevel > 0)
        if (std::shared_ptr<KGameSprite> plants = KFactory::createSpriteFromMap(map, "plants7"))
            container->AddChild(plants);
    mStaticOverlay->setSprite(container);
}

void KMap::releaseBakedLayers()
{
    // Only a baked background may replace the layers.
    if (!mStaticMode || !mBackgroundBaked)
        return;
    std::shared_ptr<KGameLogic> endless = KGameLogic::getInstance("endless");
    if (endless)
        for (const auto& child : endless->getChildren())
            if (auto stage = std::dynamic_pointer_cast<KStageServices>(child); stage && stage->isEndlessStage())
                return;
    mFloorSprite.reset();
    mWallSprite.reset();
    mOrganSprite.reset();
    for (std::shared_ptr<KGameEntity>* layer : {&mFloorLayer, &mWallLayer, &mLobbyLayer, &mFlowers, &mArt,
                                                &mItemsLayer, &mLobbyWall}) {
        removeEntity(*layer);
        layer->reset();
    }
}

void KMap::drawOnStaticBackground(const std::list<std::shared_ptr<KGameEntity>>& entities)
{
    if (!mStaticBackground)
        return;
    std::shared_ptr<KGameEntity> old = mStaticBackground;
    std::shared_ptr<ZI50::TTexture> texture;
    bool drawn = renderToTexture(&texture, [&](ZI50::TRenderer* renderer) {
        std::shared_ptr<ZI50::TEffect> effect = renderer->GetEffect();
        if (effect)
            effect->SetBlendMode(2);
        old->draw();
        if (effect)
            effect->SetBlendMode(0);
        for (const auto& entity : entities)
            if (entity)
                entity->draw();
    });
    // A failed merge keeps the background it had.
    if (drawn)
        mStaticBackground = backgroundEntity(texture);
}

void KMap::setOpaque(float alpha)
{
    for (const auto& elevator : mElevators)
        elevator->setOpaque(alpha);
    for (const auto& room : mRooms)
        if ((room->getRoomState() == KRoom::kStateLaundry || room->getLevel() > 2) && room->getSprite())
            room->getSprite()->setOpaque(alpha);
    for (const auto& layer : {mLightsLayer, mFloorLayer, mWallLayer, mLobbyLayer, mWindowsLayer, mFireplaceLayer,
                              mVipRoomLayer, mRestArea, mLobbyWall, mArt, mFlowers})
        if (layer && layer->getSprite())
            layer->getSprite()->setOpaque(alpha);
    for (const auto& sprite : {mFloorSprite, mWallSprite, getSprite()})
        if (sprite)
            sprite->setOpaque(alpha);
    // A board that keeps its layers but draws them baked along its turns
    // (the shop's) shows the dimming only in a fresh bake.
    if (!mStaticMode && mStaticBackground)
        Build();
}

std::shared_ptr<KGameAnimatedSprite> KMap::getDoorFxColorMathText(room_type_t, angles_t angle, color_t colour)
{
    const bool oblique = angle == 1 || angle == 2;
    std::shared_ptr<KGameAnimatedSprite> base = KFactory::createAnim(
        oblique ? "hotel/door_effect/colormatcheffectobl_base.xml" : "hotel/door_effect/colormatcheffect_base.xml");
    std::shared_ptr<KGameAnimatedSprite> overlay = KFactory::createAnim(
        oblique ? "hotel/door_effect/colormatcheffectobl.xml" : "hotel/door_effect/colormatcheffect.xml");
    overlay->mDrawSpec.mColor = KStageServices::getColor(colour);
    base->AddChild(overlay);
    return base;
}
