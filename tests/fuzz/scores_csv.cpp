// Fuzz target: a "scores.csv" from any bytes read into a stage's points and
// tip tables, then every action scored once (the points added up, no pop-ups
// built). The tables must keep their
// sizes, unknown keys must read as unknown and no score may wrap around.
#include "csv_fuzz.h"
#include "cv/platform.h"
#include "tarrowin/stage/stage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// A stage that adds the points up as the real one does but shows no pop-up
// (a scene of text sprites per action would make the target a hundred
// times slower).
class FuzzScoreStage : public KStage
{
public:
    void setScore(ZI50::TVec2, int points, int tip, const ZI50::str&, ZI50::TColor) override
    {
        const long total = (long)mScore + points + tip;
        if (total > 0)
            mScore = total > 2147483647L ? 2147483647 : (int)total;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ZI50;
    // The stage's statistics read the player's preferences.
    fuzzinput::UsePrivatePlayerData("scores");
    std::shared_ptr<KDataParser::RowList> rows = fuzzinput::ParseRows(data, size);
    if (!rows)
        return 0;

    auto stage = std::make_shared<FuzzScoreStage>();
    stage->mWeakThis = stage;
    stage->mGoal = stage->mExpert = 2147483647;
    stage->loadScoresFromRows(*rows);
    if (stage->mScores.size() != ACTION_SCORES_COUNT || stage->mCustomScores.size() != 4)
        __builtin_trap();
    if (stage->getScoreAction("NOT_A_KEY") != 23 || stage->getScoreActionCustom("NOT_A_MOOD") != 5)
        __builtin_trap();
    for (int action = 0; action < ACTION_SCORES_COUNT; ++action) {
        stage->scoreAction((actionScores_t)action, TVec2(100, 100), 3, 2, CUSTOMER_TOURIST, TColor(1, 1, 1, 1),
                           nullptr);
        if (stage->mScore < 0)
            __builtin_trap();
    }
    return 0;
}
