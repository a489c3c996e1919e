// Fuzz target: the JPEG 2000 decoder glue on whatever bytes the input holds (a memory file).
#include "cv/file.h"
#include "cv/imagecodec.h"
#include "cv/str.h"

#include <cstdint>

using namespace ZI50;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TFile::AddMemoryFile(str("fuzz.jp2"), data, (unsigned)size);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0, alpha = 0;
    if (EzJp2LoadImage("fuzz.jp2", &pixels, &w, &h, &alpha))
        EzJp2FreeImage(pixels);
    TFile::AddMemoryFile(str("fuzz.jp2"), nullptr, 0);
    return 0;
}
