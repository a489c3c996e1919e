/*
 * Builds small test images in memory, passes them through the engine's PNG saver and drives asset
 * loading and drawing. Solid and Quadrants produce tightly packed pixel buffers that SavePng
 * accepts unchanged, and PngBytes saves such a buffer and reads the file back. Names starting with
 * "user:" go through the engine's file layer, so its user folders must be set up first.
 */
#include "tex_fixtures.h"

#include "cv/drawspec.h"
#include "cv/file.h"
#include "cv/imagecodec.h"
#include "cv/platform.h"

#include <cstdio>

namespace textest {

using namespace ZI50;

std::vector<unsigned char> Solid(int width, int height, uint32_t argb)
{
    std::vector<unsigned char> px(size_t(width) * height * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        // The lowest byte goes first: kRed, 0xFFFF0000, is stored as 00 00 FF FF.
        px[i] = (unsigned char)(argb & 0xFF);
        px[i + 1] = (unsigned char)((argb >> 8) & 0xFF);
        px[i + 2] = (unsigned char)((argb >> 16) & 0xFF);
        px[i + 3] = (unsigned char)(argb >> 24);
    }
    return px;
}

uint32_t QuadrantColour(int width, int height, int x, int y)
{
    // The halves are integer divisions, so an odd size gives the spare column or row to the right
    // or bottom: at width 5, x 0 and 1 are left and 2 to 4 right.
    bool left = x < width / 2, top = y < height / 2;
    return top ? (left ? kRed : kGreen) : (left ? kBlue : kYellow);
}

std::vector<unsigned char> Quadrants(int width, int height)
{
    std::vector<unsigned char> px(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t c = QuadrantColour(width, height, x, y);
            unsigned char* p = &px[(size_t(y) * width + x) * 4];
            p[0] = (unsigned char)(c & 0xFF);
            p[1] = (unsigned char)((c >> 8) & 0xFF);
            p[2] = (unsigned char)((c >> 16) & 0xFF);
            p[3] = (unsigned char)(c >> 24);
        }
    return px;
}

bool SavePng(const std::string& name, int width, int height, const std::vector<unsigned char>& bgra)
{
    return EzPngSaveImage(name.c_str(), 0, width, height, width * 4, bgra.data()) == 1;
}

std::string PngBytes(int width, int height, const std::vector<unsigned char>& bgra)
{
    // The name is fixed, so each call overwrites the previous scratch file.
    const char* scratch = "user:textest-scratch.png";
    if (!SavePng(scratch, width, height, bgra))
        return std::string();
    TFile file;
    if (!file.Open(str(scratch), kFileRead))
        return std::string();
    std::string bytes(file.Size(), '\0');
    file.Read(&bytes[0], bytes.size());
    return bytes;
}

void WaitLoaded(TAssetManager& manager, const std::shared_ptr<TAsset>& asset)
{
    // 2500 rounds of 2 ms make the limit. Running out of time is not reported, so the caller must
    // check the load state. A null asset skips the loop.
    for (int i = 0; i < 2500 && asset && asset->mLoadState.load() == TAsset::kNotLoaded; ++i) {
        manager.Idle();
        TPlatform::Sleep(2);
    }
    manager.Idle();
}

void DrawAt(TTexture& texture, float x, float y)
{
    texture.DrawSprite(TDrawSpec(TVec2(x, y), 1.0f, 1.0f, TDrawSpec::kUseCenter));
}

} // namespace textest
