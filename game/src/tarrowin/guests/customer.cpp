// KCustomer: construction, the guest's looks (tinted main animation with its
// untinted base layer, lounge and newspaper animations), the strips it plays,
// drawing with the base layer kept on the main animation's frame, and taps
// and hovers passed to its group. KCustomerDog's feeding.
// Depends on customer.h, customergroup.h, kindtable.h, level/stageservices.h, board/map.h,
// toskel media, cursor and logic.
#include "tarrowin/guests/customer.h"
#include "cv/dbg.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/grouplayout.h"
#include "tarrowin/guests/kindtable.h"
#include "tarrowin/level/stageservices.h"
#include "tarrowin/rooms/room.h"
#include "toskel/cursor/gamecursor.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/screenscale.h"

const int KCustomer::OFFSET_WAITING_ELEVATOR = kScaled(2);

namespace {
const char* const kCustomerFolder = "hotel/characters/customer/";
const int kCursorHand = 1;
const int kCursorLobbyGroup = 2;
const int kCursorDragging = 3;
} // namespace

KCustomer::KCustomer(const ZI50::TVec2& locationGrid, const std::shared_ptr<KStageServices>& stage)
    : KCharacter(locationGrid, stage), mSleepWalking(false), mNormalSpeed(0.0f), mMouseOver(false),
      mNewsPaperFlipped(false), mBlocking(false)
{
    mSpeed = 0.3f * kGameScreenScale;
    const int venue = stage ? stage->getVenue() : 1;
    if (venue == 3) {
        for (ZI50::TVec2& foot : mFootOffsets)
            foot = ZI50::TVec2(0.0f, (float)kScaled(104));
        mSpriteOffsets[kDirLeftDown] = ZI50::TVec2(0.0f, (float)kScaled(8));
        mSpriteOffsets[kDirRightUp] = ZI50::TVec2(0.0f, (float)kScaled(5));
    } else if (venue == 5) {
        for (ZI50::TVec2& foot : mFootOffsets)
            foot = ZI50::TVec2(0.0f, (float)kScaled(95));
    }
}

KCustomer::~KCustomer()
{
    if (mBodySprite)
        mBodySprite->Stop();
    if (mBaseAnim)
        mBaseAnim->Stop();
}

std::shared_ptr<KCustomerGroup> KCustomer::getGroup() const
{
    return std::dynamic_pointer_cast<KCustomerGroup>(getEntityParent());
}

ZI50::TColor KCustomer::tintOf(color_t colour)
{
    if (colour >= 5 && colour < kCarColorCount)
        return ECarColorCodes[colour];
    return KStageServices::getColor(colour);
}

const char* KCustomer::touchAreaTable(customersGroup_t type)
{
    const KGuestKindRow* row = guestKindRow(type);
    return row ? row->lookWord : "";
}

// --- looks ---

void KCustomer::init2()
{
    setSprite(std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1));
    mBodyContainer = KFactory::createSprite(ZI50::str());
    getSprite()->AddChild(mBodyContainer, false);
    mNewsPaperFlipped = false;
    mWaitingUnBlock = false;
    mNormalSpeed = mSpeed;
}

void KCustomer::init(const ZI50::str& word, color_t colour)
{
    init2();
    mWord = word;
    const ZI50::str folder = ZI50::str(kCustomerFolder) + word + "/";
    const ZI50::TColor tint = tintOf(colour);
    ZI50::str baseName = folder + word + "_base.xml";
    mBaseAnim = KFactory::createAnim(baseName);
    mBodySprite = KFactory::createMultiAnim(baseName.replace("_base.xml", ".xml"));
    mBodyContainer->AddChild(mBodySprite, false);
    mBodySprite->mDrawSpec.mColor = tint;
    mBodySprite->AddChild(mBaseAnim, false);

    mLoungeAnim = KFactory::createAnim(folder + "lounge.xml");
    mLoungeAnim->mDrawSpec.mColor = tint;
    mLoungeBaseAnim = KFactory::createAnim(folder + "lounge_base.xml");
    mLoungeBaseAnim->AddChild(mLoungeAnim, false);
    mNewsPaperAnim = KFactory::createAnim(ZI50::str(kCustomerFolder) + "newspaper.xml");

    KCharacter::init();
    std::shared_ptr<KCustomerGroup> group = getGroup();
    const char* table = group ? touchAreaTable(group->getType()) : "";
    if (*table)
        initTouchArea(table);
}

void KCustomer::show(bool visible)
{
    if (mBodySprite)
        mBodySprite->SetVisible(visible);
    if (mBaseAnim)
        mBaseAnim->SetVisible(visible);
}

const ZI50::str& KCustomer::getCurrentStrip() const
{
    static const ZI50::str none;
    return mBodySprite ? mBodySprite->getCurrentStrip() : none;
}

void KCustomer::playStrip(const char* name)
{
    if (mBodySprite)
        mBodySprite->Play(name);
}

