// A group lost for good costs the level the "CUSTOMERS_LOST" points; when the
// score cannot pay them they are dropped, and the level's statistics (which
// the win and lose dialogs split the score by) count only what was paid.
#include "guests_fixture.h"
#include "tarrowin/level/stats.h"

using namespace guesttest;

namespace {

class LostPenaltyTest : public GuestTest
{
};

TEST_F(LostPenaltyTest, TheStatisticsCountOnlyThePenaltyTheScorePaid)
{
    struct Case
    {
        int scoreBefore;
        int scoreAfter;
        int lostScore;  // in the level's statistics
    } cases[] = {{500, 450, -50}, {50, 50, 0}, {0, 0, 0}};
    scoring->loadScoresFromRows({{"CUSTOMERS_LOST", "-50"}});
    scoring->scores = true;
    for (const Case& c : cases) {
        KStats::GetInstance()->getStats(0)->customersLostScore = 0;
        stage->mScore = c.scoreBefore;
        auto group = arrived(CUSTOMER_TOURIST, 1);
        group->setPatience(1);
        group->updatePatience(6000);
        steps(70);
        EXPECT_EQ(stage->mScore, c.scoreAfter) << c.scoreBefore;
        EXPECT_EQ(KStats::GetInstance()->getStats(0)->customersLostScore, c.lostScore) << c.scoreBefore;
        EXPECT_EQ(stage->mScore - c.scoreBefore, c.lostScore) << "the dialogs' lines add up to the score";
    }
}

} // namespace
