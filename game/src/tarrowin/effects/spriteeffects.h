// spriteeffects: two effects on one sprite of an entity, with no state of
// their own: every running effect is a pending message of the selected
// logic root that carries its arguments and posts itself again until done.
// - The alpha pulse ("fadeInOut"): the sprite's alpha breathes between two
//   bounds, one step per interval, turning at each bound; cycles counts the
//   bounds still to reach (negative: until stopFadeInOut). All pulses of one
//   entity are cancelled together: starting one after stopFadeInOut leaves
//   only the newest running.
// - The straight-line move ("move"): the sprite slides from one screen point
//   to another on the entity's own clock (its elapsed time), one message per
//   logic step; the end time is fixed one step after the start, so a move of
//   T ms arrives when the entity's time reaches T + 16.
// The messages hold the sprite and a weak link to the entity: an effect ends
// with its entity. Main thread only.
// Depends on toskel/logic (KGameEntity, KGameLogic), toskel/media/gamesprite.h.
#pragma once
#include "cv/math.h"
#include <memory>

class KGameEntity;
class KGameSprite;

namespace spriteeffects {

// Adds step to the sprite's alpha, clamps it to max and then to min, and
// tells whether it lies strictly between the two (false at either bound).
bool incementAlpha(std::shared_ptr<KGameSprite> sprite, float step, float max, float min);

// Starts a pulse: the first tick comes one interval later.
void startFadeInOut(std::shared_ptr<KGameEntity> entity, std::shared_ptr<KGameSprite> sprite, int interval,
                    float step, float max, float min, int cycles);

// One tick of a pulse (run by the pulse's message).
void fadeInOut(std::shared_ptr<KGameEntity> entity, std::shared_ptr<KGameSprite> sprite, int interval, float step,
               float max, float min, int cycles);

// Cancels every pulse of the entity from the next logic step on; the alpha
// stays where it is.
void stopFadeInOut(std::shared_ptr<KGameEntity> entity);

// Places the sprite for the entity's time and, until the move is over, posts
// the next step. Callers pass the duration as time and 0 as startedAt; the
// later steps carry the end time and the previous step's time. A duration of
// 0 or less places the sprite at to at once.
void moveTo(std::shared_ptr<KGameEntity> entity, std::shared_ptr<KGameSprite> sprite, ZI50::TVec2 from,
            ZI50::TVec2 to, int time, int startedAt);

} // namespace spriteeffects
