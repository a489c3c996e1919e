// spriteeffects: the alpha pulse and the straight-line move as
// self-posting messages of the selected logic root.
// Depends on spriteeffects.h, toskel/logic/gamelogic.h, toskel/media/gamesprite.h.
#include "tarrowin/effects/spriteeffects.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include <algorithm>

namespace spriteeffects {

namespace {
const char* const kFadeTag = "fadeInOut";
const char* const kMoveTag = "move";
} // namespace

bool incementAlpha(std::shared_ptr<KGameSprite> sprite, float step, float max, float min)
{
    float a = sprite->mDrawSpec.mAlpha + step;
    if (a > max)
        a = max;
    if (a < min)
        a = min;
    sprite->mDrawSpec.mAlpha = a;
    return a != min && a != max;
}

void startFadeInOut(std::shared_ptr<KGameEntity> entity, std::shared_ptr<KGameSprite> sprite, int interval,
                    float step, float max, float min, int cycles)
{
    std::weak_ptr<KGameEntity> owner = entity;
    KGameLogic::getInstance()->notify(
        [owner, sprite, interval, step, max, min, cycles] {
            if (std::shared_ptr<KGameEntity> live = owner.lock())
                fadeInOut(live, sprite, interval, step, max, min, cycles);
        },
        interval, owner, -1, kFadeTag);
}

void fadeInOut(std::shared_ptr<KGameEntity> entity, std::shared_ptr<KGameSprite> sprite, int interval, float step,
               float max, float min, int cycles)
{
    if (incementAlpha(sprite, step, max, min))
        return;
    // A bound: this message and every other pulse of the entity end, and
    // the pulse goes on (when cycles allow) as a new message the other way.
    stopFadeInOut(entity);
    if (cycles >= 0) {
        --cycles;
        if (cycles == 0)
            return;
    }
    startFadeInOut(entity, sprite, interval, -step, max, min, cycles);
}

void stopFadeInOut(std::shared_ptr<KGameEntity> entity)
{
    KGameLogic::getInstance()->removeMessages(entity, kFadeTag);
}

void moveTo(std::shared_ptr<KGameEntity> entity, std::shared_ptr<KGameSprite> sprite, ZI50::TVec2 from,
            ZI50::TVec2 to, int time, int startedAt)
{
    const int t = entity->getElapsedTime();
    const int end = startedAt == 0 ? t + time : time;
    // Clamped: a step that passes the end time lands on the end point, not
    // beyond it; an end at 0 (no duration) is the end point itself.
    float f = end > 0 ? (float)t / (float)end : 1.0f;
    f = std::min(std::max(f, 0.0f), 1.0f);
    sprite->setLocation(from + (to - from) * f);
    if (end <= t)
        return;
    std::weak_ptr<KGameEntity> owner = entity;
    KGameLogic::getInstance()->notify(
        [owner, sprite, from, to, end, t] {
            if (std::shared_ptr<KGameEntity> live = owner.lock())
                moveTo(live, sprite, from, to, end, t);
        },
        0, owner, 1, kMoveTag);
}

} // namespace spriteeffects
