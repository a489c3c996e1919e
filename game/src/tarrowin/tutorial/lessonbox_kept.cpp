// Lesson boxes: the taps a box keeps while it is read (each shown where it
// was made, with one line beside the box) and their playing on the board,
// one pointer event a frame, once the level's own screen is on top again
// (see lessonbox.h).
// Depends on lessonbox.h, level/actionsqueue.h, stage/stage.h, the window
// manager, toskel/input and toskel/logic.
#include "cv/dbg.h"
#include "cv/modalwindow.h"
#include "cv/sprite.h"
#include "cv/task.h"
#include "cv/windowmanager.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/stage/stage.h"
#include "tarrowin/tutorial/lessonbox.h"
#include "toskel/input/gameinput.h"
#include "toskel/logic/gamelogic.h"
#include <cstdlib>
#include <deque>
#include <memory>

namespace lessonbox {

const char* const kKeptLineKey = "TUT_KEPT";
const char* const kOnBoxLineKey = "TUT_READ_OK";

namespace {

// A press and its release as they were made; a finger that moved further
// than this is a drag.
const int kDragPx = 8;
// A kept drag is played in this many moves.
const int kDragMoves = 6;

struct Gesture {
    ZI50::TPoint from, to;
    std::weak_ptr<ZI50::TSprite> mark;
    bool drag() const { return std::abs(to.x - from.x) > kDragPx || std::abs(to.y - from.y) > kDragPx; }
};

struct Step {
    eInputEventType kind;
    ZI50::TPoint at;
};

std::deque<Gesture> gKept;         // finished, waiting to be played
Gesture gPressing;                 // the kept press under way
bool gPressingLive = false;
std::deque<Step> gPlaying;         // what is left of the one being played
std::weak_ptr<KStage> gLevel;      // the level they were made on
std::weak_ptr<ZI50::TSprite> gLine;  // the line beside the box
bool gTaskLive = false;

// The level's own screen is on top (no box nor any other window over it).
bool levelScreenOnTop()
{
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    ZI50::TModalWindow* top = manager ? manager->GetTopModalWindow() : nullptr;
    return top && KGameInput::acceptsMouseUnder(top->GetName());
}

std::shared_ptr<KStage> currentStage()
{
    std::shared_ptr<KGameLogic> root = KGameLogic::getInstance();
    if (!root)
        return nullptr;
    for (const std::shared_ptr<KGameEntity>& child : root->getChildren())
        if (std::shared_ptr<KStage> stage = std::dynamic_pointer_cast<KStage>(child))
            return stage;
    return nullptr;
}

void takeOff(std::weak_ptr<ZI50::TSprite>& weak)
{
    if (std::shared_ptr<ZI50::TSprite> sprite = weak.lock())
        if (ZI50::TSprite* parent = sprite->GetParent())
            parent->RemoveChild(sprite);
    weak.reset();
}

// Runs the kept taps, one pointer event each frame, while any are kept.
class PlayTask : public ZI50::TTask
{
public:
    // The list deletes it when it is done, or with the list itself.
    ~PlayTask() override { gTaskLive = false; }
    bool Ready(ETaskContext context) override { return context == kUpdate; }
    bool DoTask() override { return playKept(); }
};

void startPlayTask()
{
    if (gTaskLive)
        return;
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    if (!manager || !manager->GetPlatformTasks())
        return;
    manager->GetPlatformTasks()->AdoptTask(new PlayTask());
    gTaskLive = true;
}

void dropAll(const char* why)
{
    ZI50::cvWriteDbg("Lesson box: %d kept taps are dropped: %s", keptCount(), why);
    for (Gesture& g : gKept)
        takeOff(g.mark);
    gKept.clear();
    gPlaying.clear();
    takeOff(gLine);
}

// Shows a finished kept tap on the level under the box, or, past the
// limit, shows it refused.
bool show(Gesture& g, KActionsQueue& queue)
{
    const ZI50::TVec2 at((float)g.to.x, (float)g.to.y);
    if (keptCount() >= kMaxKept) {
        ZI50::cvWriteDbg("Lesson box: a tap at (%d, %d) is not kept, %d are kept already", g.to.x, g.to.y,
                         kMaxKept);
        queue.showHeldTap(at, kKeptLineKey, nullptr, boxRects(true));
        return false;
    }
    g.mark = queue.showKeptTap(at);
    takeOff(gLine);
    gLine = queue.showKeptLine(at, kKeptLineKey, boxRects(true));
    if (g.drag())
        ZI50::cvWriteDbg("Lesson box: a drag from (%d, %d) to (%d, %d) is kept until the box is closed (%d kept)",
                         g.from.x, g.from.y, g.to.x, g.to.y, keptCount() + 1);
    else
        ZI50::cvWriteDbg("Lesson box: a tap at (%d, %d) is kept until the box is closed (%d kept)", g.to.x, g.to.y,
                         keptCount() + 1);
    return true;
}

void finish(Gesture g)
{
    std::shared_ptr<KStage> stage = currentStage();
    std::shared_ptr<KActionsQueue> queue = stage ? stage->getActionsQueue() : nullptr;
    if (!queue) {
        ZI50::cvWriteDbg("Lesson box: a tap at (%d, %d) is dropped: no level under the box", g.to.x, g.to.y);
        return;
    }
    if (keptCount() == 0)
        gLevel = stage;
    if (boxOnTop()) {
        if (!show(g, *queue))
            return;
    } else {
        ZI50::cvWriteDbg("Lesson box: a tap at (%d, %d) waits for the %d kept taps before it", g.to.x, g.to.y,
                         keptCount());
    }
    gKept.push_back(g);
    startPlayTask();
}

// The pointer events of the next kept tap, its mark taken off.
void startNext()
{
    Gesture g = gKept.front();
    gKept.pop_front();
    takeOff(g.mark);
    if (g.drag())
        ZI50::cvWriteDbg("Lesson box closed: a kept drag is played from (%d, %d) to (%d, %d)", g.from.x, g.from.y,
                         g.to.x, g.to.y);
    else
        ZI50::cvWriteDbg("Lesson box closed: a kept tap is played at (%d, %d)", g.to.x, g.to.y);
    gPlaying.push_back({kEventMouseMove, g.from});
    gPlaying.push_back({kEventMouseDown, g.from});
    if (g.drag())
        for (int i = 1; i <= kDragMoves; ++i)
            gPlaying.push_back({kEventMouseMove, ZI50::TPoint(g.from.x + (g.to.x - g.from.x) * i / kDragMoves,
                                                              g.from.y + (g.to.y - g.from.y) * i / kDragMoves)});
    gPlaying.push_back({kEventMouseUp, g.to});
}

} // namespace

void showOnBox(int x, int y)
{
    std::shared_ptr<KStage> stage = currentStage();
    std::shared_ptr<KActionsQueue> queue = stage ? stage->getActionsQueue() : nullptr;
    ZI50::cvWriteDbg("Lesson box: a tap at (%d, %d) on the box, away from its button", x, y);
    if (!queue)
        return;
    takeOff(gLine);
    gLine = queue->showKeptLine(ZI50::TVec2((float)x, (float)y), kOnBoxLineKey, boxRects(true));
    // It goes with the box.
    startPlayTask();
}

int keptCount()
{
    return (int)gKept.size() + (gPlaying.empty() ? 0 : 1);
}

void keep(Pointer kind, int x, int y)
{
    switch (kind) {
    case Pointer::kDown:
        gPressing = Gesture{ZI50::TPoint(x, y), ZI50::TPoint(x, y), {}};
        gPressingLive = true;
        return;
    case Pointer::kMove:
        if (gPressingLive)
            gPressing.to = ZI50::TPoint(x, y);
        return;
    case Pointer::kUp:
        if (!gPressingLive)
            return;
        gPressingLive = false;
        gPressing.to = ZI50::TPoint(x, y);
        finish(gPressing);
        return;
    }
}

bool playKept()
{
    if (keptCount() == 0 && gLine.expired())
        return false;
    if (keptCount() > 0 && (!gLevel.lock() || gLevel.lock() != currentStage())) {
        dropAll("their level is gone");
        return false;
    }
    // While a box (this one or the next) or any other window stands over
    // the level, they wait.
    if (!levelScreenOnTop())
        return true;
    takeOff(gLine);
    if (keptCount() == 0)
        return false;
    if (gPlaying.empty())
        startNext();
    const Step step = gPlaying.front();
    gPlaying.pop_front();
    if (std::shared_ptr<KGameInput> input = KGameInput::GetInstance())
        input->MouseEventUnder(step.kind, step.at.x, step.at.y);
    if (std::shared_ptr<KGameLogic> root = KGameLogic::getInstance())
        root->setSwallowedEvent(KGameEntity::kNoSwallowedEvent);
    return keptCount() > 0;
}

} // namespace lessonbox
