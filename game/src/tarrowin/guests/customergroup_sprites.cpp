// KCustomerGroup: the sprites a group builds once, at its first arrival (its
// guests by kind, the key icon of a drag, the request bubble and its
// texture holders, the luggage icons, the five hearts, the preference icons,
// the wake-up bar and clock, the noisy guests' alarm, the hearts effect),
// and where they are laid out on screen and on the board.
// Depends on customergroup.h, customer.h, grouplayout.h, kindtable.h, board/map.h,
// level/stageservices.h, effects/progressbar.h, the effect pool and toskel media.
#include "addons/fxsprite/fxfactory.h"
#include "addons/fxsprite/fxsprite.h"
#include "cv/animatedtexture.h"
#include "cv/dbg.h"
#include "cv/script.h"
#include "tarrowin/board/map.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/customerghost.h"
#include "tarrowin/guests/grouplayout.h"
#include "tarrowin/effects/progressbar.h"
#include "tarrowin/guests/kindtable.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"

using grouplayout::anchorCorner;

namespace {
const char* const kHeartsAnim = "hotel/misc/hearts.xml";

// Corner-anchored: the sprite's top-left corner goes where it is placed.

std::shared_ptr<KGameSprite> textured(const char* name)
{
    auto sprite = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1);
    sprite->SetTexture(ZI50::TTexture::Get(name));
    return sprite;
}

} // namespace

// --- building ---

