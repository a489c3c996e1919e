// A copy of the sample bundle whose first screen is one story level, for the
// tests that run the real program on a level (scripted touches, screenshots).
// Depends on gamerun.h (the built bundle's folder).
#pragma once
#include "gamerun.h"
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace levelbundle {

inline std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// dir/bundle: the flow starts on the "game" screen with the venue and level
// set for the level window.
inline std::string Make(const std::string& dir, int venue, int level)
{
    namespace fs = std::filesystem;
    const std::string bundle = dir + "/bundle";
    fs::copy(gamerun::kBundle, bundle, fs::copy_options::recursive);
    std::string flow = Slurp(bundle + "/assets/transitions.csv");
    const std::string from = "start,mainmenu,mainmenu,";
    const size_t at = flow.find(from);
    if (at != std::string::npos)
        flow.replace(at, from.size(), "start,mainmenu,game,");
    std::ofstream(bundle + "/assets/transitions.csv", std::ios::binary) << flow;
    const std::string game = Slurp(bundle + "/assets/scripts/game.lua");
    std::ofstream(bundle + "/assets/scripts/game.lua", std::ios::binary)
        << "vSelected = " << venue << " gSelected = " << level << "\n"
        << game;
    return bundle;
}

} // namespace levelbundle
