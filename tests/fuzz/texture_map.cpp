// Fuzz target: the texture map's XML and ".ani" frame-list readers on the same
// bytes, then every lookup on what they read.
#include "cv/file.h"
#include "toskel/media/texturemap.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using ZI50::str;
    ZI50::TFile::AddMemoryFile(str("fuzzmap.xml"), data, (unsigned)size);
    ZI50::TFile::AddMemoryFile(str("fuzzmap.ani"), data, (unsigned)size);
    for (const char* name : {"fuzzmap.xml", "fuzzmap.ani"}) {
        KTextureMap map{str(name)};
        const int frames = (int)map.getFrameCount();
        for (int i = -1; i <= frames + 1; ++i)
            map.GetDrawSpec(i);
        map.ExistsDrawSpec(str("door"));
        map.GetDrawSpec(str("door"));
        map.GetTexture();
    }
    ZI50::TFile::AddMemoryFile(str("fuzzmap.xml"), nullptr, 0);
    ZI50::TFile::AddMemoryFile(str("fuzzmap.ani"), nullptr, 0);
    return 0;
}
