// The heroine at the buffet in each hotel, sent there by a tap on a dish:
// a counter that stands before her (a table, its top below her waist) is
// drawn over her, one in the wall above her (the manor's alcove, its foot
// above her waist) under her, so that her head never goes behind it. (A
// level whose board bakes the counter into its picture draws it under her.)
#include "autoplay_world.h"
#include "busystage.h"
#include "playeraim.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/guests/grouplayout.h"
#include "tarrowin/posts/buffettable.h"
#include "tarrowin/level/actionsqueue.h"
#include <algorithm>
#include <iterator>
#include <gtest/gtest.h>
#include <string>

TEST(AutoplayBuffet, TheHeroineStandsBehindATableAndBeforeAnAlcove)
{
    for (int venue = 1; venue <= autoplay::kLastVenue; ++venue) {
        const int level = venue * 10;
        SCOPED_TRACE("level " + std::to_string(level));
        autoplay::LevelWorld world;
        const std::shared_ptr<KStage> stage = world.Story(level, 1);
        ASSERT_TRUE(stage && stage->getBuffetTable() && stage->getOlvi());
        const std::shared_ptr<KBuffetTable> buffet = stage->getBuffetTable();
        const aim::Frame dish = aim::DishPicture(*buffet, 0);
        ASSERT_FALSE(dish.empty());
        busystage::PressAt(*stage, dish.midX(), dish.midY());
        for (int i = 0; i < 2000 && stage->getActionsQueue()->getActionCount() > 0; ++i)
            world.Step();
        ASSERT_EQ(stage->getActionsQueue()->getActionCount(), 0) << "she reached the buffet";
        // Her figure: a guest's size over her feet.
        const ZI50::TRect body = grouplayout::guestFigure(stage->getOlvi()->getLocationSprite());
        aim::Frame her;
        her.x0 = body.left, her.y0 = body.top, her.x1 = body.right, her.y1 = body.bottom;
        const aim::Frame counter = aim::PictureOf(buffet->getCounterSprite());
        ASSERT_FALSE(her.empty());
        // A counter baked into the board's picture lies under everything.
        if (counter.empty())
            continue;
        // Beside it (the first hotel's), neither hides the other.
        if (!her.overlaps(counter))
            continue;
        const auto& children = stage->getChildren();
        const auto at = [&children](const std::shared_ptr<KGameEntity>& e) {
            return std::distance(children.begin(), std::find(children.begin(), children.end(), e));
        };
        const bool counterOver = at(buffet) > at(stage->getOlvi());
        const bool alcove = counter.y1 < her.midY();
        EXPECT_EQ(counterOver, !alcove) << (alcove ? "an alcove over her head is drawn over her"
                                                   : "a table before her is drawn under her")
                                        << ": her " << her.show() << ", the counter " << counter.show();
        world.Close();
    }
}