void KCustomerGroup::loadSprites()
{
    // 1. The guests of the kind, in creation order. The kinds with guests of
    // their own (a pair, a guard, ghosts, a dog) make them here, each its way.
    const ZI50::TVec2 origin(0, 0);
    switch (mType) {
    case CUSTOMER_NEWLYWEDS:
        addCustomer(origin, "lovebird_man", mColor);
        addCustomer(origin, "lovebird_woman", mColor);
        break;
    case CUSTOMER_CELEBRITY:
        addCustomer(origin, "guard", mColor);
        addCustomer(origin, "celebrity", mColor);
        if (mNumCustomers == 3)
            addCustomer(origin, "guard", mColor);
        break;
    case CUSTOMER_GHOST:
        for (int i = 0; i < mNumCustomers; ++i)
            addGhostCustomer(origin, "ghost", mColor);
        break;
    case CUSTOMER_DOGLOVER:
        for (int i = 0; i < mNumCustomers; ++i)
            addCustomer(origin, "doglover", mColor);
        addDogCustomer(origin);
        break;
    default: {
        // The other kinds' guests all look alike; a kind without a row
        // shows cell-phone men.
        const KGuestKindRow* row = guestKindRow(mType);
        const char* word = row ? row->lookWord : "cellphone";
        for (int i = 0; i < mNumCustomers; ++i)
            addCustomer(origin, word, mColor);
    }
    }
    std::shared_ptr<KStageServices> stage = mStage.lock();
    std::shared_ptr<KGameSprite> root = getSprite();

    // 2. The key icon that follows the finger during a drag.
    mKeyIcon = KFactory::createSprite(ZI50::str());
    std::shared_ptr<KGameSprite> key = KFactory::createSprite("hotel/misc/key_icon");
    key->mDrawSpec.mColor = KCustomer::tintOf(mColor);
    mKeyIcon->AddChild(key, false);
    mKeyIcon->AddChild(KFactory::createSprite("hotel/misc/key_icon_base"), false);
    mKeyIcon->SetVisible(false);
    root->AddChild(mKeyIcon, false);

    // 3-5. The bubble, its texture holders and its highlight.
    mBubble = textured("hotel/misc/bubble");
    mBubble->SetVisible(false);
    anchorCorner(mBubble);
    mBubble->initTouchArea("request_bubble");
    root->AddChild(mBubble, false);
    mBubbleSingle = textured("hotel/misc/bubble");
    mBubbleDouble = textured("hotel/misc/doublebubble");
    mBubbleTriple = textured("hotel/misc/triplebubble");
    mBubbleSelect = KFactory::createSprite("hotel/misc/bubbleselect");
    mBubbleSelect->SetVisible(false);
    anchorCorner(mBubbleSelect);
    mBubble->AddChild(mBubbleSelect, false);
    mBubbleSelectSingle = textured("hotel/misc/bubbleselect");
    mBubbleSelectDouble = textured("hotel/misc/double_bubbleselect");
    mBubbleSelectTriple = textured("hotel/misc/triple_bubbleselect");

    // 6. One luggage icon per piece, on the stage's luggage layer.
    std::shared_ptr<KGameSprite> luggageLayer =
        stage && stage->getLuggageLayer() ? stage->getLuggageLayer()->getSprite() : nullptr;
    for (int i = 0; i < mNumLuggage; ++i) {
        std::shared_ptr<KGameSprite> icon = textured("hotel/misc/luggage_onqueue");
        icon->SetVisible(false);
        anchorCorner(icon);
        mLuggageSprites.push_front(icon);
        if (luggageLayer)
            luggageLayer->AddChild(icon, false);
    }

    // 7. The tappable luggage at the counter.
    mLuggageEntity = std::make_shared<KGameEntity>();
    mLuggageEntity->setSprite(KFactory::createSprite(ZI50::str()));
    mLuggageEntity->initTouchArea("luggage");
    addEntity(mLuggageEntity);

    // 8. The request icons' holder.
    mBubbleContent = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1);
    mBubble->AddChild(mBubbleContent, false);
    mBubbleContent->setLocation(mBubbleContent->getLocation() + scaled(-2, 3));

    // 9. Five hearts in a row.
    mHeartsSprite = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1);
    root->AddChild(mHeartsSprite, false);
    std::shared_ptr<ZI50::TAnimatedTexture> hearts = ZI50::TAnimatedTexture::Get(kHeartsAnim, true);
    const float w = hearts ? (float)hearts->GetWidth() : (float)kScaled(20);
    const ZI50::TVec2 at = root->getLocation();
    for (int i = 0; i < 5; ++i) {
        auto heart = std::make_shared<KGameAnimatedSprite>(ZI50::TVec2(0, 0), 1);
        if (hearts)
            heart->SetTexture(hearts);
        heart->SetCurrentFrame(0);
        mHearts.push_back(heart);
        mHeartsSprite->AddChild(heart, false);
        heart->setLocation(at + ZI50::TVec2(i * w, 8.0f));
    }

    // 10. The bubble above the other groups; the layout; the hearts' frames.
    if (stage)
        stage->addToBubbleLayer(mBubble);
    setLocation(root->getLocation());
    UpdateHearts();

    // 11-12. The room preferences, shown in the bubble while in the lobby.
    mPrefStarsSprite = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1);
    mPrefFloorSprite = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1);
    root->AddChild(mPrefStarsSprite, false);
    root->AddChild(mPrefFloorSprite, false);
    setLocationGrid(grouplayout::locStartingGrid(getVenue()));
    int prefs = 0;
    if (mPrefStars > 0) {
        setPref(0, mPrefStars);
        prefs = 1;
    }
    if (mPrefFloor > 0) {
        setPref(1, mPrefFloor);
        prefs += 1;
    }
    if (prefs > 0) {
        mBubble->AddChild(mPrefStarsSprite, false);
        mBubble->AddChild(mPrefFloorSprite, false);
        mBubble->SetTexture((prefs == 1 ? mBubbleSingle : mBubbleDouble)->GetTexture());
        mBubble->mDrawSpec.mFlags = ZI50::TDrawSpec::kFlipHorizontal;
        setLocationBubble();
        const ZI50::TVec2 b = mBubble->getLocation();
        mPrefFloorSprite->setLocation(b + scaled(5, 0));
        mPrefStarsSprite->setLocation(b + scaled(-10, -30));
        mPrefFloorSprite->mDrawSpec.mFlags = ZI50::TDrawSpec::kFlipHorizontal;
        mPrefStarsSprite->mDrawSpec.mFlags = ZI50::TDrawSpec::kFlipHorizontal;
        if (mPrefStars == 0)
            mPrefFloorSprite->setLocation(b + scaled(-2, -23));
        mBubble->SetVisible(true);
    }
    mSpritesLoaded = true;

    // 14. The wake-up call's bar and clock, shown by the wake-up requests.
    mWakeUpBar = std::make_shared<KProgressBar>(KFactory::createSprite("hotel/request/wakeup/wakeupcallbar2"),
                                                KFactory::createSprite("hotel/request/wakeup/wakeupcallbar1"));
    mWakeUpClock = KFactory::createAnim("hotel/request/wakeup/animwakeclock");
    mWakeUpEntity = std::make_shared<KGameEntity>();
    mWakeUpEntity->setSprite(KFactory::createSprite(ZI50::str()));
    mWakeUpEntity->getSprite()->AddChild(mWakeUpClock, false);

    // 15. Noisy guests' alarm.
    mNoiseAnimPlaying = false;
    const KGuestKindRow* kindRow = guestKindRow(mType);
    if (kindRow && kindRow->noisy) {
        mNoiseAnim = KFactory::createAnim("hotel/misc/alarm.xml");
        mNoiseAnim->mDrawSpec.mMatrix.Rotate(1.0f);
    }

    // 16. The hearts effect on the first guest, off.
    mHeartsFx = KFxFactory::getInstance()->getFXSprite("hotel/fx/hearts.lua", false);
    turnFxRender(false);
    if (std::shared_ptr<TFxSprite> fx = mHeartsFx.lock())
        if (!mCustomers.empty() && mCustomers.front()->getSprite())
            mCustomers.front()->getSprite()->AddChild(fx, false);
}

