// KCustomerGroup: patience in half-hearts (0 to 10) and its drain, the row of
// five hearts, the hearts effect, the mood the guests show, and the group's
// per-update step. A group drains while it waits (lobby, luggage, request,
// check-out) or is disturbed, haunted or held up by a blocked corridor; never
// while the player holds it, on the tutorial stage, while it sleeps
// undisturbed (a sleep, or a wake-up call not ringing yet) or sleepwalks.
// At most one half-heart goes per update.
// Depends on customergroup.h, customer.h, kindtable.h, level/stageservices.h, the
// effect pool.
#include "addons/fxsprite/fxfactory.h"
#include "addons/fxsprite/fxsprite.h"
#include "cv/dbg.h"
#include "cv/script.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/grouplayout.h"
#include "tarrowin/guests/kindtable.h"
#include "tarrowin/level/stageservices.h"
#include "tarrowin/rooms/room.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include <algorithm>

namespace {
const int kHeartEmpty = 0, kHeartFull = 1, kHeartHalf = 2;
const float kGhostFactor = 1.8f;
const float kBlackoutFactor = 1.2f;
const int kBlackout = 0;

bool isTutorialStage(const std::shared_ptr<KStageServices>& stage)
{
    // The tutorial stage marks itself by holding the level's arrivals for
    // its steps; until it has a class of its own its level is level 1 with
    // the tutorial flag of the stage.
    return stage && stage->isTutorialStage();
}
} // namespace

int KCustomerGroup::getPatineceToMood(int patience)
{
    if (patience > 6)
        return 1;
    if (patience > 2)
        return 0;
    return 2;
}

int KCustomerGroup::noiseAffects(customersGroup_t type)
{
    const KGuestKindRow* row = guestKindRow(type);
    return row ? row->noiseShare : 40;
}

bool KCustomerGroup::isWaitingUnBlock() const
{
    for (const auto& guest : mCustomers)
        if (guest->isWaitingUnBlock())
            return true;
    return false;
}

float KCustomerGroup::currentDrain() const
{
    float drain = mPatienceSpeed;
    if (mReceivingNoise)
        drain *= 1.0f + noiseAffects(mType) / 100.0f;
    if (mAffectedByGhost)
        drain *= kGhostFactor;
    if (mDisaster == kBlackout)
        drain *= kBlackoutFactor;
    return drain;
}

// --- the per-update step ---

void KCustomerGroup::onUpdate(int dt)
{
    const int state = mState.getState();
    if (isNoisyCustomer() && state >= kStateLobby && state <= kStateLeaving)
        makeNoise();
    if (guestKindHas(mType, &KGuestKindRow::breaksVases))
        chekCollideJars();
    const bool waiting = state == kStateLobby || state == kStateWaitingLuggage ||
                         state == kStateWaitingRequest || state == kStateWaitingCheckOut;
    const bool drains = (waiting || mAffectedByGhost || isDisturbed() || isWaitingUnBlock()) && !mIsDragging &&
                        !isTutorialStage(mStage.lock()) &&
                        !((isSleeping() || isWaitingWakeUpCall()) && !isDisturbed()) &&
                        !isSleepWalking() && mPatienceEnabled && !mGhostWalk;
    if (drains)
        updatePatience(dt);
    const int now = mState.getState();
    if (guestKindHas(mType, &KGuestKindRow::haunts) && now >= kStateLobby && now <= kStateLeaving)
        updateGhostAlpha(dt);
}

void KCustomerGroup::updatePatience(int dt)
{
    if (mState.getState() == kStateLeaving)
        return;
    const float saved = mPatienceSpeed;
    mPatienceSpeed = currentDrain();
    mPatienceTimer -= dt * mPatienceSpeed;
    if (mPatienceTimer <= 0.0f) {
        // The overshoot is dropped: at most one half-heart per update.
        mPatienceTimer = 1.0f;
        // A group held up by a blocked corridor is never lost for it.
        if (mPatience == 1 && isWaitingUnBlock())
            mPatience = 2;
        setPatience(mPatience - 1);
    }
    // Out of patience: the free lounge rescues the group with half a heart.
    if (mPatience <= 0) {
        if (checkGoLounge())
            setPatience(1);
        else
            onPatienceOut();
    }
    mPatienceSpeed = saved;
    reciveNoise(false);
}

// --- setting the patience ---

void KCustomerGroup::setPatience(int patience)
{
    const int p = std::min(patience, kMaxPatience);
    if (p == mPatience)
        return;
    const int newMood = getPatineceToMood(p);
    const int oldMood = mPatience > 0 ? getPatineceToMood(mPatience) : newMood;
    if (p < mPatience)
        mHalfHeartsToHeartLoss -= mPatience - p;
    else
        mHalfHeartsToHeartLoss = 2;
    if (mHalfHeartsToHeartLoss <= 0) {
        mHeartLost = true;
        for (const auto& guest : mCustomers)
            guest->playAnimLooseHeart();
        mHalfHeartsToHeartLoss = 2;
    }
    mPatience = p;
    if (!mHearts.empty())
        UpdateHearts();
    if (oldMood != newMood)
        for (const auto& guest : mCustomers)
            guest->changeMood();
    if (mHeartLost) {
        notifySelf(&KCustomerGroup::updateMood, kMoodRefreshMs, "");
        mHeartLost = false;
    }
}

void KCustomerGroup::happyCustomer()
{
    setPatience(mPatience + 2);
    turnFxRender(true);
}

