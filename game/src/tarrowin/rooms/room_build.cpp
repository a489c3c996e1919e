// KRoom::init: the room built for its type, wall angle and venue: the free
// and occupied door pairs, the plate with the number labels, the doormat
// with its multiplier, the puddle, the holder of the thing at the door, the
// sleep-sign and sign entities, the touch area, the colour-match effect and
// the room's tint; the first jacuzzi spill is scheduled. Also the doormat,
// the stripped form initStatic and the effect switch turnRender.
// Pictures come from the venue's map folder ("hotel/map/venue<N>/doors/...",
// through KMap::getPathAssetMap) and from the generic folders.
// Depends on room.h, board/map.h, level/stageservices.h, toskel/factory.h, the
// effect sprites.
#include "addons/fxsprite/fxfactory.h"
#include "cv/animatedtexture.h"
#include "cv/dbg.h"
#include "cv/drawspec.h"
#include "cv/texture.h"
#include "tarrowin/board/map.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/screenscale.h"

namespace {

// How far an open door's number stands above its plaque when it hangs over
// the guests (units): on the top of the swung leaf, clear of the faces.
const int kOpenNumberLiftUnits = 21;

void setCentre(const std::shared_ptr<ZI50::TSprite>& sprite, const ZI50::TVec2& centre)
{
    if (!sprite)
        return;
    sprite->mDrawSpec.mCenter = centre;
    sprite->mDrawSpec.mFlags |= ZI50::TDrawSpec::kUseCenter;
}

void flip(const std::shared_ptr<ZI50::TSprite>& sprite)
{
    if (sprite)
        sprite->mDrawSpec.mFlags |= ZI50::TDrawSpec::kFlipHorizontal;
}

// The touch area's Lua table for the venue, type and wall; empty for none.
ZI50::str touchAreaName(int venue, room_type_t type, angles_t angle)
{
    const bool isDouble = type == ROOM_DOUBLE;
    const bool flat = angle == ANGLE_HORIZONTAL;
    switch (venue) {
    case 1:
        // Venue 1 names its areas by the wall: its flat rooms are single and
        // its falling-wall rooms double. Rising walls have none there.
        return angle == ANGLE_HORIZONTAL ? "room_v1_single" : angle == ANGLE_FALLING ? "room_v1_double" : "";
    case 2:
        if (isDouble)
            return "room_v2_double";
        return flat ? "room_v2_single_hor" : "room_v2_single_obl";
    default:
        return ZI50::str::getFormattedUnsafe("room_v%d_%s_%s", venue, isDouble ? "double" : "single",
                                             flat ? "hor" : "obl");
    }
}

// The size of a sprite's picture (the animation's frame size); 0 x 0 with a
// debug line when it has none.
ZI50::TVec2 pictureSize(const std::shared_ptr<ZI50::TSprite>& sprite, const ZI50::str& what, int number)
{
    if (sprite && sprite->GetTexture())
        return ZI50::TVec2((float)sprite->GetTexture()->GetWidth(), (float)sprite->GetTexture()->GetHeight());
    ZI50::cvWriteDbg("Warning: room %d: no picture for its %s; it is placed as if it were empty", number,
                     what.c_str());
    return ZI50::TVec2(0, 0);
}

// Where the doormat lies, relative to the room's sprite, under a door
// picture of that size at the sprite's corner (scaled): by type and wall;
// venue 4's doors stand further left, their doormats with them.
ZI50::TVec2 doormatSpot(angles_t angle, bool isDouble, const ZI50::TVec2& door, float matHeight, int venue)
{
    const float w = door.x, h = door.y;
    ZI50::TVec2 at(w * 0.5f, h + matHeight * 0.5f);
    if (angle == ANGLE_RISING)
        at = isDouble ? ZI50::TVec2(w * 0.5f + kScaled(8), h - kScaled(8)) : ZI50::TVec2(w * 0.5f + kScaled(10), h);
    else if (angle == ANGLE_FALLING)
        at = isDouble ? ZI50::TVec2(w * 0.5f - kScaled(8), h - kScaled(3))
                      : ZI50::TVec2(w * 0.5f - kScaled(5), h + kScaled(5));
    if (venue == 4)
        at += angle == ANGLE_HORIZONTAL ? scaled(-16, 0) : isDouble ? scaled(-14, -4) : scaled(-14, 0);
    return at;
}

} // namespace