ZI50::str KCustomer::getAnimName() const
{
    std::shared_ptr<KCustomerGroup> group = getGroup();
    switch (group ? group->getMood() : 0) {
    case 1: return "Happy";
    case 2: return "Mad";
    default: return "Iddle";
    }
}

void KCustomer::playAnimIdle()
{
    std::shared_ptr<KCustomerGroup> group = getGroup();
    if (!group || group->getGroupState().getState() == KCustomerGroup::kStateDrinking || mBlocking)
        return;
    if (mBodySprite)
        mBodySprite->Play(ZI50::str("Stand") + getAnimName());
}

void KCustomer::playAnimWalkUp()
{
    playStrip(mSleepWalking ? "WalkUpSleep" : "WalkUp");
    flipAnim(getDirection() != kDirRightUp);
}

void KCustomer::playAnimWalkDown()
{
    playStrip(mSleepWalking ? "WalkDownSleep" : "WalkDown");
}

void KCustomer::playAnimWalkRight(bool)
{
    playStrip(mSleepWalking ? "WalkSideSleep" : "WalkSide");
}

void KCustomer::playAnimRollOver()
{
    playStrip("RollOver");
}

void KCustomer::playAnimLooseHeart()
{
    std::shared_ptr<KCustomerGroup> group = getGroup();
    if ((group && group->getGroupState().getState() == KCustomerGroup::kStateDrinking) || mBlocking)
        return;
    playStrip("LooseHeart");
}

void KCustomer::playAnimLooseCustomer()
{
    playStrip("LooseCustomer");
}

void KCustomer::playAnimCelebration()
{
    if (mBodySprite)
        mBodySprite->Stop();
    playStrip("Celebration");
    if (mBaseAnim)
        mBaseAnim->Stop();
}

void KCustomer::playAnimBlock(bool mirrored)
{
    flipAnim(mirrored);
    playStrip("block");
    mBlocking = true;
}

void KCustomer::playAnimUnblock()
{
    flipAnim(false);
    playStrip("unblock");
    mBlocking = false;
}

void KCustomer::changeMood()
{
    if (getDirection() == kDirIdle)
        playAnimIdle();
}

// --- the lounge ---

void KCustomer::flipNewsPaperAnim(bool flip)
{
    const uint32_t bit = ZI50::TDrawSpec::kFlipHorizontal;
    if (flip && !mNewsPaperFlipped) {
        for (auto* s : {mLoungeAnim.get(), mNewsPaperAnim.get()})
            if (s)
                s->mDrawSpec.mFlags |= bit;
    } else if (!flip && mNewsPaperFlipped) {
        for (auto* s : {mLoungeAnim.get(), mNewsPaperAnim.get()})
            if (s)
                s->mDrawSpec.mFlags ^= bit;
    }
    mNewsPaperFlipped = flip;
}

void KCustomer::setBubbleSprite(const std::shared_ptr<KGameSprite>& bubble)
{
    std::shared_ptr<KGameSprite> root = getSprite();
    if (root && mBubbleSprite)
        root->RemoveChild(mBubbleSprite);
    mBubbleSprite = bubble;
    if (root && bubble)
        root->AddChild(bubble, false);
}

void KCustomer::removeBubbleSprite()
{
    if (std::shared_ptr<KGameSprite> root = getSprite())
        if (mBubbleSprite)
            root->RemoveChild(mBubbleSprite);
}

// --- drawing ---

void KCustomer::draw()
{
    // Drawing advances an animation; the base layer and the lounge animation
    // copy the frame, so the main animation is advanced first, off screen.
    if (mBodySprite && mBodySprite->IsPlaying(-1)) {
        const ZI50::TDrawSpec offScreen(ZI50::TVec2(-1000.0f, 0.0f), 1.0f, 1.0f, 0);
        mBodySprite->Draw(offScreen, 0);
    }
    if (mBaseAnim && mBodySprite)
        mBaseAnim->SetCurrentFrame(mBodySprite->GetCurrentFrame());
    if (mLoungeAnim && mLoungeBaseAnim)
        mLoungeAnim->SetCurrentFrame(mLoungeBaseAnim->GetCurrentFrame());
    if (!passingBehind()) {
        KGameEntity::draw();
        return;
    }
    // Out of sight behind a shaft or in the doorway; what its group shows
    // over it stays.
    if (mBubbleSprite && mBubbleSprite->IsVisible())
        mBubbleSprite->Draw(ZI50::TDrawSpec(), -1);
}

