// What the shop's run tests share: the screen points (1024 x 768) of the
// room-star purchase and the edit that opens a bundle's script or flow on the
// screen a test starts from.
#pragma once
#include "gamerun.h"
#include <fstream>
#include <string>

namespace shopscreen {

inline constexpr int kBuyStars[2] = {415, 722};  // the HUD's buy-stars button
inline constexpr int kRoom101[2] = {367, 380};
inline constexpr int kYes[2] = {709, 474};       // the question's "Yes"

// Replaces the first `from` in the file by `to` (nothing when `from` is empty
// or missing) and writes `prefix` before the text.
inline void replaceIn(const std::string& path, const std::string& from, const std::string& to,
                      const std::string& prefix)
{
    std::string text = gamerun::Slurp(path);
    size_t at = from.empty() ? std::string::npos : text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    std::ofstream(path, std::ios::binary) << prefix << text;
}

} // namespace shopscreen