void KRoom::init(angles_t angle)
{
    // 1. Angle, board and stage.
    const ZI50::TVec2 keptPosition = mPosition;
    mAngle = angle;
    std::shared_ptr<KMap> map = getMap();
    mStage = map ? std::dynamic_pointer_cast<KStageServices>(map->getEntityParent()) : std::shared_ptr<KStageServices>();
    std::shared_ptr<KStageServices> stage = mStage.lock();
    if (!map || !stage)
        ZI50::cvWriteDbg("Warning: room %d is built outside a board under a stage; it has no signs or sleep signs",
                         mNumber);
    const int venue = getVenue();
    const bool isDouble = mType == ROOM_DOUBLE;
    const bool flat = angle == ANGLE_HORIZONTAL;
    auto assetMap = [&](const ZI50::str& name) {
        return map ? map->getPathAssetMap(name) : ZI50::str::getFormattedUnsafe("hotel/map/venue%d/", venue) + name;
    };

    // 2. Door art and plates.
    if (isDouble) {
        mPlateName = flat ? "hotel/map/generic/plate_double_hor" : "hotel/map/generic/plate_double_obl";
        mDoorPath = assetMap(flat ? "doors/anim_double_door_hor.xml" : "doors/anim_double_door_obl.xml");
        mDoorBasePath = assetMap(flat ? "doors/anim_double_door_hor_base.xml" : "doors/anim_double_door_obl_base.xml");
    } else {
        mPlateName = flat ? "hotel/map/generic/plate_hor" : "hotel/map/generic/plate_obl";
        mDoorPath = assetMap(flat ? "doors/anim_door_hor.xml" : "doors/anim_door_obl.xml");
        mDoorBasePath = assetMap(flat ? "doors/anim_door_hor_base.xml" : "doors/anim_door_obl_base.xml");
    }
    mPlateOpenName = mPlateName + "_open";
    if (!isDouble && !flat && venue != 3)
        mPlateOpenName += "_v2";

    // 3. The occupied door base: the same picture from "doors_sign/".
    auto signPath = [](const ZI50::str& path) {
        const int at = path.find("doors/");
        return ZI50::str("doors_sign/") + (at >= 0 ? path.substr(at + 6) : path);
    };
    mDoorSignPath = signPath(mDoorPath);
    mDoorBaseSignPath = signPath(mDoorBasePath);

    // 4-5. The two door pairs; the free one shows, closed.
    mDoorOccupied = KFactory::createAnim(mDoorPath);
    mDoorFree = KFactory::createAnim(mDoorPath);
    mDoorBaseOccupied = KFactory::createAnim(assetMap(mDoorBaseSignPath));
    mDoorBaseFree = KFactory::createAnim(mDoorBasePath);
    mDoorFree->AddChild(mDoorBaseFree);
    mDoorOccupied->AddChild(mDoorBaseOccupied);
    mDoorFree->SetCurrentFrame(0);
    mDoorOccupied->SetCurrentFrame(0);
    mDoor = mDoorFree;
    mDoorBase = mDoorBaseFree;
    mDoor->RemoveChildren();
    mDoor->AddChild(mDoorBase);
    mDoorBase->Play("Closed");
    setCentre(mDoorBase, ZI50::TVec2(0, 0));

    // 6. Touch area.
    const ZI50::str area = touchAreaName(venue, mType, angle);
    if (!area.empty())
        initTouchArea(area);
    keepTouchAreaOnDoor();

    // 7. Venue 4 centres its door pictures.
    if (venue == 4) {
        const ZI50::TVec2 centre = flat ? scaled(16, 0) : isDouble ? scaled(14, 4) : scaled(14, 0);
        for (const auto& door : {mDoorOccupied, mDoorBaseOccupied, mDoorFree, mDoorBaseFree})
            setCentre(door, centre);
    }

    // 8. Plate.
    mPlate = KFactory::createSprite(mPlateName);
    mPlateHolder = KFactory::createSprite(ZI50::str());
    mPlateHolder->AddChild(mPlate);
    setCentre(mPlate, ZI50::TVec2(0, 0));
    setCentre(mPlateHolder, ZI50::TVec2(0, 0));
    if (angle == ANGLE_RISING)
        flip(mPlateHolder);

    // 9. Doormat.
    loadDoormat();
    mDoormat->SetTexture(ZI50::TTexture::Get(mDoormatName));

    // 10-11. The doors mirrored on a rising wall; the free pair in front.
    if (angle == ANGLE_RISING) {
        flip(mDoorOccupied);
        flip(mDoorFree);
    }
    std::shared_ptr<KGameSprite> room = getSprite();
    room->AddChild(mDoorOccupied);
    room->AddChild(mDoorFree);
    mDoorBaseOccupied->SetVisible(false);
    mDoorOccupied->SetVisible(false);
    mDoorBaseFree->SetVisible(true);
    mDoorFree->SetVisible(true);
    room->AddChild(mPlateHolder);

    // 12. Labels: white digits on a black copy, three characters wide.
    const ZI50::str text = ZI50::str::getFormattedUnsafe("<outline size='1' color='000000'>%3d</outline>", mNumber);
    mNumberClosed = makeLabel(text, 0);
    mNumberOpen = makeLabel(text, 0);
    if (angle == ANGLE_RISING) {
        flip(mNumberClosed);
        flip(mNumberOpen);
    }
    if (isDouble) {
        mNumberClosed2 = makeLabel(text, 1);
        mNumberOpen2 = makeLabel(text, 1);
        mPlate->AddChild(mNumberClosed2);
        mPlate->AddChild(mNumberOpen2);
        if (angle == ANGLE_RISING) {
            flip(mNumberClosed2);
            flip(mNumberOpen2);
        }
        mNumberOpen2->SetVisible(false);
    }
    mNumberOpen->SetVisible(false);
    mPlate->AddChild(mNumberClosed);
    mPlate->AddChild(mNumberOpen);

    // 13. Puddle, hidden until a spill.
    mWater = KFactory::createAnim(flat ? "hotel/map/generic/water.xml" : "hotel/map/generic/waterobl.xml");
    if (angle == ANGLE_RISING)
        flip(mWater);
    mWater->SetVisible(false);
    mWater->SetLayer(2);
    mWater->setLocation(isDouble ? scaled(40, 100) : scaled(30, 90));
    room->AddChild(mWater);
    if (venue == 2 || venue == 4) {
        const ZI50::TVec2 nudge = !flat ? scaled(5, 7) : isDouble ? scaled(8, -3) : scaled(5, 2);
        mWater->setLocation(mWater->getLocation() + nudge);
    }

    // 14. Placement.
    if (venue >= 1 && venue <= 5)
        setPosition2(mPosition, keptPosition - mPosition);
    else
        setPosition(mPosition);

    // 15. The holder of the thing at the door.
    mItemSprite = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1);
    room->AddChild(mItemSprite);
    mItemSprite->setLocation(room->getLocation());

    // 16. The stars draw after everything of their layer.
    room->RemoveChild(mStarHolder);
    mStarHolder->SetLayer(1);
    room->AddChild(mStarHolder);

    liftDoorLabels();

    // 17. First jacuzzi spill.
    if (!mJacuzziTimes.empty()) {
        const int seconds = mJacuzziTimes.front();
        mJacuzziTimes.pop_front();
        std::weak_ptr<KRoom> weak = self();
        later(seconds * 1000, [weak] {
            if (auto r = weak.lock())
                r->showLoadedJacuzziTimes();
        });
    }

    // 18. The sleep-sign entity in front of the door.
    mSleepEntity = std::make_shared<KGameEntity>();
    if (stage && stage->getPhantomLayer())
        stage->getPhantomLayer()->addEntity(mSleepEntity);
    mSleepEntity->setSprite(KFactory::createSprite(ZI50::str()));
    mSleepEntity->getSprite()->setLocation(ZI50::TVec2(room->getLocation().x, getFloorLoc().y) +
                                           (flat ? scaled(48, 0) : scaled(35, 5)));

    // 19. The sign of a full or too small room, in the stage's sign
    // container (or under the room when the stage has none).
    mSignEntity = std::make_shared<KGameEntity>();
    if (stage && stage->getRoomSignContainer())
        stage->getRoomSignContainer()->addEntity(mSignEntity);
    else
        addEntity(mSignEntity);
    mForbiddenSign = KFactory::createSprite(ZI50::str());
    mSignEntity->setSprite(mForbiddenSign);
    mForbiddenSign->AddChild(KFactory::createSprite("hotel/misc/forbiddensign2"));
    mForbiddenSign->SetVisible(false);

    // 20-21. Colour-match effect, tint. The sleep signs' effect is taken from
    // the pool when the guests first fall asleep (setStateCustomer): made here
    // for every room, the effects (a script state each) doubled a level's load.
    loadColorMatchEffect();
    paintRoom(mColor);
}

