// Shared body of the PVR fuzz targets: the header checks, the mask merge (the file as its
// own mask) and the conversion of every level the data length holds, as the texture store
// runs them, without GL.
#pragma once
#include "cv/pvr.h"

#include <cstdint>
#include <vector>

namespace pvrfuzz {

inline void Run(std::vector<uint8_t>& data)
{
    ZI50::TPvrHeader header;
    if (!header.Parse(data))
        return;
    std::vector<uint8_t> mask(data);
    ZI50::cvPvrMergeMask(header, &data, mask);
    const uint8_t* payload = data.data() + ZI50::kPvrHeaderSize;
    uint64_t offset = 0;
    uint32_t w = header.width, h = header.height;
    std::vector<uint8_t> level;
    while (offset < header.dataLength) {
        uint64_t size = ZI50::cvPvrLevelSize(header.pixelType, w, h);
        if (offset + size > header.dataLength)
            break;
        level.resize(size_t(w) * h * 4);
        if (!ZI50::cvPvrLevelToBgra(header.pixelType, payload + offset, size, w, h, header.HasAlpha(), level.data()))
            break;
        offset += size;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
}

} // namespace pvrfuzz
