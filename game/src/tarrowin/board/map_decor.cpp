// KMap: the decor of each layer by venue and upgrade level. The pictures are
// frames of the venue's frame maps ("hotel/map/venue<N>/items.xml", ...),
// placed by the maps; a frame the data lacks is skipped with a debug line,
// and a numbered run of frames ends at its first missing number.
// Depends on map.h, level/stageservices.h (the ambient-effects switch and the
// phantom layer), toskel/factory.h, addons/fxsprite.
#include "tarrowin/board/map.h"
#include "addons/fxsprite/fxfactory.h"
#include "addons/fxsprite/fxsprite.h"
#include "cv/dbg.h"
#include "cv/luatable.h"
#include "cv/script.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <memory>

namespace {

// Fills the map's layers with sprites picked by venue and level. The decor methods gather frames
// in a list and hand it to rebuildLayer, which gives the layer a new container sprite, so whatever
// was added to the old one goes with it. That makes call order matter where two methods add to one
// layer. generateFloorAndWall ties the parts together: when the layers have been released it
// creates them, reruns the loaders and level setters, and then places the floor and wall sprites,
// which have their own set and remove pairs.
typedef std::list<std::shared_ptr<KGameSprite>> Pictures;

ZI50::str fmt(const char* format, int a)
{
    return ZI50::str::getFormattedUnsafe(format, a);
}

ZI50::TVec2 scaledPoint(float x, float y)
{
    return ZI50::TVec2((float)kScaled(x), (float)kScaled(y));
}

} // namespace

// Returns null for a missing frame, which callers may put straight into a picture list because
// addPicture drops nulls. Pass quiet when probing for the end of a numbered run, where a miss is
// expected and should not be logged.
std::shared_ptr<KGameSprite> KMap::frame(const ZI50::str& mapName, const ZI50::str& frameName, bool quiet) const
{
    std::shared_ptr<KGameSprite> sprite = KFactory::createSpriteFromMap(getPathAssetMap(mapName), frameName);
    if (!sprite && !quiet)
        ZI50::cvWriteDbg("Warning: venue %d has no frame \"%s\" in \"%s\"; that picture is left out", mVenue,
                         frameName.c_str(), mapName.c_str());
    return sprite;
}

// Does nothing when the layer is null, has no sprite yet, or the picture is null. A layer must
// therefore have gone through rebuildLayer before pictures can be added to it one by one.
void KMap::addPicture(const std::shared_ptr<KGameEntity>& layer, const std::shared_ptr<KGameSprite>& picture)
{
    if (layer && layer->getSprite() && picture)
        layer->getSprite()->AddChild(picture);
}

// An empty list is useful too: it clears the layer but leaves it with an empty container, ready
// for later addPicture calls.
void KMap::rebuildLayer(const std::shared_ptr<KGameEntity>& layer, const Pictures& pictures)
{
    if (!layer)
        return;
    layer->setSprite(KFactory::createSprite(ZI50::str()));
    for (const auto& picture : pictures)
        addPicture(layer, picture);
}

// False when the map's parent is not a stage, so the map must already be attached to its stage
// when the loaders run, or they leave their effects out.
bool KMap::ambientFx() const
{
    std::shared_ptr<KStageServices> stage = std::dynamic_pointer_cast<KStageServices>(getEntityParent());
    return stage && stage->hasAmbientFx();
}

// --- upgrade levels ---