void KRoom::loadDoormat()
{
    const bool isDouble = mType == ROOM_DOUBLE;
    const char* multiplier = mAngle == ANGLE_HORIZONTAL ? "hotel/map/room/doormat_numbers/anim_multx.xml"
                                                        : "hotel/map/room/doormat_numbers/anim_multxobl.xml";
    switch (mAngle) {
    case ANGLE_RISING:
        mDoormatName = isDouble ? "hotel/map/room/doormat_double_obl_left" : "hotel/map/room/doormat_single_obl_left";
        break;
    case ANGLE_FALLING:
        mDoormatName = isDouble ? "hotel/map/room/doormat_doubleobl" : "hotel/map/room/doormat_singleobl";
        break;
    default:
        mDoormatName = isDouble ? "hotel/map/room/doormat_double" : "hotel/map/room/doormat_single";
        break;
    }
    mMultiplier = KFactory::createAnim(multiplier);
    if (mAngle == ANGLE_RISING)
        mMultiplier->mDrawSpec.mMatrix.Rotate(-0.628f);

    mDoormat = KFactory::createSprite(mDoormatName);
    mDoormat->AddChild(mMultiplier);
    mMultiplier->SetVisible(false);
    getSprite()->AddChild(mDoormat);

    // Under the door picture's bottom edge, by type and wall. A room that
    // mirrors the other oblique wall's layout mirrors its doormat with it.
    const ZI50::TVec2 door = pictureSize(mDoor, "door", mNumber);
    const float d = pictureSize(mDoormat, "doormat", mNumber).y;
    int sourceAngle = -1;
    float axis2 = 0.0f;
    ZI50::TVec2 at;
    if (mirroredLayout(&sourceAngle, &axis2)) {
        at = doormatSpot((angles_t)sourceAngle, isDouble, door, d, getVenue());
        at.x = axis2 - at.x;
    } else {
        at = doormatSpot(mAngle, isDouble, door, d, getVenue());
    }
    mDoormat->setLocation(at);
    // The blob goes over the doormat, from the door base (the door is at the
    // room's corner now).
    mGlobOffset = at + mDoor->getLocation();
}

