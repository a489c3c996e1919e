// The board of the game's character and room tests and benchmarks: a story
// stage of the first hotel under a logic root, and a board attached to it
// whose 80 columns run flat, rising, flat and falling (20 each).
// Header-only; depends on the game's stage, board and logic headers.
#pragma once
#include "tarrowin/board/map.h"
#include "tarrowin/stage/stage.h"
#include "toskel/logic/gamelogic.h"
#include <memory>

namespace testboard {

// A story stage of venue 1 added to root.
inline std::shared_ptr<KStage> AddStage(const std::shared_ptr<KGameLogic>& root)
{
    auto stage = std::make_shared<KStage>();
    stage->mWeakThis = stage;
    stage->mVenue = 1;
    root->addEntity(stage);
    return stage;
}

// A new board, the stage's, in the four slopes.
inline std::shared_ptr<KMap> AttachBoard(const std::shared_ptr<KStage>& stage)
{
    auto map = std::make_shared<KMap>(false);
    stage->mMap = map;
    stage->addEntity(map);
    map->init();
    map->addTopologyRange(0, 19, ANGLE_HORIZONTAL);
    map->addTopologyRange(20, 39, ANGLE_RISING);
    map->addTopologyRange(40, 59, ANGLE_HORIZONTAL);
    map->addTopologyRange(60, 79, ANGLE_FALLING);
    return map;
}

} // namespace testboard