void KMap::setArtLevel(int level, bool preview)
{
    Pictures art;
    if (level > 0 || preview) {
        if (mVenue == 1)
            art = {frame("items.xml", "2b_upgrade artfloor1"), frame("items.xml", "2b_upgrade artfloor2")};
        else if (mVenue == 2)
            for (const char* name : {"wallart1", "wallart2", "wallart4", "decor1", "decor2"})
                art.push_back(frame("items.xml", name));
    }
    // For venue 3 the list is still empty here; its pictures are gathered below and put in by a
    // second rebuild.
    rebuildLayer(mArt, art);
    // The fade is set on the container and so covers the whole preview. A level of 1 or more is
    // shown without it.
    if (preview && level < 1 && mArt->getSprite())
        mArt->getSprite()->setOpaque(0.9f);
    if (mVenue == 3) {
        std::shared_ptr<KGameSprite> lamp = frame("items.xml", "spiderlamp");
        // A missing lamp stays null and is dropped later by addPicture; only the matrix change
        // needs the check.
        if (lamp) {
            // Lifted from its map place.
            lamp->mDrawSpec.mMatrix.m[2][1] -= (float)kScaled(5);
        }
        // These three stand at every level; the level changes just the curtains.
        art = {frame("items.xml", "column"), frame("items.xml", "mirroradchairs"), lamp};
        if (level < 1) {
            art.push_back(frame("items.xml", "curtainsbase"));
            art.push_back(frame("items.xml", "curtainsbase2"));
        } else {
            art.push_back(frame("items.xml", "curtains1"));
            art.push_back(frame("items.xml", "curtains2"));
        }
        rebuildLayer(mArt, art);
    }
}

// The level is stored even for a preview. A preview at level 0 shows the plants, but buildOverlay
// still reads 0 from mFlowersLevel and adds no plants to the venue 1 overlay.
void KMap::setFlowersLevel(int level, bool preview)
{
    mFlowersLevel = level;
    Pictures plants;
    if (level > 0 || preview) {
        if (mVenue == 1)
            for (const char* name : {"plants1", "plants2", "plants4", "plants5", "plants6", "plants7"})
                plants.push_back(frame("items.xml", name));
        else if (mVenue == 2)
            for (const char* name : {"plants1", "plants2", "plants3", "plants4"})
                plants.push_back(frame("items.xml", name));
    }
    rebuildLayer(mFlowers, plants);
    if (preview && level < 1 && mFlowers->getSprite())
        mFlowers->getSprite()->setOpaque(0.9f);
}

void KMap::setLevelOrgan(int level)
{
    if (mVenue != 5 || !mItemsLayer || !mItemsLayer->getSprite())
        return;
    // The old organ is taken out first, or the two pictures would stand in the items layer
    // together.
    if (mOrganSprite)
        mItemsLayer->getSprite()->RemoveChild(mOrganSprite);
    // Any level other than 0 gives the upgraded organ.
    mOrganSprite = frame("items.xml", level != 0 ? "pipeorgan_2_upgrade" : "pipeorgan_1");
    addPicture(mItemsLayer, mOrganSprite);
}

