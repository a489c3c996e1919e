// Fuzz target: the jpeg decoder glue on whatever bytes the input holds (a memory file).
#include "cv/file.h"
#include "cv/imagecodec.h"
#include "cv/str.h"

#include <cstdint>

using namespace ZI50;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TFile::AddMemoryFile(str("fuzz.jpg"), data, (unsigned)size);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    int ok = EzJpegLoadImage("fuzz.jpg", &pixels, &w, &h); if (ok) EzJpegFreeImage(pixels);
    (void)ok;
    TFile::AddMemoryFile(str("fuzz.jpg"), nullptr, 0);
    return 0;
}
