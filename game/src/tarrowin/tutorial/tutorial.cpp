// KTutorial: life, the chain of events and the input filter. One event is
// current at a time (the state of mEventState; the idle id means none); the
// chain moves through nextEvent, and an event that ended once is done and
// never started again from outside. A box that came without the player
// asking lets the board's taps through while it opens; a tap the lesson
// holds afterwards shows so where it was made.
// Depends on tutorial.h, level/actionsqueue.h, toskel/factory.h,
// toskel/logic/gamelogic.h, toskel/media/gamesprite.h.
#include "tarrowin/tutorial/tutorial.h"
#include "cv/dbg.h"
#include "tarrowin/level/actionsqueue.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <cmath>
#include <optional>

KTutorial::KTutorial() : mHideTextBoxes(false) {}

KTutorial::~KTutorial() = default;

// --- life ---

void KTutorial::init()
{
    createEvents();
    KStage::init();
    createMessageContainer();
    loadFileEvents();
    initEvents();
    mHideTextBoxes = false;
}

void KTutorial::createEvents()
{
    mEvents.clear();
    const int count = getCountEvents();
    for (int i = 0; i < count; ++i)
        mEvents.push_back(std::make_shared<sEventData>());
}

void KTutorial::createMessageContainer()
{
    mMessageContainer = KFactory::createSprite(ZI50::str());
    addMessageSpriteContainer(mMessageContainer);
    auto holder = std::make_shared<KGameEntity>();
    holder->setSprite(mMessageContainer);
    addEntity(holder);
}

void KTutorial::addMessageSpriteContainer(std::shared_ptr<KGameSprite> sprite)
{
    if (!getSprite())
        setSprite(sprite);
    else
        getSprite()->AddChild(sprite);
}

void KTutorial::removeCustomerGroup(std::shared_ptr<KCustomerGroup> group)
{
    KStage::removeCustomerGroup(group);
}

// --- defaults ---

std::shared_ptr<KGameSprite> KTutorial::getDefaultBoxSp()
{
    return KFactory::createSprite("hotel/tutorial/tutorial");
}

ZI50::TVec2 KTutorial::getDefaultTextRectSize()
{
    return ZI50::TVec2((float)kScaled(300), (float)kScaled(200));
}

ZI50::TVec2 KTutorial::getDefaultTextOffset()
{
    return ZI50::TVec2(0, 0);
}

int KTutorial::getDefaultAling()
{
    return 5;  // centred both ways
}

int KTutorial::getDefaultFontSize()
{
    return kScaled(22);
}

ZI50::str KTutorial::getDefaultFontName()
{
    return "fonts/barmeno.mvec";
}

ZI50::TColor KTutorial::getDefaultFontColor()
{
    return ZI50::TColor(0, 0, 0, 1);
}

// --- event set-up ---

std::shared_ptr<sEventData> KTutorial::getEvent(int id) const
{
    return id >= 0 && id < (int)mEvents.size() ? mEvents[id] : nullptr;
}

std::shared_ptr<sEventData> KTutorial::setEventText(int id, const ZI50::str& text, ZI50::TVec2 position,
                                                    std::shared_ptr<KGameSprite> box, ZI50::TVec2 rectSize,
                                                    ZI50::TVec2 textOffset, int align, int fontSize,
                                                    const ZI50::str& fontName, ZI50::TColor colour)
{
    std::shared_ptr<sEventData> event = getEvent(id);
    if (!event)
        return nullptr;
    event->textBox =
        createSpriteTextBox(text, position, box, rectSize, textOffset, align, fontSize, fontName, colour);
    event->boxPosition = position + textOffset;
    event->text = text;
    return event;
}

std::shared_ptr<sEventData> KTutorial::setEnventArrows(int id, const std::list<std::shared_ptr<sArrow>>& arrows)
{
    std::shared_ptr<sEventData> event = getEvent(id);
    if (event)
        event->arrows = arrows;
    return event;
}

void KTutorial::setEventPauseEntitys(int id, const std::list<std::weak_ptr<KGameEntity>>& entities)
{
    if (std::shared_ptr<sEventData> event = getEvent(id))
        event->pauseEntities = entities;
}