void KMap::setRestLevel(int level)
{
    // The level is only recorded; the pictures below depend on the venue alone.
    mRestLevel = level;
    // Both layers get empty containers first, because the curtain is added straight to the rest
    // area's sprite without a null check.
    rebuildLayer(mRestArea, {});
    rebuildLayer(mLounge, {});
    mCurtain.reset();
    ZI50::str seat;
    ZI50::TVec2 aAt, bAt;
    std::shared_ptr<KGameSprite> table;
    switch (mVenue) {
    case 1:
        mCurtain = KFactory::createAnim("hotel/misc/curtain/anim_curtain.xml");
        // A missing animation shows as a sprite without a texture, not as a null pointer. mCurtain
        // is then emptied, so a set mCurtain means a curtain that can be drawn.
        if (mCurtain->GetTexture()) {
            mRestArea->getSprite()->AddChild(mCurtain);
            mCurtain->Play("main");
            mCurtain->setLocation(ZI50::TVec2((float)kScaled(237), 0));
        } else {
            ZI50::cvWriteDbg("Warning: the rest area's curtain animation is missing; it is left out");
            mCurtain.reset();
        }
        addPicture(mRestArea, frame("items.xml", "2a_upgrade restplace1"));
        // Point a is the right-hand seat and b the left-hand one, here x 310 and 217 before
        // scaling. Both use the same picture, and b is mirrored below.
        seat = "hotel/map/venue1/sofa", bAt = scaledPoint(217, 60), aAt = scaledPoint(310, 60);
        break;
    case 2:
        table = frame("items.xml", "littlechimeneatable");
        seat = "hotel/map/venue2/sofa", bAt = scaledPoint(485, 435), aAt = scaledPoint(617, 435);
        break;
    case 3:
        table = frame("items.xml", "littletable");
        seat = "hotel/map/generic/sofa", bAt = scaledPoint(359, 25), aAt = scaledPoint(475, 25);
        break;
    case 4:
        table = frame("art.xml", "twinsofa");
        seat = getPathAssetMap("sofa"), bAt = scaledPoint(545, 50), aAt = scaledPoint(625, 50);
        break;
    case 5:
        table = frame("items.xml", "table");
        seat = getPathAssetMap("sofa"), bAt = scaledPoint(430, 190), aAt = scaledPoint(510, 190);
        break;
    default:
        break;
    }
    // Cleared outside the test, so a venue without a seat picture does not keep the previous
    // seats.
    mRestSprites.clear();
    if (!seat.empty()) {
        // Venue 1 sets no table, and addPicture ignores the null.
        addPicture(mLounge, table);
        std::shared_ptr<KGameSprite> a = KFactory::createSprite(seat);
        std::shared_ptr<KGameSprite> b = KFactory::createSprite(seat);
        if (!a->GetTexture())
            ZI50::cvWriteDbg("Warning: the lounge seat picture \"%s\" is missing", seat.c_str());
        a->setLocation(aAt);
        b->setLocation(bAt);
        b->mDrawSpec.mFlags |= ZI50::TDrawSpec::kFlipHorizontal;
        addPicture(mLounge, a);
        addPicture(mLounge, b);
        mRestSprites = {a, b};
    }
    putNewspaperBack();
    // Adding it again makes the rest area the map's last child; orderLayers puts the full order
    // back.
    moveToEnd(mRestArea);
}

void KMap::setLobyWallLevel(int level)
{
    std::shared_ptr<KGameSprite> wall;
    if (mVenue >= 1 && mVenue <= 3) {
        // Without a wall frame for this level the method returns before touching the layer, so the
        // previous lobby wall stays.
        wall = frame("walllobby.xml", fmt("5upgradelobbywall%d", level));
        if (!wall)
            return;
    }
    Pictures pictures;
    switch (mVenue) {
    case 1:
        pictures = {wall, frame("items.xml", "rooftoplamp"), frame("items.xml", "rooftoplamp")};
        break;
    case 2:
        pictures = {wall, frame("items.xml", "rooftoplamp"), frame("lobbyarc.xml", fmt("arc%d", level)),
                    frame("items.xml", fmt("bigsofa%d", level))};
        break;
    case 3:
        pictures = {wall};
        break;
    case 4:
        for (const char* name : {"plantsandtikis", "plantsandtikis2", "band-instruments", "entrancetorchs1",
                                 "entrancetorchs3"})
            pictures.push_back(frame("art.xml", name));
        break;
    default:
        break;
    }
    // Venue 5 arrives with an empty list, which clears the layer. In venue 2 this also drops the
    // sofa that setFloorLobyLevel adds to the same layer, so that method has to run after this
    // one.
    rebuildLayer(mLobbyWall, pictures);
}

