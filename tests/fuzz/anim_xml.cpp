// Fuzz target: the ".xml" animation reader on whatever bytes the input holds, then every
// frame and timeline accessor on what it read.
#include "cv/animatedtexture.h"
#include "cv/file.h"
#include "cv/platform.h"

#include <cstdint>
#include <memory>

using namespace ZI50;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool once = [] {
        TPlatform::SetConfig("animreadoldscript", "1");
        return true;
    }();
    (void)once;
    TFile::AddMemoryFile(str("fuzz.xml"), data, (unsigned)size);
    auto texture = std::make_shared<TAnimatedTexture>(str("fuzz.xml"));
    texture->mLoadState = TAsset::kLoaded;   // read only: no sheet is loaded
    texture->ParseFromXML(str("fuzz.xml"));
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
    TFile::AddMemoryFile(str("fuzz.xml"), nullptr, 0);
    return 0;
}
