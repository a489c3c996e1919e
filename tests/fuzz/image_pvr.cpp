// Fuzz target: a PVR container (header, size block, mask merge, every level converted,
// PVRTC decoded) on whatever bytes the input holds.
#include "pvr_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    pvrfuzz::Run(bytes);
    return 0;
}