void KMap::setFloorLobyLevel(int level)
{
    mLobbyFloorLevel = level;
    mLobbyFloorPath = getPathAssetMap("lobby.xml");
    std::shared_ptr<KGameSprite> floor;
    if (mVenue == 2) {
        floor = KFactory::createSprite(ZI50::str());
        ZI50::str tiles = ZI50::str::getFormattedUnsafe("lobby%d.xml", level);
        // The run starts at 1 and ends at the first gap: level 2 reads lobby_2_1, lobby_2_2 and so
        // on from lobby2.xml. The container exists even if no tile is found, so venue 2 always
        // passes the floor test below.
        for (int n = 1;; ++n) {
            std::shared_ptr<KGameSprite> tile =
                frame(tiles, ZI50::str::getFormattedUnsafe("lobby_%d_%d", level, n), true);
            if (!tile)
                break;
            floor->AddChild(tile);
        }
    } else {
        floor = frame("lobby.xml", fmt("lobbyfloor_%d", level));
    }
    Pictures carpets;
    if (mVenue == 3 && level > 0)
        carpets = {frame("items.xml", "carpets1"), frame("items.xml", "carpets2")};
    else if (mVenue == 4 && level > 0)
        carpets = {frame("art.xml", "carpet")};
    // In the other venues a missing floor frame leaves the old lobby floor in place.
    if (floor) {
        rebuildLayer(mLobbyLayer, {});
        if (mVenue == 2) {
            // The sofa goes to the wall layer, not the floor layer, so it survives a rebuild of
            // the lobby floor.
            addPicture(mLobbyWall, frame("items.xml", fmt("bigsofa%d", level)));
            addPicture(mLobbyLayer, frame("lobbyfloor.xml", "lobbyfloor"));
        } else if (mVenue == 5) {
            addPicture(mLobbyLayer, frame("lobby.xml", "lobbyfloor_0"));
        }
        addPicture(mLobbyLayer, floor);
    }
    // The carpets lie on the new floor: added before the layer is rebuilt
    // they would go with the old one and never show.
    for (const auto& carpet : carpets)
        addPicture(mLobbyLayer, carpet);
}

void KMap::setDecorLevelsZero()
{
    // The organ after the items, which replace the items layer's sprite.
    setLobyWallLevel(0);
    // Needs the rest area and lounge layers to exist, as createLayers ensures.
    setRestLevel(0);
    setFlowersLevel(0, false);
    setArtLevel(0, false);
    setLevelOrgan(0);
    setFloorLevel(0);
    // Comes after setLobyWallLevel, whose rebuild would otherwise discard the venue 2 sofa added
    // here.
    setFloorLobyLevel(0);
    // Windows have no level, but createLayers has just made their layer anew and without a sprite.
    loadWindows();
}

// --- floor and wall ---

void KMap::generateFloorAndWall()
{
    // The old sprites are let go before the layer test, since both calls also work when the layers
    // are gone.
    removeFloorSprite();
    removeWallSprite();
    if (!mFloorLayer) {
        // A static build released the layers: they come back at level 0.
        createLayers();
        // The floor and wall layers are not in that list: setFloorSprite below adds the floor
        // layer, and orderLayers adds the wall layer.
        addLayersInOrder();
        loadChim();
        loadLights();
        loadVipRoom();
        loadItems();
        setDecorLevelsZero();
    }
    const ZI50::str wallName = fmt("wall_%d", mWallLevel);
    const ZI50::str floorName = fmt("floor_%d", mFloorLevel);
    // Most venues keep one floor map per level, so level 3 reads floor_3 from floor3.xml. Venue 2
    // takes its tiles from floor.xml below, and venue 4 uses the path already held in mFloorPath.
    if (mVenue != 2 && mVenue != 4)
        mFloorPath = getPathAssetMap(fmt("floor%d.xml", mFloorLevel));
    // Only venue 5 switches wall maps by level; the others look up wall_N in the map mWallPath
    // already names.
    if (mVenue == 5)
        mWallPath = getPathAssetMap(fmt("wall%d.xml", mWallLevel));
    std::shared_ptr<KGameSprite> floor;
    if (mVenue == 2) {
        floor = KFactory::createSprite(ZI50::str());
        // Unlike the lobby tiles, this run starts at 0: floor_1_0, floor_1_1 and so on. It calls
        // the factory directly, so the expected miss at the end logs nothing.
        for (int n = 0;; ++n) {
            std::shared_ptr<KGameSprite> tile = KFactory::createSpriteFromMap(
                getPathAssetMap("floor.xml"), ZI50::str::getFormattedUnsafe("floor_%d_%d", mFloorLevel, n));
            if (!tile)
                break;
            floor->AddChild(tile);
        }
    } else {
        floor = KFactory::createSpriteFromMap(mFloorPath, floorName);
        if (!floor)
            ZI50::cvWriteDbg("Warning: no floor frame \"%s\" in \"%s\"", floorName.c_str(), mFloorPath.c_str());
    }
    setFloorSprite(floor);
    std::shared_ptr<KGameSprite> wall = KFactory::createSpriteFromMap(mWallPath, wallName);
    // The fallback is wall_0 from the same map. Venue 5 has none, as its map belongs to the level;
    // its wall sprite is then null.
    if (!wall) {
        ZI50::cvWriteDbg("Warning: no wall frame \"%s\" in \"%s\"; the plain wall stays", wallName.c_str(),
                         mWallPath.c_str());
        // A corridor without its wall would show whatever lies under it.
        if (mVenue != 5)
            wall = KFactory::createSpriteFromMap(mWallPath, ZI50::str("wall_0"));
    }
    setWallSprite(wall);
}