void KCustomerGroup::setPref(int kind, int value)
{
    if (kind == 0 && mPrefStarsSprite) {
        std::shared_ptr<ZI50::TTexture> star = ZI50::TTexture::Get("hotel/request/specialrequest/request_star");
        const float w = star ? (float)star->GetWidth() : 0.0f;
        const ZI50::TVec2 at = getSprite()->getLocation();
        for (int i = 0; i < value; ++i) {
            auto icon = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1);
            icon->SetTexture(star);
            anchorCorner(icon);
            mPrefStarsSprite->AddChild(icon, false);
            icon->setLocation(ZI50::TVec2(at.x + i * w, at.y));
        }
    } else if (kind == 1 && mPrefFloorSprite) {
        mPrefFloorSprite->SetTexture(ZI50::TTexture::Get(
            ZI50::str::getFormatted("hotel/request/specialrequest/request_floor%d", value)));
        anchorCorner(mPrefFloorSprite);
    }
}

// --- layout ---

void KCustomerGroup::setLocation(ZI50::TVec2 p)
{
    // A guarded group's guests stand further apart.
    const float s = (float)kScaled(guestKindHas(mType, &KGuestKindRow::guard) ? 30 : 20);
    float x0 = grouplayout::firstGuestOffset();
    for (auto it = mCustomers.rbegin(); it != mCustomers.rend(); ++it) {
        (*it)->setLocationSprite(ZI50::TVec2(p.x + x0, p.y));
        x0 += s + kScaled(10);
    }
    if (getSprite())
        getSprite()->setLocation(p);
    if (!mPrefStarsSprite && !mPrefFloorSprite && mBubble && mRoom)
        setLocationBubble();
    if (mHeartsSprite) {
        if (std::shared_ptr<KStageServices> stage = mStage.lock())
            stage->addToToppestLayer(mHeartsSprite);
        setHeartsLocation();
        setLocationBubble();
    }
}

void KCustomerGroup::setLocationGrid(ZI50::TVec2 g)
{
    for (const auto& guest : mCustomers)
        guest->setLocationGrid(g);
    mLocationGrid = g;
}

ZI50::TVec2 KCustomerGroup::calucateMapPosition(ZI50::TVec2 g) const
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    std::shared_ptr<KMap> map = stage ? stage->getMap() : nullptr;
    return map ? map->calculatePosition((int)g.x, (int)g.y) : ZI50::TVec2(0, 0);
}

void KCustomerGroup::setLocationGridSprite(ZI50::TVec2 g, bool atStart)
{
    setLocationGrid(g);
    setLocation(atStart ? grouplayout::startWalkCustomer(getVenue()) : calucateMapPosition(g));
}

ZI50::TVec2 KCustomerGroup::getLeftCustomerLocationOnPixel() const
{
    ZI50::TVec2 best((float)kScaled(800), 0.0f);
    for (const auto& guest : mCustomers) {
        const ZI50::TVec2 p = guest->getLocationSprite();
        if (p.x < best.x)
            best = p;
    }
    return best;
}

ZI50::TVec2 KCustomerGroup::getRightCustomerLocationOnPixel() const
{
    ZI50::TVec2 best(0.0f, 0.0f);
    for (const auto& guest : mCustomers) {
        const ZI50::TVec2 p = guest->getLocationSprite();
        if (p.x > best.x)
            best = p;
    }
    return best;
}

