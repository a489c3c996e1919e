// Shared helpers of the hotel-board tests: a stand-in stage that hosts the
// board (venue, refusing blocks) and a fixture with a fresh
// logic root and asset manager.
#pragma once
#include "../media/media_fixture.h"
#include "../toskel/toskel_fixture.h"
#include "cv/dbg.h"
#include "tarrowin/board/boardhost.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace boardtest {

// The level as the board sees it.
class TestStage : public KGameEntity, public KBoardHost
{
public:
    int getBoardVenue() const override { return venue; }
    bool isOlviBloqued(obstacle_t, const ZI50::TVec2&) override { return refuseBlocks; }

    int venue = 1;
    bool refuseBlocks = false;
};

// A board under a stage in the selected logic root.
class BoardTest : public mediatest::AssetTest
{
protected:
    void SetUp() override
    {
        AssetTest::SetUp();
        KGameLogic::deleteAllInstances();
        KGameLogic::selectNamedInstance("default");
        root = KGameLogic::getInstance();
        stage = std::make_shared<TestStage>();
        root->addEntity(stage);
        makeBoard(1);
    }
    void TearDown() override
    {
        map.reset();
        stage.reset();
        root.reset();
        KGameLogic::deleteAllInstances();
        AssetTest::TearDown();
    }
    // A new board for the venue in place of the old one.
    void makeBoard(int venue)
    {
        if (map)
            stage->removeEntity(map);
        stage->venue = venue;
        map = std::make_shared<KMap>(false);
        stage->addEntity(map);
        map->init();
    }
    // One horizontal wall run over the whole screen width.
    void flatBoard() { map->addTopologyRange(0, 79, ANGLE_HORIZONTAL); }
    // Logic steps of 16 ms.
    void steps(int n)
    {
        for (int i = 0; i < n; ++i)
            root->update(16);
    }
    int now() const { return root->getElapsedTime(); }

    std::shared_ptr<KGameLogic> root;
    std::shared_ptr<TestStage> stage;
    std::shared_ptr<KMap> map;
};

// The framework tests' debug-line capture.
using ::DbgCapture;

} // namespace boardtest
