// Stand-ins for the asset tests: memory files registered for the life of an
// object, and a loaded texture without GL storage that records its draws.
// Header-only; depends on cv/file.h and cv/texture.h.
#pragma once
#include "cv/file.h"
#include "cv/texture.h"
#include <memory>
#include <string>
#include <vector>

namespace fakeassets {

// Registers memory files until it goes; the bytes are kept meanwhile.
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

// A loaded texture of a given size, named "fake", that keeps the draw specs
// it is drawn with; it cannot be locked.
class TDrawTexture : public ZI50::TTexture
{
    CV_ASSET_RTTI(TDrawTexture, ZI50::TTexture)
public:
    TDrawTexture(uint32_t w, uint32_t h) : mW(w), mH(h) { mLoadState = kLoaded; }
    void DrawSprite(const ZI50::TDrawSpec& spec) override { mDraws.push_back(spec); }
    using ZI50::TTexture::DrawSprite;
    void CopyPixels(int32_t, int32_t, const ZI50::TRect*, std::shared_ptr<ZI50::TTexture>) override {}
    bool Lock(ZI50::TColor32**, uint32_t*, ELockModes) override { return false; }
    void Unlock() override {}
    uint32_t GetWidth() override { return mW; }
    uint32_t GetHeight() override { return mH; }
    ZI50::str GetName() const override { return mName; }
    bool IsSlow() override { return false; }
    bool IsRenderTarget() const override { return false; }
    bool HasAlpha() override { return true; }
    void Clear() override {}
    bool Save(const ZI50::str&, float) override { return false; }
    bool GetUV(float*, bool*) override { return false; }

    uint32_t mW, mH;
    ZI50::str mName = ZI50::str("fake");
    std::vector<ZI50::TDrawSpec> mDraws;
};

} // namespace fakeassets