void KTutorial::setEventInputEntitys(int id, const std::list<std::weak_ptr<KGameEntity>>& entities)
{
    if (std::shared_ptr<sEventData> event = getEvent(id))
        event->inputEntities = entities;
}

void KTutorial::setEventEndCondition(int id, std::function<bool()> condition)
{
    if (std::shared_ptr<sEventData> event = getEvent(id))
        event->endCondition = std::move(condition);
}

void KTutorial::setEventEndConditionAnyClick(int id)
{
    if (std::shared_ptr<sEventData> event = getEvent(id))
        event->endOnAnyClick = true;
}

void KTutorial::setStateEntitys(const std::list<std::weak_ptr<KGameEntity>>& entities, int state)
{
    for (const std::weak_ptr<KGameEntity>& weak : entities)
        if (std::shared_ptr<KGameEntity> entity = weak.lock())
            entity->getStateMachine()->setState(state);
}

// --- the chain ---

bool KTutorial::hasCurrentEvent()
{
    return getCurrentEventId() != getEventIdlePos();
}

void KTutorial::startTutorialEvent(int id, ZI50::TVec2 position)
{
    std::shared_ptr<sEventData> event = getEvent(id);
    if (hasCurrentEvent() || !event || event->done)
        return;
    logEventStart(id);
    mEventState.setState(id);
    initEvent(id, position);
    markBoxUnasked();
}

void KTutorial::doneTutorialEvent(int id)
{
    std::shared_ptr<sEventData> event = getEvent(id);
    if (event && id == getCurrentEventId() && !event->done) {
        nextEvent();
        // Game code reported the step: the player did not ask for the box.
        markBoxUnasked();
    }
}

void KTutorial::nextEvent()
{
    mUnaskedBoxAt = -1;
    hideNextBt();
    if (std::shared_ptr<sEventData> event = getEvent(getCurrentEventId())) {
        event->done = true;
        setStateEntitys(event->pauseEntities, 0);
    }
    const int next = mEventState.getTransition(getCurrentEventId(), 0);
    if (next >= 0)
        logEventStart(next);
    mEventState.doTransition(0);
    initEvent(getCurrentEventId(), ZI50::TVec2(-1, -1));
}

void KTutorial::logEventStart(int id)
{
    // Logged before the entry action runs: an event whose action ends the
    // tutorial at once is still seen in the run's log.
    if (id != getEventIdlePos())
        ZI50::cvWriteDbg("Tutorial: event %d", id);
}

void KTutorial::doneTutorial()
{
    if (hasCurrentEvent())
        if (std::shared_ptr<sEventData> event = getEvent(getCurrentEventId()))
            setStateEntitys(event->pauseEntities, 0);
    mEventState.setState(getEventIdlePos());
    hideNextBt();
    showEvent(getEventIdlePos(), ZI50::TVec2(-1, -1), ZI50::TVec2(-1, -1));
}

void KTutorial::checkNextEvent()
{
    if (!hasCurrentEvent())
        return;
    std::shared_ptr<sEventData> event = getEvent(getCurrentEventId());
    if (event && event->endCondition && event->endCondition()) {
        nextEvent();
        markBoxUnasked();
    }
}

void KTutorial::onUpdate(int dt)
{
    checkNextEvent();
    // Finished pooled effects are still freed: a lesson-long level would
    // otherwise keep every effect it ever played.
    KStage::onUpdate(dt);
}

// --- the input filter ---

namespace {
int rootTime()
{
    std::shared_ptr<KGameLogic> root = KGameLogic::getInstance();
    return root ? root->getElapsedTime() : 0;
}

typedef bool (KGameEntity::*Dispatch)(int, int);

// The stage's children, last added first, as the entity tree offers a
// pointer event; a box that pauses the stage leaves them running.
bool offerToBoard(const KGameEntity& stage, Dispatch dispatch, int x, int y)
{
    const std::list<std::shared_ptr<KGameEntity>> children = stage.getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (*it && ((**it).*dispatch)(x, y))
            return true;
    return false;
}
} // namespace

void KTutorial::markBoxUnasked()
{
    std::shared_ptr<sEventData> event = getEvent(getCurrentEventId());
    const bool shown = event && event->textBox && event->textBox->GetParent() == mMessageContainer.get();
    mUnaskedBoxAt = shown ? rootTime() : -1;
}

