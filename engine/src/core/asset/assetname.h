// Byte-level helpers shared by the asset sources: conversions between str and std::string
// (asset names are handled as bytes; "?", ",", "<", "." and "]" are ASCII).
#pragma once
#include "cv/str.h"
#include <string>

namespace ZI50 {

inline std::string cvAssetBytes(const str& s)
{
    return std::string(s.get_utf8(), static_cast<size_t>(s.bytes()));
}

inline str cvAssetStr(const std::string& s)
{
    return s.empty() ? str() : str(s.data(), static_cast<unsigned long>(s.size()));
}

} // namespace ZI50
