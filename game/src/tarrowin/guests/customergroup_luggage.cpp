// KCustomerGroup: the luggage. When a group is given a room its pieces wait
// at the lobby counter, labelled with the room number, on one of the stage's
// 15 luggage places (rows of four, or of a hotel's own length). At the room the group
// asks for them with its bubble; the heroine picks one piece per visit and
// hands it over; after the last piece the guests go in, gain patience and
// make their first request. A group keeps its place while any piece is at
// the counter and gives it back when the last is picked up. A tap on any
// piece shown, and on nothing else, sends the heroine for it.
// Depends on customergroup.h, kindtable.h, customer.h, grouplayout.h, rooms/room.h,
// level/stageservices.h, toskel factory, logic and media.
#include "cv/dbg.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/grouplayout.h"
#include "tarrowin/guests/kindtable.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"
#include <algorithm>

using grouplayout::anchorCorner;

namespace {
const int kLabelOnRequest = 14;
const int kLabelAtCounter = 16;
const char* const kRequestSound = "audio/sfx/sfx_request";

} // namespace

ZI50::TVec2 KCustomerGroup::luggagePlacePosition(int venue, int place)
{
    ZI50::TVec2 p = grouplayout::luggageIconPosition(venue);
    const ZI50::TVec2 o = grouplayout::luggageIconOffset(venue);
    const int row = grouplayout::luggagePlacesPerRow(venue);
    p.x += o.x * (place % row);
    p.y += o.y * (place / row);
    return p;
}

std::shared_ptr<KGameTextSprite> KCustomerGroup::getNumLuggageSprite(int size)
{
    auto label = KFactory::createTextSprite(ZI50::str::getFormatted("%d", getRoomNum()), "fonts/barmeno.mvec",
                                            kScaled(size), ZI50::TURect(0, 0, kScaled(50), kScaled(50)), 0,
                                            ZI50::TColor(1, 1, 1, 1));
    label->setLocation(scaled(13, 15));
    anchorCorner(*label);
    label->SetLayer(1);
    return label;
}

void KCustomerGroup::showLuggageIcon(bool showIt)
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    if (mLuggageSprites.empty()) {
        // Nothing lies at the counter: a place still held is given back.
        if (!showIt && mLuggagePosition != -1) {
            if (stage)
                stage->freeLuggagePosition(mLuggagePosition);
            mLuggagePosition = -1;
        }
        return;
    }
    if (!showIt) {
        for (const auto& icon : mLuggageSprites) {
            if (icon->IsVisible()) {
                icon->SetVisible(false);
                break;
            }
        }
        labelFrontLuggage();
        fitLuggageArea();
        for (const auto& icon : mLuggageSprites)
            if (icon->IsVisible())
                return;
        if (mLuggagePosition != -1 && stage)
            stage->freeLuggagePosition(mLuggagePosition);
        mLuggagePosition = -1;
        return;
    }
    for (const auto& icon : mLuggageSprites)
        icon->SetVisible(true);
    // A group that still holds a place (a piece thrown away came back while
    // others lie there) lays its icons out on its own place again.
    if (mLuggagePosition == -1) {
        mLuggagePosition = stage ? stage->nextAvailableLuggagePosition() : -1;
        if (mLuggagePosition == -1) {
            for (const auto& icon : mLuggageSprites)
                icon->SetVisible(false);
            std::weak_ptr<KCustomerGroup> weak = mSelf;
            KGameLogic::getInstance()->notify(
                [weak] {
                    if (std::shared_ptr<KCustomerGroup> self = weak.lock())
                        self->showLuggageIcon(true);
                },
                kLuggageRetryMs, weak, 1, ZI50::str());
            return;
        }
    }
    ZI50::TVec2 p = luggagePlacePosition(getVenue(), mLuggagePosition);
    for (const auto& icon : mLuggageSprites) {
        icon->setLocation(p);
        p += scaled(6, -3);
    }
    labelFrontLuggage();
    if (mLuggageEntity && mLuggageEntity->getSprite())
        mLuggageEntity->getSprite()->setLocation(p);
    fitLuggageArea();
}

