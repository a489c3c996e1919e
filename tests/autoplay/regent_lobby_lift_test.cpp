// The Regent's lobby as a player sees it in a level: under the right lift's
// car, standing at the lobby, the wall and the car's own foot show, not the
// grey-veined marble of a column drawn behind the shaft.
#include "autoplay_world.h"
#include "golden.h"
#include "playeraim.h"
#include "render_gl.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <gtest/gtest.h>

TEST(RegentLobbyLift, NoMarbleShowsUnderTheCarAtTheLobby)
{
    if (!ZI50::rendertest::Ready())
        GTEST_SKIP() << "no GL to draw the board";
    autoplay::LevelWorld world;
    const std::shared_ptr<KStage> stage = world.Story(25, 1);
    ASSERT_TRUE(stage);
    world.Step();
    ZI50::rendertest::BeginFrame(0xFF000000u);
    KGameLogic::getInstance()->draw();
    ZI50::rendertest::EndFrame();
    const goldentest::TImageRGBA screen =
        goldentest::FromArgb(ZI50::rendertest::ScreenRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT), SCREEN_WIDTH, SCREEN_HEIGHT);
    int lifts = 0;
    for (const auto& lift : stage->getMap()->getElevators()) {
        if (lift->getCurrentFloor() != 0)
            continue;
        const aim::Frame car = aim::PictureOf(lift->getInside());
        ASSERT_FALSE(car.empty()) << "the car at column " << lift->getColumn() << " is drawn";
        ++lifts;
        // The marble's grey vein, a band of pixels under the car.
        const int veins = goldentest::CountColour(screen, 0xcb, 0xbf, 0xb4, car.x0, car.y1, car.x1, car.y1 + 24, 6);
        EXPECT_EQ(veins, 0) << "under the car of the lift at column " << lift->getColumn() << " " << car.show()
                            << " the marble's vein shows in " << veins << " pixels";
    }
    EXPECT_GE(lifts, 2) << "both lifts' cars stand at the lobby when the level starts";
}
