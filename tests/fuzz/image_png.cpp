// Fuzz target: the png decoder glue on whatever bytes the input holds (a memory file).
#include "cv/file.h"
#include "cv/imagecodec.h"
#include "cv/str.h"

#include <cstdint>

using namespace ZI50;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TFile::AddMemoryFile(str("fuzz.png"), data, (unsigned)size);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    unsigned long bg = 0; int alpha = 0; int ok = EzPngLoadImage("fuzz.png", &pixels, &w, &h, &bg, &alpha); if (ok) EzPngFreeImage(pixels);
    (void)ok;
    TFile::AddMemoryFile(str("fuzz.png"), nullptr, 0);
    return 0;
}
