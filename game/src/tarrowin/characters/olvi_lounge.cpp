// KOlvi: her arrival at the lounge. She lays a carried newspaper on it when
// none lies there; otherwise she shakes her head.
// Main thread only. Depends on olvi.h, board/map.h, level/stageservices.h.
#include "tarrowin/board/map.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/level/stageservices.h"
#include "cv/dbg.h"
#include "cv/gamestate.h"

void KOlvi::onLoungeDestiny()
{
    std::shared_ptr<KStageServices> stage = getStage();
    std::shared_ptr<KMap> map = stage ? stage->getMap() : nullptr;
    if (map && isCarryingItem(ITEM_NEWSPAPER, -1) && map->setLoungeNews(true)) {
        removeCarryingItem(ITEM_NEWSPAPER, -1);
        ZI50::cvWriteDbg("The heroine lays a newspaper on the lounge");
        if (ZI50::TGameState* bus = ZI50::TGameState::GetInstance())
            bus->SetState("++NewspaperDelivered", 0);
        return;
    }
    const bool carrying = isCarryingItem(ITEM_NEWSPAPER, -1);
    playAnimShakeHead(carrying ? KRefusal::kLoungeHasNews : KRefusal::kNoNewspaper);
}
