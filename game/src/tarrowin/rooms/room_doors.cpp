// KRoom: the doors (the free and occupied door pairs, opening and closing
// with their sounds, plate and labels), the timed close of a door that only
// lets someone in, and the full and too-small signs.
// A door opened while a timed close is pending opens again 200 ms later,
// until a repeat finds no close pending: so it ends open after the close.
// Depends on room.h, toskel/factory.h, toskel/media (sprites, text sprites),
// the string table, the effect sprites.
#include "addons/fxsprite/fxsprite.h"
#include "cv/platform.h"
#include "cv/stringtable.h"
#include "tarrowin/rooms/room.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/screenscale.h"

void KRoom::setShown(const std::shared_ptr<ZI50::TSprite>& sprite, bool shown)
{
    if (sprite)
        sprite->SetVisible(shown);
}

void KRoom::setDoorSignSprite(bool occupied)
{
    setShown(mDoorBaseFree, !occupied);
    setShown(mDoorBaseOccupied, occupied);
    setShown(mDoorFree, !occupied);
    setShown(mDoorOccupied, occupied);
    if (!mDoorFree || !mDoorOccupied)
        return;  // not built
    mDoorBase = occupied ? mDoorBaseOccupied : mDoorBaseFree;
    mDoor = occupied ? mDoorOccupied : mDoorFree;
    mDoor->Play("Close");
    mDoor->RemoveChildren();
    if (mDoorBase)
        mDoor->AddChild(mDoorBase);
}

void KRoom::closeDoor(bool silent)
{
    mClosePending = false;
    if (mDoorBase)
        mDoorBase->Play("Close");
    if (!silent)
        playSound("audio/sfx/sfx_door_close");
    setShown(mItemSprite, false);
    setShown(mPlateHolder, true);
    setShown(mNumberHolder, true);
    if (mSleepEntity)
        setShown(mSleepEntity->getSprite(), true);
    mOpen = false;

    setShown(mNumberClosed, true);
    setShown(mNumberOpen, false);
    if (mType == ROOM_DOUBLE) {
        setShown(mNumberClosed2, true);
        setShown(mNumberOpen2, false);
    }
    if (mPlate)
        mPlate->SetTexture(KFactory::createSprite(mPlateName)->GetTexture());
    if (!getCurrentCustomer())
        setDoorSignSprite(false);
}

void KRoom::openDoor(bool silent)
{
    if (mClosePending) {
        std::weak_ptr<KRoom> room = self();
        later(kReopenRetryMs, [room, silent] {
            if (auto r = room.lock())
                r->openDoor(silent);
        });
    }
    if (mDoorBase)
        mDoorBase->Play("Open");
    if (mPlateHolder && mPlateHolder->IsVisible() && !silent)
        playSound("audio/sfx/sfx_door_open");

    setShown(mNumberClosed, false);
    setShown(mNumberOpen, true);
    if (mType == ROOM_DOUBLE) {
        setShown(mNumberClosed2, false);
        setShown(mNumberOpen2, true);
    }
    if (mPlate)
        mPlate->SetTexture(KFactory::createSprite(mPlateOpenName)->GetTexture());

    mOpen = true;
    setShown(mForbiddenSign, false);
    if (mSleepEntity)
        setShown(mSleepEntity->getSprite(), false);
    runFx(mSleepSigns.lock(), "gActiveTime = 0.0;");
}

void KRoom::openAndCloseDoor()
{
    if (!mOpen)
        openDoor(false);
    std::weak_ptr<KRoom> room = self();
    later(kCloseAfterOpenMs, [room] {
        if (auto r = room.lock())
            r->closeDoor(false);
    });
    mClosePending = true;
}

void KRoom::openDirtyDoor()
{
    if (mClosePending) {
        std::weak_ptr<KRoom> room = self();
        later(kReopenRetryMs, [room] {
            if (auto r = room.lock())
                r->openDirtyDoor();
        });
    }
    if (mDoorBase)
        mDoorBase->Play("Open");
    playSound("audio/sfx/sfx_door_open");
    mOpen = true;
    setShown(mForbiddenSign, false);
    if (mSleepEntity)
        setShown(mSleepEntity->getSprite(), false);
    runFx(mSleepSigns.lock(), "gActiveTime = 0.0;");
}