void KCustomerGroup::fitLuggageArea()
{
    const std::shared_ptr<KGameSprite> at = mLuggageEntity ? mLuggageEntity->getSprite() : nullptr;
    if (!at)
        return;
    // The scripts give one piece's tap rectangle from its corner; the area
    // spans it over every piece shown, from the tap entity's place (touch
    // areas are placed at the truncated screen point).
    mLuggageEntity->initTouchArea("luggage");
    const ZI50::TRect piece = mLuggageEntity->getTouchArea();
    const int ax = (int)at->getLocation().x, ay = (int)at->getLocation().y;
    ZI50::TRect area(0, 0, 0, 0);
    bool any = false;
    for (const auto& icon : mLuggageSprites) {
        if (!icon->IsVisible())
            continue;
        const int cx = (int)icon->getLocation().x - ax, cy = (int)icon->getLocation().y - ay;
        const ZI50::TRect r(cx + piece.left, cy + piece.top, cx + piece.right, cy + piece.bottom);
        area = any ? ZI50::TRect(std::min(area.left, r.left), std::min(area.top, r.top), std::max(area.right, r.right),
                                 std::max(area.bottom, r.bottom))
                   : r;
        any = true;
    }
    mLuggageEntity->setTouchArea(area.left, area.top, area.right, area.bottom);
}

// Only the front piece shown (drawn over the others) carries the room label:
// labels on the pieces behind it would show through as a blur of digits.
void KCustomerGroup::labelFrontLuggage()
{
    bool labelled = false;
    for (const auto& icon : mLuggageSprites) {
        icon->RemoveChildren();
        if (labelled || !icon->IsVisible())
            continue;
        std::shared_ptr<KGameTextSprite> label = getNumLuggageSprite(kLabelAtCounter);
        label->setLocation(grouplayout::luggageLabelOffset(getVenue()));
        icon->AddChild(label, false);
        labelled = true;
    }
}

void KCustomerGroup::requestLuggage()
{
    // The celebrity's guard takes its place in the corridor.
    if (guestKindHas(mType, &KGuestKindRow::guard))
        blockCorridor(getLeftCustomerLocationOnPixel());
    if (mBubble) {
        anchorCorner(*mBubble);
        mBubble->SetVisible(true);
        mBubble->SetLayer(5, false);
    }
    if (mBubbleContent && mBubble) {
        auto icon = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1);
        icon->SetTexture(ZI50::TTexture::Get("hotel/misc/luggage_request_icon"));
        icon->SetVisible(true);
        anchorCorner(*icon);
        mBubbleContent->AddChild(icon, false);
        mBubbleContent->SetLayer(5, false);
        setLocationBubble();
        icon->setLocation(mBubble->getLocation() + scaled(1, 0));
        std::shared_ptr<KGameTextSprite> label = getNumLuggageSprite(kLabelOnRequest);
        mBubbleContent->AddChild(label, false);
        label->setLocation(scaled(12, 7));
    }
    playGroupSound(kRequestSound);
    // The celebrity's guard blocks the corridor from here on (the blocks' code).
    mTimeRequest = getElapsedTime();
    mState.setState(kStateWaitingLuggage);
    // Standing at the door now: the bubble and the hearts take their places
    // there.
    setLocationBubble();
    setHeartsLocation();
    mNumBubbles += 1;
    checkDisturbed();
}

void KCustomerGroup::takeLuggage()
{
    if (mNumLuggage <= 0)
        return;
    mNumLuggage -= 1;
    if (!mLuggageSprites.empty()) {
        std::shared_ptr<KGameSprite> icon = mLuggageSprites.front();
        mLuggageSprites.pop_front();
        if (icon->GetParent())
            icon->GetParent()->RemoveChild(icon);
    }
    if (mNumLuggage > 0)
        return;
    if (mBubbleContent)
        mBubbleContent->RemoveChildren();
    mNumBubbles -= 1;
    if (guestKindHas(mType, &KGuestKindRow::guard)) {
        if (mBubble)
            mBubble->SetVisible(false);
        for (const auto& guest : mCustomers)
            guest->playAnimUnblock();
        notifySelf(&KCustomerGroup::enterRoom, 500, "");
    } else {
        enterRoom();
    }
    if (mRoom)
        mRoom->setStateCustomer((KRoom::state_customer_t)1);
    setPatience(mPatience <= 6 ? mPatience + 3 : kMaxPatience);
    UpdateHearts();
    sendRequest();
    if (std::shared_ptr<KStageServices> stage = mStage.lock()) {
        const ZI50::TVec2 at =
            mRoom ? (mRoom->getSprite() ? mRoom->getSprite()->getLocation() : mRoom->getLocation()) : ZI50::TVec2();
        stage->scoreAction(LUGGAGE_ACTION, at, 0, 0, mType, ZI50::TColor(1, 1, 1, 1), mSelf.lock());
    }
}

void KCustomerGroup::removeFromStageLayerLuggages()
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    std::shared_ptr<KGameSprite> layer =
        stage && stage->getLuggageLayer() ? stage->getLuggageLayer()->getSprite() : nullptr;
    if (!layer)
        return;
    for (const auto& icon : mLuggageSprites)
        layer->RemoveChild(icon);
}
