// spriteeffects (rotation): turns a sprite a little at every logic step,
// for the star over the pressed shop button. The turn is one pending message
// of the selected logic root in the group "rotate", owned weakly by an
// entity: it ends with the entity or with stopRotate.
// Main thread only. Depends on toskel/logic (KGameEntity, KGameLogic).
#pragma once
#include <memory>

class KGameEntity;
namespace ZI50 {
class TSprite;
}

namespace spriteeffects {

// Turns the sprite's matrix by pi / n radians (n = 90: 2 degrees).
void rotate(const std::shared_ptr<ZI50::TSprite>& sprite, int n);
// Turns it once every 16 ms step, for ever, while the owner lives.
void startRotate(const std::shared_ptr<KGameEntity>& owner, const std::shared_ptr<ZI50::TSprite>& sprite, int n);
// Ends the owner's turning from the next step on.
void stopRotate(const std::shared_ptr<KGameEntity>& owner);

} // namespace spriteeffects
