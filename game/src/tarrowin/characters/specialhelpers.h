// Small helpers shared by the special characters (dogs, troublemaker, staff
// member, skater, lady) and the vase: delayed calls owned by an entity,
// one-shot and looped effect sounds, the game's seeded random range and the
// plain hit test of a sprite tree.
// Main thread only. Depends on toskel (logic, media), cv/sound.h.
#pragma once
#include "cv/math.h"
#include "cv/str.h"
#include <functional>
#include <memory>

class KGameEntity;
namespace ZI50 {
class TSound;
class TSoundInstance;
class TSprite;
}

namespace specials {
// fn once after delay ms, owned by owner (dropped once the owner is gone).
void notify(const std::weak_ptr<KGameEntity>& owner, int delay, std::function<void()> fn,
            const ZI50::str& tag = ZI50::str());
// Cancels the owner's pending messages of that tag.
void cancel(const std::shared_ptr<KGameEntity>& owner, const ZI50::str& tag);
// Plays an effect sound once; a missing sound is skipped.
void playOnce(const char* name);
// Kills *instance at once (if any) and starts name looping in its place;
// empty when the sound cannot be made.
void playLoop(const char* name, std::shared_ptr<ZI50::TSoundInstance>* instance);
void killLoop(std::shared_ptr<ZI50::TSoundInstance>* instance);
// Pauses every playing instance of the sound.
void pauseSound(const char* name);
// Whole number from lo to hi, both included, from the game's seeded generator.
int randRange(int lo, int hi);
// Whether (x, y) hits the visible sprite tree drawn with an identity spec.
bool hitSprite(const std::shared_ptr<ZI50::TSprite>& sprite, int x, int y);
} // namespace specials

class KCharacter;
namespace specials {
// The walking body of a special character: a hidden-or-shown root sprite on
// layer 1 holding mBodyContainer (layer 1) holding mBodySprite (layer 0),
// whose texture is the animation file.
void buildBody(KCharacter& character, const char* animFile);
// The middle of the character's body as drawn (its sprite's point when it
// draws nothing): where a tap on it leaves its mark.
ZI50::TVec2 drawnMiddle(const KCharacter& character);
} // namespace specials

class KStageServices;
namespace specials {
// The mysterious lady heralds a character entering: at the left edge when it
// walks rightwards (the target column beyond the current one), else the right.
void herald(const std::shared_ptr<KStageServices>& stage, float targetColumn, float currentColumn);
} // namespace specials