void KRoom::initStatic(angles_t angle)
{
    init(angle);
    setSprite(KFactory::createSprite(ZI50::str()));
    mNumberClosed.reset();
    mNumberClosed2.reset();
    mNumberOpen.reset();
    mNumberOpen2.reset();
    for (auto* door : {&mDoor, &mDoorBase, &mDoorOccupied, &mDoorBaseOccupied, &mDoorFree, &mDoorBaseFree, &mMultiplier})
        if (*door)
            *door = KFactory::createAnim(ZI50::str());
    if (mSignEntity) {
        if (std::shared_ptr<KGameEntity> parent = mSignEntity->getEntityParent())
            parent->removeEntity(mSignEntity);
        mSignEntity.reset();
    }
    dropLabelEntity();
    mNumberPlate.reset();
    mNumberHolder.reset();
    mPlate.reset();
    mPlateHolder.reset();
    mDoormat.reset();
    mItemSprite.reset();
    mFruitBasketSprite.reset();
    mWater.reset();
    mGlob.reset();
    mLaundryMachine.reset();
    mForbiddenSign.reset();
}

void KRoom::turnRender(bool on, const std::weak_ptr<TFxSprite>& effect)
{
    runFx(effect.lock(), on ? "gActiveTime = 0.5;" : "gActiveTime = 0;");
}

