// KFactory: the game's sprite, entity and sound makers.
#include "toskel/factory.h"
#include "cv/animatedtexture.h"
#include "cv/texture.h"
#include "toskel/logic/gameentity.h"
#include "toskel/media/gameaudio.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/media/texturemap.h"

namespace {
// Builds media objects and hands each one to its caller. The makers that take an image name attach
// a texture only when that name is not empty, so an empty name still gives a sprite, just without
// a texture. The map-based makers open a map for the length of one call and take the texture and
// draw spec out of it. addGenericEntity builds on createSprite.
const int kStillLayer = 1;
const int kAnimatedLayer = 0;
} // namespace

std::shared_ptr<KGameAssetSound> KFactory::createSound(const ZI50::str& name)
{
    return std::make_shared<KGameAssetSound>(name, kAssetFxSound);
}

std::shared_ptr<KGameAssetSound> KFactory::createMusic(const ZI50::str& name)
{
    return std::make_shared<KGameAssetSound>(name, kAssetMusic);
}

std::shared_ptr<KGameSprite> KFactory::createSprite(const ZI50::str& name)
{
    auto sprite = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), kStillLayer);
    if (!name.empty())
        sprite->SetTexture(ZI50::TTexture::Get(name));
    return sprite;
}

std::shared_ptr<KGameAnimatedSprite> KFactory::createAnim(const ZI50::str& name)
{
    auto sprite = std::make_shared<KGameAnimatedSprite>(ZI50::TVec2(0, 0), kAnimatedLayer);
    if (!name.empty())
        sprite->SetTexture(ZI50::TAnimatedTexture::Get(name, true));
    return sprite;
}

std::shared_ptr<KGameMultiAnimatedSprite> KFactory::createMultiAnim(const ZI50::str& name)
{
    auto sprite = std::make_shared<KGameMultiAnimatedSprite>(ZI50::TVec2(0, 0), kAnimatedLayer);
    if (!name.empty())
        sprite->SetTexture(ZI50::TAnimatedTexture::Get(name, true));
    return sprite;
}

std::shared_ptr<KGameTextSprite> KFactory::createTextSprite(const ZI50::str& text, const ZI50::str& font,
                                                            int size, const ZI50::TURect& rect, unsigned flags,
                                                            const ZI50::TColor& colour)
{
    auto sprite = std::make_shared<KGameTextSprite>(text, font, size, rect, flags, colour);
    // init runs after make_shared has finished, so the sprite already has a shared owner when it
    // renders and registers itself.
    sprite->init();
    return sprite;
}

std::shared_ptr<KGameSprite> KFactory::createSpriteFromMap(const ZI50::str& mapFile, const ZI50::str& frameName)
{
    auto sprite = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), kStillLayer);
    KTextureMap map(mapFile);
    // The name is checked before any draw spec is read. For an unknown frame the sprite just made
    // is dropped, and the caller must test for the empty pointer.
    if (!map.ExistsDrawSpec(frameName))
        return {};
    sprite->SetTexture(map.GetTexture());
    sprite->mDrawSpec = map.GetDrawSpec(frameName);
    return sprite;
}

// Unlike the overload by name, this one never returns an empty pointer, whatever the frame number.
std::shared_ptr<KGameSprite> KFactory::createSpriteFromMap(const ZI50::str& mapFile, int frameNumber)
{
    auto sprite = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), kStillLayer);
    KTextureMap map(mapFile);
    sprite->SetTexture(map.GetTexture());
    sprite->mDrawSpec = map.GetDrawSpec(frameNumber);
    return sprite;
}

std::shared_ptr<KGameEntity> KFactory::addGenericEntity(const std::shared_ptr<KGameEntity>& parent)
{
    auto entity = std::make_shared<KGameEntity>();
    entity->setSprite(createSprite(ZI50::str()));
    // Without a parent the entity comes back unattached, and the caller must hold the pointer to
    // keep it alive.
    if (parent)
        parent->addEntity(entity);
    return entity;
}