void KCustomerGroup::updateMood()
{
    for (const auto& guest : mCustomers)
        guest->changeMood();
}

// --- the hearts ---

void KCustomerGroup::UpdateHearts()
{
    for (const auto& heart : mHearts)
        heart->SetCurrentFrame(kHeartEmpty);
    const int full = std::max(0, mPatience / 2);
    for (int i = 0; i < full && i < (int)mHearts.size(); ++i)
        mHearts[(size_t)i]->SetCurrentFrame(kHeartFull);
    if (mPatience > 0 && mPatience % 2 == 1 && full < (int)mHearts.size())
        mHearts[(size_t)full]->SetCurrentFrame(kHeartHalf);
}

void KCustomerGroup::setHeartsLocation()
{
    if (!mHeartsSprite)
        return;
    ZI50::TMat3& m = mHeartsSprite->mDrawSpec.mMatrix;
    m.m[0][0] = m.m[1][1] = 1.0f;
    m.m[0][1] = m.m[1][0] = 0.0f;
    mHeartsSprite->setLocation(getLeftCustomerLocationOnPixel() + grouplayout::heartsOffset());
    if (!standsAtDoor() || !mRoom->getPlate() || !mRoom->getStarHolder())
        return;
    // At the door the row over the guests' heads would lie on the stars of
    // the door and run into the neighbours' rows: it stands over its own
    // door instead, in the strip between the stars and the number plate,
    // shrunk to the door's width and the strip's height.
    const ZI50::TRect door = mRoom->getRoomAreaBox();
    const ZI50::TRect stars = mRoom->getStarHolder()->GetScreenRect(-1);
    const ZI50::TRect plate = mRoom->getPlate()->GetScreenRect(0);
    const ZI50::TRect row = mHeartsSprite->GetScreenRect(-1);
    const ZI50::TVec2 at = mHeartsSprite->getLocation();
    const float w = (float)(row.right - row.left), h = (float)(row.bottom - row.top);
    if (w <= 0 || h <= 0 || door.right <= door.left)
        return;
    // A rectangle of nothing drawn (a piece without its picture) is none.
    const auto near = [&door](const ZI50::TRect& r) {
        return r.bottom > r.top && r.top > door.top - kScaled(60) && r.bottom < door.bottom;
    };
    if (!near(plate))
        return;
    const bool hasStars = near(stars);
    const float top = hasStars ? (float)stars.bottom : (float)door.top;
    const float gap = std::max(0.0f, (float)plate.top - top);
    const float wide = std::min(1.0f, (float)(door.right - door.left - kScaled(4)) / w);
    float scale = std::min(wide, gap / h);
    float rowTop = top + std::max(0.0f, (gap - h * scale) / 2.0f);
    // The guests inside, their door shut (they wait for a wake-up call): the
    // row stands on the door's lower half, inside its frame, under the marks
    // of taps on the door (from its middle some 20 pixels up and down). Over
    // the plate it would hide the number, and the call's bar and clock take
    // the strip above.
    const float onDoor = std::min(1.0f, (float)(door.right - door.left - kScaled(12)) / w);
    const float underMarks = (float)((door.top + door.bottom) / 2 + kScaled(20));
    if (getSprite() && !getSprite()->IsVisible() && underMarks + h * onDoor < door.bottom) {
        scale = onDoor;
        rowTop = underMarks;
    } else if (scale < grouplayout::minDoorHeartsScale()) {
        // With no room between them (an open door's plate swings up) the
        // row, as small as it gets, stands right under the stars, over the
        // top of the plate: lower, on the guests, it would meet a dog's or
        // a neighbour's bubble.
        scale = std::min(wide, grouplayout::minDoorHeartsScale());
        rowTop = top;
    }
    m.m[0][0] = m.m[1][1] = scale;
    // The row's box from its sprite's point, scaled with it.
    const float dx = ((float)row.left - at.x) * scale, dy = ((float)row.top - at.y) * scale;
    const float left = ((float)door.left + (float)door.right) / 2.0f - w * scale / 2.0f - dx;
    mHeartsSprite->setLocation(ZI50::TVec2(left, rowTop - dy));
}

void KCustomerGroup::showHearts(bool visible)
{
    if (mHeartsSprite)
        mHeartsSprite->SetVisible(visible);
    setHeartsLocation();
}

void KCustomerGroup::turnFxRender(bool on)
{
    std::shared_ptr<KGameEntity> first = getChildren().empty() ? nullptr : getChildren().front();
    std::shared_ptr<KGameSprite> holder = first ? first->getSprite() : nullptr;
    if (!on) {
        if (std::shared_ptr<TFxSprite> fx = mHeartsFx.lock())
            if (fx->GetParticleSystem().GetScript())
                fx->GetParticleSystem().GetScript()->DoLuaString("gActiveTime = 0.0;");
        return;
    }
    if (std::shared_ptr<TFxSprite> old = mHeartsFx.lock())
        if (holder)
            holder->RemoveChild(old);
    mHeartsFx = KFxFactory::getInstance()->getFXSprite("hotel/fx/hearts.lua", false);
    std::shared_ptr<TFxSprite> fx = mHeartsFx.lock();
    if (!fx)
        return;
    if (holder)
        holder->AddChild(fx, false);
    if (fx->GetParticleSystem().GetScript())
        fx->GetParticleSystem().GetScript()->DoLuaString("gActiveTime = 0.5;");
}
