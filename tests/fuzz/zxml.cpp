// Fuzz target: loading an XML document from a file, plain or "ZXML"-packed.
// Broken containers (sizes beyond the data or the cap, bad streams) must fail
// cleanly; a loaded document must print.
#include "cv/file.h"
#include "cv/xml.h"

#include <cstdint>

using namespace ZI50;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TFile file;
    file.Open(str("buffer:"), kFileWrite);
    file.Write(data, (unsigned long)size);
    file.Seek(0, kSeekStart);
    ZI50::TiXmlDocument doc;
    if (doc.LoadFile(&file))
        doc.AsString();
    return 0;
}
