// KFactory: where the game makes its sprites, text sprites, plain child
// entities and sound assets. Class-level functions only; each returns a new
// object held by a shared pointer and keeps nothing. Sprites are made at the
// screen origin, visible: still sprites on layer 1, animated ones on layer 0.
// Main thread only. Depends on toskel/media/*, toskel/logic/gameentity.h.
#pragma once
#include "cv/math.h"
#include "cv/str.h"
#include <memory>

class KGameAssetSound;
class KGameSprite;
class KGameAnimatedSprite;
class KGameMultiAnimatedSprite;
class KGameTextSprite;
class KGameEntity;

class KFactory
{
public:
    KFactory() = delete;

    // Effect sound (kind 1, in memory) and streamed music (kind 2).
    static std::shared_ptr<KGameAssetSound> createSound(const ZI50::str& name);
    static std::shared_ptr<KGameAssetSound> createMusic(const ZI50::str& name);
    // The engine texture of the image name; none for an empty or missing name.
    static std::shared_ptr<KGameSprite> createSprite(const ZI50::str& name);
    // The animated texture of the name, loaded at once; not played.
    static std::shared_ptr<KGameAnimatedSprite> createAnim(const ZI50::str& name);
    // The same as the multi-animated sprite's own texture; no strip registered.
    static std::shared_ptr<KGameMultiAnimatedSprite> createMultiAnim(const ZI50::str& name);
    // Renders the text and registers the sprite for rebuilding.
    static std::shared_ptr<KGameTextSprite> createTextSprite(const ZI50::str& text, const ZI50::str& font,
                                                             int size, const ZI50::TURect& rect,
                                                             unsigned flags, const ZI50::TColor& colour);
    // A sprite of the map's texture with the frame's whole draw spec (source
    // rectangle, registration point as centre, flags); empty when the map has
    // no frame of that name.
    static std::shared_ptr<KGameSprite> createSpriteFromMap(const ZI50::str& mapFile, const ZI50::str& frameName);
    // Frame counted from 1; a number outside the map gives the whole atlas.
    static std::shared_ptr<KGameSprite> createSpriteFromMap(const ZI50::str& mapFile, int frameNumber);
    // A new entity with an untextured sprite, added to the parent (through its
    // virtual addEntity).
    static std::shared_ptr<KGameEntity> addGenericEntity(const std::shared_ptr<KGameEntity>& parent);
};
