// Shared body of the animation-reader fuzz targets: one reader on whatever bytes
// the input holds, then every frame and timeline accessor on what it read.
#pragma once
#include "cv/animatedtexture.h"
#include "cv/file.h"
#include "cv/platform.h"

#include <cstdint>
#include <memory>

namespace animfuzz {

using ZI50::str;
using ZI50::TAnimatedTexture;

template <typename Parse>
int Run(const char* name, const uint8_t* data, size_t size, Parse parse)
{
    static bool once = [] {
        ZI50::TPlatform::SetConfig("animreadoldscript", "1");
        return true;
    }();
    (void)once;
    ZI50::TFile::AddMemoryFile(str(name), data, (unsigned)size);
    auto texture = std::make_shared<TAnimatedTexture>(str(name));
    texture->mLoadState = ZI50::TAsset::kLoaded;   // read only: no sheet is loaded
    parse(*texture, str(name));
    int frames = texture->GetNumFrames();
    for (int i = -1; i <= frames; ++i) {
        texture->SetCurrentFrame(i);
        texture->GetFrameRect(i);
        texture->GetAnchorPoint(i, str("a"), nullptr, nullptr);
        texture->GetWidth();
    }
    for (auto& entry : texture->GetData()->mTimelines) {
        entry.second->GetDuration();
        entry.second->GetKeyFrameByName(str("a"));
    }
    ZI50::TFile::AddMemoryFile(str(name), nullptr, 0);
    return 0;
}

} // namespace animfuzz
