// KCustomerGroup: a group whose patience runs out is lost. Its guests show
// it, the loss goes to the game-state bus, and a second later the group is
// closed: its room freed (or, lost from the lobby, its place there), the
// loss scored and counted, and the group taken out of the level. The
// lounge that may take a tired group in instead comes with the lounge's
// code.
// Depends on customergroup.h, kindtable.h, customer.h, customersqueue.h, rooms/room.h,
// level/stageservices.h, level/stats.h, the game-state bus and the effect pool.
#include "addons/fxsprite/fxfactory.h"
#include "cv/dbg.h"
#include "cv/gamestate.h"
#include "tarrowin/characters/character.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/customersqueue.h"
#include "tarrowin/guests/kindtable.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/level/heroine.h"
#include "tarrowin/level/stageservices.h"
#include "tarrowin/level/stats.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"

namespace {
const int kLostCloseMs = 1000;

bool lostAskedForMop(const std::shared_ptr<request>& shown)
{
    if (!shown)
        return false;
    for (const auto& item : shown->items) {
        const KRequestKindRow* row = item ? requestKindRow(item->kind) : nullptr;
        if (row && row->handedAs == kHandedMopping)
            return true;
    }
    return false;
}
} // namespace

void KCustomerGroup::onPatienceOut()
{
    ZI50::cvWriteDbg("Guest group of room %d is out of patience and leaves the hotel",
                     mRoom ? mRoom->getNumber() : 0);
    for (const auto& guest : mCustomers)
        guest->playAnimLooseCustomer();
    if (ZI50::TGameState* bus = ZI50::TGameState::GetInstance())
        bus->SetState(mState.getState() == kStateLobby ? "++NumLostQueue" : "++NumLostHotel", 0);
    mState.setState(kStateLeaving);
    notifySelf(&KCustomerGroup::customersLost, kLostCloseMs, "");
}

void KCustomerGroup::customersLost()
{
    mState.setState(kStateLeaving);
    std::shared_ptr<KStageServices> stage = mStage.lock();
    const ZI50::TColor white(1, 1, 1, 1);
    // The score drops a penalty that would take it to 0 or below; the
    // statistics keep only what the score really lost, so that the level's
    // count-up adds up without inventing hotel-service points.
    const int scoreBefore = stage ? stage->getScore() : 0;
    if (mRoom) {
        // The water they spilled asking for the mop goes with them: the room
        // takes guests again, and the mop the heroine fetched for them, wanted
        // nowhere else, goes back on its own.
        if (lostAskedForMop(mActualRequest)) {
            mRoom->cleanLoadedJacuzzi();
            if (const std::shared_ptr<KHeroine> heroine = stage ? stage->getHeroine() : nullptr)
                heroine->mopRequestLost();
        }
        mRoom->showMult(true);
        mRoom->closeDoor(false);
        mRoom->setFree();
        mRoom->setCurrentCustomer(nullptr);
        mRoom->setStateCustomer((KRoom::state_customer_t)0);
        if (stage) {
            const ZI50::TVec2 at = mRoom->getSprite() ? mRoom->getSprite()->getLocation() : mRoom->getLocation();
            stage->scoreAction(CUSTOMERS_LOST, at, 0, 0, mType, white, nullptr);
        }
    } else if (stage && getSprite()) {
        stage->scoreAction(CUSTOMERS_LOST, getSprite()->getLocation() + ZI50::TVec2(0.0f, (float)-kScaled(200)), 0,
                           0, mType, white, nullptr);
    }
    // Every piece at the counter goes, and its place with it.
    while (mLuggagePosition != -1)
        showLuggageIcon(false);
    KStats::GetInstance()->addCutomersLost(0);
    if (stage)
        KStats::GetInstance()->addCutomersLostScore(stage->getScore() - scoreBefore, 0);
    customerDone();
}

void KCustomerGroup::sendHauntingGhostHome()
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    std::shared_ptr<KCustomerGroup> self = mSelf.lock();
    if (!stage || !self || !(mAffectedByGhost || mSelectedByGhost))
        return;
    for (const auto& ghost : stage->getActiveCustomers()) {
        if (!guestKindHas(ghost->getType(), &KGuestKindRow::haunts) || ghost->getGhostDisturbingGuest() != self)
            continue;
        ghost->goToRoom(ghost->getRoom());
        ghost->getGroupState().setState(kStateWalkingToRoom);
        ghost->dirtyGhost();
    }
    mAffectedByGhost = false;
    mSelectedByGhost = false;
}

void KCustomerGroup::customerDone()
{
    // A ghost haunting the group, or flying to it, goes back to its own
    // room: lost or checked out, the group is no one's to haunt.
    sendHauntingGhostHome();
    show(false);
    // Dishes never delivered stop counting at the buffet.
    releaseDishRequests();
    mActualRequest.reset();
    // Its bubble goes with every icon in it, a haunting ghost's too: none
    // comes back should the bubble be shown again.
    removeRequestGhost();
    removeRequestItem(nullptr);
    // A dog still asking for food stops barking and calms its floor; a
    // guard leaves the corridor.
    if (mDog)
        mDog->release();
    if (guestKindHas(mType, &KGuestKindRow::guard))
        notBlockCorridor();
    std::shared_ptr<KStageServices> stage = mStage.lock();
    if (mRoom) {
        mRoom->setDoorSignSprite(false);
        mRoom->setCurrentCustomer(nullptr);
        mRoom->setVacated(true);
    }
    for (const auto& sprite : {mBubble, mHeartsSprite}) {
        if (!sprite)
            continue;
        if (stage)
            stage->removeFromToppestLayer(sprite);
        sprite->SetVisible(false);
    }
    // The stage takes it out of its lists, the lobby and the scene, and
    // checks a second later whether the level is over.
    std::shared_ptr<KCustomerGroup> self = mSelf.lock();
    if (stage && self)
        stage->removeCustomerGroup(self);
    KFxFactory::getInstance()->resetFxUse(mHeartsFx);
    std::shared_ptr<KGameLogic> root = KGameLogic::getInstance();
    for (const auto& guest : mCustomers)
        root->removeMessages(guest, KCharacter::MESSAGE_LABEL_WALKTOCOLUMN);
    endWakeUpCall();
    if (stage)
        stage->updateHighlightPostItems();
}