void KCustomerGroup::show(bool visible)
{
    for (const auto& guest : mCustomers)
        guest->show(visible);
    if (getSprite())
        getSprite()->SetVisible(visible);
}

namespace {
// What a box hides of the guests standing at the other groups' doors.
long otherGuestsCovered(const KStageServices& stage, const KCustomerGroup* own, const ZI50::TRect& box)
{
    long covered = 0;
    for (const auto& group : stage.getCustomerGroups()) {
        if (group.get() == own || !group->standsAtDoor())
            continue;
        for (const auto& guest : group->getCustomers())
            if (guest->getSprite() && guest->getSprite()->IsVisible())
                covered += (long)ZI50::OverlapArea(box, grouplayout::guestFigure(guest->getLocationSprite()));
    }
    return covered;
}
} // namespace

void KCustomerGroup::moveNeighbourBubbles()
{
    // The groups at the other doors of the floor chose their bubbles' side
    // before these guests stood here: they choose again.
    std::shared_ptr<KStageServices> stage = mStage.lock();
    if (!stage || !mRoom)
        return;
    for (const auto& group : stage->getCustomerGroups())
        if (group.get() != this && group->standsAtDoor() && group->getRoom() &&
            group->getRoom()->getFloor() == mRoom->getFloor() && group->mBubble && group->mBubble->IsVisible())
            group->setLocationBubble();
}

void KCustomerGroup::setLocationBubble()
{
    if (!mBubble)
        return;
    ZI50::TVec2 p;
    if (mState.getState() == kStateLobby)
        p = getLeftCustomerLocationOnPixel() + grouplayout::lobbyBubbleOffset();
    else
        p = getLeftCustomerLocationOnPixel() + grouplayout::bubbleOffset();
    mBubble->setLocation(p);
    std::shared_ptr<KStageServices> stage = mStage.lock();
    if (!standsAtDoor() || !stage)
        return;
    // At the door, the side of the guests where the bubble hides less of
    // what a player reads: beside a neighbour's door it would hide that
    // door and its number; over the guests at the next door it would read
    // as their request (the lesser harm: they still show whose door it is).
    auto covers = [&] {
        // With its highlight, drawn larger when the heroine brings what it asks.
        const ZI50::TRect box = mBubble->GetScreenRect(-1);
        return 4 * stage->coveredReading(box, mRoom.get(), this) + otherGuestsCovered(*stage, this, box);
    };
    long best = covers();
    if (best == 0)
        return;
    // Else the first place, from there along the guests to their right,
    // that covers least (over its own guests, rather than over a door).
    const float right = getRightCustomerLocationOnPixel().x + grouplayout::bubbleRightGap();
    ZI50::TVec2 chosen = p;
    for (float x = p.x + (float)kScaled(6); x <= right && best > 0; x += (float)kScaled(6)) {
        mBubble->setLocation(ZI50::TVec2(x, p.y));
        const long covered = covers();
        if (covered < best) {
            best = covered;
            chosen = ZI50::TVec2(x, p.y);
        }
    }
    mBubble->setLocation(chosen);
}

bool KCustomerGroup::standsAtDoor() const
{
    if (!mRoom)
        return false;
    const int state = mState.getState();
    return state == kStateWaitingLuggage || state == kStateInRoom || state == kStateWaitingRequest ||
           state == kStateWaitingCheckOut;
}

// --- a ghost group's look ---

void KCustomerGroup::updateGhostAlpha(int dt)
{
    if (mGhostAlphaRising) {
        mGhostAlpha += dt * 0.0002f;
        if (mGhostAlpha > 0.5f)
            mGhostAlphaRising = false;
    } else {
        mGhostAlpha -= dt * 0.0002f;
        if (mGhostAlpha < 0.2f)
            mGhostAlphaRising = true;
    }
    for (const auto& guest : mCustomers) {
        if (auto ghost = std::dynamic_pointer_cast<KGhost>(guest))
            ghost->fade(mGhostAlpha + 0.25f);
        else if (guest->getSprite())
            guest->getSprite()->mDrawSpec.mAlpha = mGhostAlpha + 0.25f;
    }
    if (mLuggagePosition != -1)
        for (const auto& icon : mLuggageSprites)
            icon->mDrawSpec.mAlpha = mGhostAlpha + 0.25f;
}
