// Taps at the middle of what a picture draws, sent through the stage's
// touch path of an in-process level (autoplay_world.h), one logic step per
// pointer event, as a finger does. Header only.
#pragma once
#include "autoplay_world.h"
#include "toskel/input/gameevent.h"
#include "toskel/logic/gamelogic.h"
#include "cv/sprite.h"
#include <functional>
#include <memory>

namespace picturetaps {

struct Point {
    int x, y;
};

// The middle of what the sprite itself draws on the screen.
inline Point middle(const std::shared_ptr<ZI50::TSprite>& sprite)
{
    const ZI50::TRect r = sprite->GetScreenRect(0);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A finger on the level: each pointer event, then one logic step.
class Finger
{
public:
    explicit Finger(autoplay::LevelWorld& world) : mWorld(world) {}

    void tap(Point p)
    {
        send(kEventMouseMove, p);
        send(kEventMouseDown, p);
        send(kEventMouseUp, p);
    }
    void drag(Point from, Point to)
    {
        send(kEventMouseMove, from);
        send(kEventMouseDown, from);
        for (int i = 1; i <= 12; ++i)
            send(kEventMouseMove, {from.x + (to.x - from.x) * i / 12, from.y + (to.y - from.y) * i / 12});
        send(kEventMouseUp, to);
    }
    // Steps until done() holds, at most ms of game time; whether it held.
    bool until(const std::function<bool()>& done, int ms)
    {
        for (int t = 0; t < ms; t += KGameLogic::kStepTime) {
            if (done())
                return true;
            mWorld.Step();
        }
        return done();
    }

private:
    void send(int kind, Point p)
    {
        KGameMouseEvent event(p.x, p.y, (eInputEventType)kind, mWorld.elapsed());
        event.InvokeEvent();
        mWorld.Step();
    }
    autoplay::LevelWorld& mWorld;
};

} // namespace picturetaps
