// Shared helpers of the media tests: memory files kept for a test, a texture
// without GL storage that records its draws, an asset manager whose loader
// starts at once, and a small animation file writer.
#pragma once
#include "cv/assetmanager.h"
#include "cv/file.h"
#include "cv/platform.h"
#include "cv/texture.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace mediatest {

// Registers memory files for the life of the object.
class MemoryFiles
{
public:
    ~MemoryFiles()
    {
        for (const std::string& n : mNames)
            ZI50::TFile::AddMemoryFile(ZI50::str(n.c_str()), nullptr, 0);
    }
    void Add(const std::string& name, const std::string& bytes)
    {
        auto block = std::make_shared<std::string>(bytes);
        mBlocks.push_back(block);
        ZI50::TFile::AddMemoryFile(ZI50::str(name.c_str()), block->data(), (unsigned)block->size());
        mNames.push_back(name);
    }

private:
    std::vector<std::string> mNames;
    std::vector<std::shared_ptr<std::string>> mBlocks;
};

// A loaded texture of a given size that records the draw specs it is drawn with.
class FakeTexture : public ZI50::TTexture
{
    CV_ASSET_RTTI(FakeTexture, ZI50::TTexture)
public:
    FakeTexture(uint32_t w, uint32_t h) : mW(w), mH(h) { mLoadState = kLoaded; }
    void DrawSprite(const ZI50::TDrawSpec& spec) override { mDraws.push_back(spec); }
    using ZI50::TTexture::DrawSprite;
    void CopyPixels(int32_t, int32_t, const ZI50::TRect*, std::shared_ptr<ZI50::TTexture>) override {}
    bool Lock(ZI50::TColor32**, uint32_t*, ELockModes) override { return false; }
    void Unlock() override {}
    uint32_t GetWidth() override { return mW; }
    uint32_t GetHeight() override { return mH; }
    ZI50::str GetName() const override { return ZI50::str("fake"); }
    bool IsSlow() override { return false; }
    bool IsRenderTarget() const override { return false; }
    bool HasAlpha() override { return true; }
    void Clear() override {}
    bool Save(const ZI50::str&, float) override { return false; }
    bool GetUV(float*, bool*) override { return false; }
    uint32_t mW, mH;
    std::vector<ZI50::TDrawSpec> mDraws;
};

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