// --- signs ---

namespace {
// The sign's text: one centred line under the sign picture, raised above it.
void addSignText(const std::shared_ptr<KGameSprite>& sign, const char* key)
{
    ZI50::TPlatform* platform = ZI50::TPlatform::GetInstance();
    ZI50::TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    const ZI50::str text = table ? table->GetString(key) : ZI50::str(key);
    std::shared_ptr<KGameTextSprite> label = KFactory::createTextSprite(
        text, "fonts/barmeno.mvec", kScaled(14), ZI50::TURect(0, 0, kScaled(200), kScaled(100)),
        ZI50::kHAlignCenter, ZI50::TColor(0, 0, 0, 1));
    sign->AddChild(KFactory::createSprite("hotel/misc/forbiddensign2"));
    sign->SetVisible(true);
    label->setLocation(ZI50::TVec2((float)kScaled(-2), (float)kScaled(60)));
    sign->AddChild(label);
    label->SetLayer(label->GetLayer() + 2);
}

} // namespace

void KRoom::showIsFull(bool show)
{
    showSign(show, SignText::kFull);
}

void KRoom::showIsSmall(bool show)
{
    showSign(show, SignText::kSmall);
}

void KRoom::showIsWet(bool show)
{
    showSign(show, SignText::kWet);
}

void KRoom::showIsKept(bool show)
{
    showSign(show, SignText::kKept);
}

void KRoom::showSign(bool show, SignText text)
{
    // A sign that shows already is not shown again, so its first timer
    // stands: a second drop does not keep it up longer.
    if (!mForbiddenSign || mForbiddenSign->IsVisible() == show)
        return;
    mForbiddenSign->SetVisible(show);
    mForbiddenSign->setLocation(getFloorLoc() + ZI50::TVec2(0, (float)kScaled(-20)));
    mForbiddenSign->RemoveChildren();
    if (!show)
        return;
    switch (text) {
    case SignText::kFull: createSignTextFull(); break;
    case SignText::kSmall: createSignTextSmall(); break;
    case SignText::kWet: createSignText("ROOMWET"); break;
    case SignText::kKept: createSignText("ROOMKEPT"); break;
    }
    std::weak_ptr<KRoom> room = self();
    later(kSignMs, [room, text] {
        if (auto r = room.lock())
            r->showSign(false, text);
    });
}

void KRoom::createSignText(const char* key)
{
    if (mForbiddenSign)
        addSignText(mForbiddenSign, key);
}

void KRoom::createSignTextFull()
{
    createSignText("ROOMFULL");
}

void KRoom::createSignTextSmall()
{
    createSignText("ROOMSMALL");
}

std::shared_ptr<KGameTextSprite> KRoom::makeLabel(const ZI50::str& text, int layer)
{
    const ZI50::str font("fonts/barmeno.mvec");
    const int size = kScaled(14);
    std::shared_ptr<KGameTextSprite> black = KFactory::createTextSprite(
        text, font, size, ZI50::TURect(kScaled(1), kScaled(1), kScaled(101), kScaled(51)), 0,
        ZI50::TColor(0, 0, 0, 1));
    std::shared_ptr<KGameTextSprite> white = KFactory::createTextSprite(
        text, font, size, ZI50::TURect(0, 0, kScaled(100), kScaled(50)), 0, ZI50::TColor(1, 1, 1, 1));
    // The white digits sit one unit up and left of the black ones: a drop
    // shadow (a text box's own corner does not move its text here).
    white->setLocation(ZI50::TVec2((float)-kScaled(1), (float)-kScaled(1)));
    black->SetLayer(layer);
    white->SetLayer(layer);
    black->AddChild(white);
    // The next board (the level after its preview, the level again) shows the
    // same numbers: it takes these instead of rendering them anew.
    black->keepTexture();
    white->keepTexture();
    return black;
}