void KMap::setFloorSprite(const std::shared_ptr<KGameSprite>& floor)
{
    // A copy: the argument may be mFloorSprite itself, which is emptied next.
    std::shared_ptr<KGameSprite> sprite = floor;
    // This also detaches the floor layer; moveToEnd attaches it again as the last child.
    // orderLayers relies on that when it passes mFloorSprite back in just to move the floor.
    removeFloorSprite();
    // With the layers released, the sprite is not kept and mFloorSprite stays null.
    if (!mFloorLayer)
        return;
    mFloorLayer->setSprite(sprite);
    moveToEnd(mFloorLayer);
    mFloorSprite = sprite;
}

// The layer leaves the map but still holds its sprite, so no floor is drawn until setFloorSprite
// runs.
void KMap::removeFloorSprite()
{
    if (mFloorLayer)
        removeEntity(mFloorLayer);
    mFloorSprite.reset();
}

void KMap::setWallSprite(const std::shared_ptr<KGameSprite>& wall)
{
    // Holds the sprite for the same reason as in setFloorSprite: the argument may be mWallSprite,
    // which removeWallSprite empties.
    std::shared_ptr<KGameSprite> sprite = wall;
    removeWallSprite();
    if (mWallLayer)
        mWallLayer->setSprite(sprite);
    mWallSprite = sprite;
    // Must follow the assignment above, so that the doorways are attached with the new wall in
    // place.
    attachRecreationDoorways();
}

// Drops only the map's own pointer. The wall layer stays attached with its old sprite until
// setWallSprite replaces it.
void KMap::removeWallSprite()
{
    mWallSprite.reset();
}

// --- fixed decor ---

void KMap::loadChim()
{
    if (mVenue != 2)
        return;
    // The order is firechim, then the flames, then chim, which is why the last picture is added
    // separately at the end.
    rebuildLayer(mFireplaceLayer, {frame("fireplace.xml", "firechim")});
    mFireplaceEffects.clear();
    if (ambientFx()) {
        for (float x : {530.0f, 540.0f, 555.0f, 565.0f}) {
            // The factory hands out a weak pointer, so an effect that is not there locks to null
            // and just that flame is skipped.
            std::shared_ptr<TFxSprite> fire = KFxFactory::getInstance()->getFXSprite("hotel/fx/fire.lua", false).lock();
            if (!fire)
                continue;
            fire->mParticleOrigin = ZI50::TVec3((float)kScaled(x), (float)kScaled(410), 1);
            fire->mDrawSpec.mMatrix.Scale(0.8f, 0.9f);
            mFireplaceLayer->getSprite()->AddChild(fire);
            mFireplaceEffects.push_back(fire);
        }
    }
    addPicture(mFireplaceLayer, frame("fireplace.xml", "chim"));
}

