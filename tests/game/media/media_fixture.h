// Shared helpers of the media tests: memory files kept for a test, a texture
// without GL storage that records its draws, an asset manager whose loader
// starts at once, and a small animation file writer.
#pragma once
#include "cv/assetmanager.h"
#include "cv/file.h"
#include "cv/platform.h"
#include "cv/texture.h"
#include "fake_assets.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace mediatest {

using fakeassets::MemoryFiles;

// A loaded texture of a given size that records the draw specs it is drawn with.
using FakeTexture = fakeassets::TDrawTexture;

// A fresh asset manager (loader without delay) for each test.
class AssetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZI50::TPlatform::SetConfig("assetloaderdelay", "0");
        ZI50::TPlatform::SetConfig("loaderstartdelay", "0");
        mManager.reset(new ZI50::TAssetManager);
        mManager->Idle();
    }
    void TearDown() override { mManager.reset(); }
    // A fake texture registered under the name.
    std::shared_ptr<FakeTexture> AddTexture(const std::string& name, uint32_t w, uint32_t h)
    {
        auto texture = std::make_shared<FakeTexture>(w, h);
        mManager->AddAsset(ZI50::str(name.c_str()), texture, false);
        return texture;
    }
    std::unique_ptr<ZI50::TAssetManager> mManager;
    MemoryFiles mFiles;
};

// An animation file: frames of 10 x 8 side by side on the sheet, one
// timeline per name holding every frame at 100 ms.
inline std::string AnimXml(const std::string& sheet, int frames, const std::vector<std::string>& timelines)
{
    std::string xml = "<sequence name=\"seq\"><img name=\"" + sheet + "\" w=\"" + std::to_string(10 * frames) +
                      "\" h=\"8\"/><framelist>";
    for (int i = 0; i < frames; ++i)
        xml += "<frame x=\"" + std::to_string(10 * i) + "\" y=\"0\" w=\"10\" h=\"8\" name=\"f" +
               std::to_string(i) + ".png\" regx=\"5\" regy=\"4\"/>";
    xml += "</framelist>";
    for (const std::string& t : timelines) {
        xml += "<timeline name=\"" + t + "\">";
        for (int i = 0; i < frames; ++i)
            xml += "<keyframe frame=\"" + std::to_string(i + 1) + "\" time=\"100\"/>";
        xml += "</timeline>";
    }
    return xml + "</sequence>";
}

} // namespace mediatest
