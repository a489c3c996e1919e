// Fuzz target: ".dae" COLLADA documents imported into a container, then posed and written
// back as v3d messages.
#include "model_fuzz.h"

#include "cv/file.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ZI50::str name("fuzz/model.dae");
    ZI50::TFile::AddMemoryFile(name, data, (unsigned)size);
    auto file = std::make_shared<ZI50::TDaeFile>(name);
    file->Process();
    modelfuzz::Exercise(*file);
    ZI50::TFile::AddMemoryFile(name, nullptr, 0);
    return 0;
}