// Venues 1 and 3 have no case here, so their windows layer keeps no sprite. The venue 2 layer
// carries the moving snow, and bakeBackground takes it out before drawing so that the snow is not
// frozen into the texture.
void KMap::loadWindows()
{
    if (mVenue == 2) {
        rebuildLayer(mWindowsLayer, {frame("windows.xml", "window1"), frame("windows.xml", "window2"),
                                     frame("windows.xml", "window3")});
        if (ambientFx()) {
            if (auto snow = KFxFactory::getInstance()->getFXSprite("hotel/fx/snow.lua", false).lock()) {
                snow->mParticleOrigin = ZI50::TVec3((float)kScaled(690), (float)kScaled(90), 1);
                mWindowsLayer->getSprite()->AddChild(snow);
            }
        }
    } else if (mVenue == 4) {
        rebuildLayer(mWindowsLayer, {frame("outsideview.xml", "outsideview1"), frame("outsideview.xml", "outsideview2"),
                                     frame("outsideview.xml", "outsideview3")});
    } else if (mVenue == 5) {
        rebuildLayer(mWindowsLayer, {frame("window.xml", "window1"), frame("window.xml", "window2")});
    }
}

void KMap::loadItems()
{
    Pictures items;
    if (mVenue == 3) {
        for (const char* name : {"sofa", "fountain", "flowers1", "flowers2", "flowers3", "littletable"})
            items.push_back(frame("items.xml", name));
    } else if (mVenue == 4) {
        items = {frame("art.xml", "smalltiki"), frame("art.xml", "sofa")};
    } else if (mVenue == 5) {
        for (const char* name : {"arc", "cortain", "ceiling1", "ceiling2"})
            items.push_back(frame("items.xml", name));
    }
    // Replaces the whole sprite, including an organ added earlier, so setLevelOrgan must run after
    // this.
    rebuildLayer(mItemsLayer, items);
    if (mVenue == 3 && ambientFx()) {
        std::shared_ptr<KStageServices> stage = std::dynamic_pointer_cast<KStageServices>(getEntityParent());
        ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
        ZI50::TScript* script = manager ? manager->GetScript() : nullptr;
        // The table is owned here and freed on return. Without a window manager, script or table
        // it is null, and the position falls back to 0, 0.
        std::unique_ptr<ZI50::TLuaTable> fount(script ? script->GetGlobalTable("fount") : nullptr);
        if (!fount)
            ZI50::cvWriteDbg("Warning: the venue script has no table \"fount\"; the fountain effect stands at 0, 0");
        std::shared_ptr<TFxSprite> fx = KFxFactory::getInstance()->getFXSprite("hotel/fx/fount.lua", false).lock();
        // The fountain goes to the stage's phantom layer, not to a layer of the map, so baking the
        // map does not capture it. Its script coordinates are used as they are, without kScaled.
        if (fx && stage) {
            fx->mParticleOrigin = ZI50::TVec3(fount ? (float)fount->GetNumber("x", 0) : 0,
                                              fount ? (float)fount->GetNumber("y", 0) : 0, 1);
            stage->addToPhantomLayer(fx);
        }
    }
}

// The counts are fixed per venue and not probed, so a missing lights3 leaves a gap but lights4
// onwards still load. Venue 5 leaves out number 2.
void KMap::loadLights()
{
    Pictures lights;
    if (mVenue == 1) {
        for (int i = 1; i <= 8; ++i)
            lights.push_back(frame("items.xml", fmt("lights%d", i)));
    } else if (mVenue == 2) {
        lights.push_back(frame("items.xml", "lamp"));
    } else if (mVenue == 3 || mVenue == 4) {
        for (int i = 1; i <= (mVenue == 3 ? 5 : 8); ++i)
            lights.push_back(frame("lights.xml", fmt("lights%d", i)));
    } else if (mVenue == 5) {
        for (int i : {1, 3, 4, 5, 6})
            lights.push_back(frame("lights.xml", fmt("lights%d", i)));
    }
    rebuildLayer(mLightsLayer, lights);
}

// In other venues this changes nothing, and addPicture would ignore a layer that has no sprite.
void KMap::loadVipRoom()
{
    if (mVenue == 1)
        rebuildLayer(mVipRoomLayer, {frame("items.xml", "viproom")});
}
