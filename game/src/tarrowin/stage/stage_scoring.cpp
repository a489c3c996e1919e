// KStage: scoring in least form: an action adds its base points (from
// "scores.csv" once the scores are read) times the count of items handed
// over for dishes and towels. Chains, tips, pop-ups and statistics come
// with the scoring's own code.
// Depends on stage.h.
#include "tarrowin/stage/stage.h"

void KStage::scoreAction(actionScores_t action, ZI50::TVec2, int, int count, customersGroup_t, ZI50::TColor,
                         std::shared_ptr<KCustomerGroup>)
{
    if (action < 0 || (size_t)action >= mScores.size())
        return;
    const int times = (action == GIVE_DISH_ACTION || action == GIVE_TOWELS) && count > 0 ? count : 1;
    mScore += mScores[(size_t)action] * times;
}
