// Fuzz target: ".v3d" model files (one V3dFile message) read into a container, then posed
// and written back.
#include "model_fuzz.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto file = std::make_shared<ZI50::TV3dFile>(ZI50::str("fuzz/model.v3d"));
    file->ProcessBytes(data, size);
    modelfuzz::Exercise(*file);
    return 0;
}
