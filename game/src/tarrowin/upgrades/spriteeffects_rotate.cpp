// spriteeffects: the rotation of a sprite by logic messages.
// Depends on spriteeffects_rotate.h, toskel/logic/gamelogic.h, cv/sprite.h.
#include "tarrowin/upgrades/spriteeffects_rotate.h"
#include "cv/sprite.h"
#include "toskel/logic/gamelogic.h"

namespace spriteeffects {

void rotate(const std::shared_ptr<ZI50::TSprite>& sprite, int n)
{
    if (!sprite || n == 0)
        return;
    sprite->mDrawSpec.mMatrix.Rotate(3.14159f / (float)n);
}

void startRotate(const std::shared_ptr<KGameEntity>& owner, const std::shared_ptr<ZI50::TSprite>& sprite, int n)
{
    if (!owner || !sprite)
        return;
    // The message holds the sprite weakly too: a star taken away stops turning.
    std::weak_ptr<ZI50::TSprite> weak = sprite;
    KGameLogic::getInstance()->notify(
        [weak, n]() {
            if (auto s = weak.lock())
                rotate(s, n);
        },
        0, owner, -1, "rotate");
}

void stopRotate(const std::shared_ptr<KGameEntity>& owner)
{
    if (owner)
        KGameLogic::getInstance()->removeMessages(owner, "rotate");
}

} // namespace spriteeffects