// --- the labels over the guests ---

void KRoom::dropLabelEntity()
{
    if (!mLabelEntity)
        return;
    if (std::shared_ptr<KGameEntity> parent = mLabelEntity->getEntityParent())
        parent->removeEntity(mLabelEntity);
    mLabelEntity.reset();
}

void KRoom::liftDoorLabels()
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    if (!stage || !stage->getDoorLabelLayer() || !getSprite())
        return;
    // Guests at the door stand in front of it and would hide its number and
    // its stars: the number's digits and the stars hang in a layer drawn over
    // the guests, where the room's own sprite put them. The plate's picture
    // stays under the guests, so a guest's face at the door is never behind
    // it.
    if (!mLabelEntity) {
        mLabelEntity = std::make_shared<KGameEntity>();
        mLabelEntity->setSprite(KFactory::createSprite(ZI50::str()));
        stage->getDoorLabelLayer()->addEntity(mLabelEntity);
    }
    liftNumbers();
    if (mStarHolder) {
        const ZI50::TVec2 at = mStarHolder->getLocation();
        mLabelEntity->getSprite()->AddChild(mStarHolder);
        mStarHolder->setLocation(at);
    }
}

void KRoom::liftNumbers()
{
    if (!mPlateHolder || !mPlate || mNumberHolder)
        return;
    // An empty copy of the holder and the plate (their places, centres and
    // mirroring) carries the labels: each label keeps its place on the
    // plate, and the mirrored holder's flip still cancels the labels' own,
    // so the digits read the right way round on either wall.
    mNumberHolder = KFactory::createSprite(ZI50::str());
    mNumberHolder->mDrawSpec = mPlateHolder->mDrawSpec;
    mNumberPlate = KFactory::createSprite(ZI50::str());
    mNumberPlate->mDrawSpec = mPlate->mDrawSpec;
    mNumberPlate->mDrawSpec.mColor = ZI50::TColor(1, 1, 1, 1);
    mNumberHolder->AddChild(mNumberPlate);
    mLabelEntity->getSprite()->AddChild(mNumberHolder);
    mNumberHolder->setLocation(mPlateHolder->getLocation());
    mNumberHolder->SetVisible(mPlateHolder->IsVisible());
    const ZI50::TSprite::TChildList labels = mPlate->mChildren;
    for (const std::shared_ptr<ZI50::TSprite>& label : labels) {
        mPlate->RemoveChild(label);
        mNumberPlate->AddChild(label);
    }
    raiseOpenNumbers();
}

void KRoom::raiseOpenNumbers()
{
    // The open door's plaque swings round at the height of the faces of the
    // guests standing at the door, so its digits would lie on them: they go
    // up to the top of the swung leaf, over the guests' heads and over the
    // hearts that stand under the door's top; a top-floor door keeps them on
    // the screen.
    for (const std::shared_ptr<KGameTextSprite>& label : {mNumberOpen, mNumberOpen2}) {
        if (!label)
            continue;
        ZI50::TVec2 at = label->getLocation() - ZI50::TVec2(0, (float)kScaled(kOpenNumberLiftUnits));
        // The digits stand about a font size above the middle of the label's box.
        const ZI50::TRect box = label->GetScreenRect(0);
        const float digitsTop =
            (float)(box.top + box.bottom) / 2.0f - (float)kScaled(14) - (float)kScaled(kOpenNumberLiftUnits);
        if (box.bottom > box.top && digitsTop < 0.0f)
            at.y -= digitsTop;
        label->setLocation(at);
    }
}
