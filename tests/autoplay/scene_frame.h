// The whole scene of an in-process level (autoplay_world.h) drawn once into
// the test renderer, its 1024 x 768 pixels read back; and written as a
// picture for a person to look at. Header only.
#pragma once
#include "golden.h"
#include "render_gl.h"
#include "toskel/logic/gamelogic.h"
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace sceneframe {

inline std::vector<uint32_t> Scene()
{
    ZI50::rendertest::BeginFrame(0xFF000000u);
    KGameLogic::getInstance()->draw();
    ZI50::rendertest::EndFrame();
    return ZI50::rendertest::ScreenRect(0, 0, 1024, 768);
}

// The scene now, to <folder>/<name>.png when the environment variable
// named holds a folder (a test's pictures to look at, written on demand).
inline void WriteShot(const char* folderVariable, const std::string& name)
{
    const char* folder = std::getenv(folderVariable);
    if (!folder || !ZI50::rendertest::Ready())
        return;
    goldentest::WritePng(std::string(folder) + "/" + name + ".png", goldentest::FromArgb(Scene(), 1024, 768));
}

} // namespace sceneframe