bool KCustomer::passingBehind() const
{
    // On its way to or from a spa, pool or gym a guest crosses the floor's
    // lift shafts and goes in through the area's doorway: there it walks
    // behind them, out of sight, rather than over the shaft's hole or the
    // doorway's picture (its walk keeps its time).
    const auto group = std::dynamic_pointer_cast<KCustomerGroup>(getEntityParent());
    if (!group)
        return false;
    const int state = group->getGroupState().getState();
    if (state != KCustomerGroup::kStateToArea && state != KCustomerGroup::kStateFromArea)
        return false;
    const std::shared_ptr<KMap> map = getMap();
    if (!map)
        return false;
    // Its whole picture: an edge of it over the hole shows too.
    const ZI50::TRect drawn = mBodySprite ? mBodySprite->GetScreenRect(0) : ZI50::TRect();
    const ZI50::TRect body = drawn.IsEmpty() ? grouplayout::guestFigure(getLocationSprite()) : drawn;
    const auto over = [&body](const ZI50::TRect& r) {
        return !r.IsEmpty() && body.left < r.right && r.left < body.right && body.top < r.bottom && r.top < body.bottom;
    };
    for (const std::shared_ptr<KElevator>& lift : map->getElevators())
        if (lift && over(lift->getShaftOpening(false)))
            return true;
    for (const auto& area : map->getRecreationAreas())
        if (area && area->doorway && area->doorway->IsShownOnScreen() && over(area->doorway->GetScreenRect(0)))
            return true;
    return false;
}

// --- taps and hovers ---

void KCustomer::hoverHighlight()
{
    // The stage keeps the hovered guest: the last one goes back to idle.
    if (std::shared_ptr<KStageServices> stage = getStage())
        stage->mouseOverCustomer(selfAs<KCustomer>(), true);
}

bool KCustomer::acceptsPointer(int x, int y) const
{
    std::shared_ptr<KCustomerGroup> group = getGroup();
    if (!group || !group->isClickOnCustomerEnabled())
        return false;
    if (guestKindHas(group->getType(), &KGuestKindRow::dog) && group->getDog() && group->getDog()->isBarking())
        return false;
    const int state = group->getGroupState().getState();
    const bool waiting = state == KCustomerGroup::kStateLobby || state == KCustomerGroup::kStateWaitingRequest ||
                         state == KCustomerGroup::kStateWaitingLuggage ||
                         state == KCustomerGroup::kStateWaitingCheckOut;
    if (!waiting && !group->isSleepWalking())
        return false;
    if (!hitTestTouchArea(x, y))
        return false;
    // Over the heads of the lobby queue, where the hearts rows are drawn
    // across what stands behind it (the mop's bucket in one hotel), a press
    // off the guest's own figure goes on to the post there: a player aims
    // at the post, and a group taken up there and let go where it was does
    // nothing at all.
    if (state == KCustomerGroup::kStateLobby && !grouplayout::guestFigure(getLocationSprite()).Contains(ZI50::TPoint(x, y)))
        if (std::shared_ptr<KStageServices> stage = getStage())
            if (stage->isOnPost(x, y))
                return false;
    // A guest standing in front of another room's door, where something
    // waits for the heroine, leaves a tap on that door to the door: the
    // player aimed at what it asks. A sleepwalker is always his own.
    return group->isSleepWalking() || !anotherRoomCallsAt(*group, x, y);
}

bool KCustomer::anotherRoomCallsAt(const KCustomerGroup& own, int x, int y) const
{
    std::shared_ptr<KStageServices> stage = getStage();
    std::shared_ptr<KMap> map = stage ? stage->getMap() : nullptr;
    if (!map)
        return false;
    for (const std::shared_ptr<KRoom>& room : map->getRooms()) {
        if (room == own.getRoom() || !room->hitTestRoomArea(x, y))
            continue;
        // To clean, its floor wet, or its guests (inside or out at its door)
        // showing what they ask.
        const int state = room->getRoomState();
        if (state == KRoom::kStateToClean || state == KRoom::kStateToCleanOccupied || room->needCleanWaterJacuzzi())
            return true;
        for (const std::shared_ptr<KCustomerGroup>& group : stage->getCustomerGroups()) {
            if (group->getRoom() != room)
                continue;
            const std::shared_ptr<KGameSprite> bubble = group->getBubble();
            if ((bubble && bubble->IsShownOnScreen()) || group->isWakeUpRinging())
                return true;
        }
    }
    return false;
}

bool KCustomer::onMouseDown(int x, int y)
{
    if (!acceptsPointer(x, y))
        return false;
    return getGroup()->clickOnCustomer(x, y);
}

bool KCustomer::onMouseMove(int x, int y)
{
    if (!acceptsPointer(x, y))
        return false;
    if (KGameCursor::IsCursor(kCursorDragging))
        return false;
    std::shared_ptr<KCustomerGroup> group = getGroup();
    if (group->getGroupState().getState() == KCustomerGroup::kStateLobby) {
        KGameCursor::ChangeCursor(kCursorLobbyGroup);
        group->onMouseMove(x, y);
        hoverHighlight();
        mMouseOver = true;
    } else {
        KGameCursor::ChangeCursor(kCursorHand);
        mMouseOver = false;
    }
    return true;
}
