// The whole scene of an in-process level (autoplay_world.h) drawn once into
// the test renderer, its 1024 x 768 pixels read back. Header only.
#pragma once
#include "render_gl.h"
#include "toskel/logic/gamelogic.h"
#include <cstdint>
#include <vector>

namespace sceneframe {

inline std::vector<uint32_t> Scene()
{
    ZI50::rendertest::BeginFrame(0xFF000000u);
    KGameLogic::getInstance()->draw();
    ZI50::rendertest::EndFrame();
    return ZI50::rendertest::ScreenRect(0, 0, 1024, 768);
}

} // namespace sceneframe
