// KBackground: the catch-all entity of the scene. It lies below every post,
// guest and character, so it is offered a tap last: a tap nothing else took
// reaches it and is answered with the refusal click and, for a player with
// the sound off, the forbidden sign where it was made and a line saying why
// (a post that takes no tap now, an outing's doorway the guests go to on
// their own, nothing to do there), unless it lies on one of the level's
// HUD buttons; a move over it resets the pointer to the arrow.
// Main thread only. Depends on toskel/logic/gameentity.h.
#pragma once
#include "toskel/logic/gameentity.h"

enum class KRefusal;
class KStageServices;

class KBackground : public KGameEntity
{
public:
    KBackground();
    ~KBackground() override;
    // Plays "audio/sfx/ui_click_negative" and shows the tap refused unless
    // the point is on the pause button or an enabled "upgrades",
    // "btNextTutorial" or "skip" button. Always false: the tap goes on to
    // the windows.
    bool onMouseDown(int x, int y) override;
    // Requests the arrow; false.
    bool onMouseMove(int x, int y) override;
    // Whether the point lies on one of those buttons of the top modal window.
    static bool isOnHudButton(int x, int y);
    // The post under the point, among the entity's descendants, that takes
    // no tap now, and why.
    static bool refusedAt(const KGameEntity& entity, int x, int y, KRefusal* why);
    // Whether the point lies on the doorway of the spa, the pool or the gym.
    static bool onOutingDoorway(KStageServices& stage, int x, int y);
};