bool KTutorial::boxOpening() const
{
    return mUnaskedBoxAt >= 0 && rootTime() - mUnaskedBoxAt < kBoxOpeningMs;
}

std::vector<ZI50::TRect> KTutorial::boxRects()
{
    std::vector<ZI50::TRect> rects;
    std::shared_ptr<sEventData> event = getEvent(getCurrentEventId());
    if (event && event->textBox && event->textBox->GetParent() == mMessageContainer.get())
        rects.push_back(event->textBox->GetScreenRect(1));  // the box with its text
    if (std::optional<ZI50::TRect> next = nextButtonRect())
        rects.push_back(*next);
    return rects;
}

bool KTutorial::heldPress(int x, int y)
{
    const bool taken = onMouseDownNoHit(x, y);
    std::shared_ptr<sEventData> event = getEvent(getCurrentEventId());
    if (!taken && event && event->textBox && mActionsQueue) {
        // A box with Next waits for it; a task note for its task.
        const char* line = event->pauseEntities.empty() ? "TUT_HELD_TASK" : "TUT_HELD";
        ZI50::cvWriteDbg("Tutorial: a tap at (%d, %d) is held by event %d (%s)", x, y, getCurrentEventId(), line);
        mActionsQueue->showHeldTap(ZI50::TVec2((float)x, (float)y), line, mMessageContainer, boxRects());
    }
    return taken;
}

bool KTutorial::mouseDown(int x, int y)
{
    mPress = Press::kNone;
    if (!hasCurrentEvent()) {
        const bool taken = KGameEntity::mouseDown(x, y);
        mPress = taken ? Press::kTaken : Press::kNone;
        mPressEvent = getEventIdlePos();
        return taken;
    }
    std::shared_ptr<sEventData> event = getEvent(getCurrentEventId());
    if (!event)
        return onMouseDownNoHit(x, y);
    mPressEvent = getCurrentEventId();
    if (boxOpening()) {
        ZI50::cvWriteDbg("Tutorial: a tap made as the box opens goes to the level");
        mPress = Press::kBoard;
        return offerToBoard(*this, &KGameEntity::mouseDown, x, y);
    }
    if (event->endOnAnyClick) {
        nextEvent();
        return true;
    }
    // A copy: a handler may change the event's lists.
    const std::list<std::weak_ptr<KGameEntity>> inputs = event->inputEntities;
    for (const std::weak_ptr<KGameEntity>& weak : inputs)
        if (std::shared_ptr<KGameEntity> entity = weak.lock())
            if (entity->mouseDown(x, y)) {
                mPress = Press::kTaken;
                return true;
            }
    return heldPress(x, y);
}

bool KTutorial::pressOutlivedItsEvent() const
{
    // A press taken under one event (or none) whose event has changed since:
    // a box came while the finger was down.
    return mPress == Press::kBoard || (mPress == Press::kTaken && mPressEvent != getCurrentEventId());
}

bool KTutorial::mouseMove(int x, int y)
{
    // The moves of a press taken before a box came go where the press went.
    if (pressOutlivedItsEvent())
        return offerToBoard(*this, &KGameEntity::mouseMove, x, y);
    if (!hasCurrentEvent())
        return KGameEntity::mouseMove(x, y);
    std::shared_ptr<sEventData> event = getEvent(getCurrentEventId());
    if (event) {
        const std::list<std::weak_ptr<KGameEntity>> inputs = event->inputEntities;
        for (const std::weak_ptr<KGameEntity>& weak : inputs)
            if (std::shared_ptr<KGameEntity> entity = weak.lock())
                if (entity->mouseMove(x, y))
                    return true;
    }
    return onMouseMoveNoHit(x, y);
}

bool KTutorial::mouseUp(int x, int y)
{
    // Releases are not filtered: a drag begun on the board ends there, also
    // under a box that pauses the stage (whose own dispatch then stands).
    const bool boardPress = mPress == Press::kBoard || (mPress == Press::kTaken && !isRunning());
    mPress = Press::kNone;
    if (boardPress)
        return offerToBoard(*this, &KGameEntity::mouseUp, x, y);
    return KGameEntity::mouseUp(x, y);
}
