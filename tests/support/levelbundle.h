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

// dir/bundle: a plain copy of the built bundle, for a level file of the
// test's own.
inline std::string Copy(const std::string& dir)
{
    const std::string bundle = dir + "/bundle";
    std::filesystem::copy(gamerun::kBundle, bundle, std::filesystem::copy_options::recursive);
    return bundle;
}

// The bundle's flow starts on the screen named, not the main menu.
inline void StartOn(const std::string& bundle, const std::string& screen)
{
    std::string flow = Slurp(bundle + "/assets/transitions.csv");
    const std::string from = "start,mainmenu,mainmenu,";
    const size_t at = flow.find(from);
    if (at != std::string::npos)
        flow.replace(at, from.size(), "start,mainmenu," + screen + ",");
    std::ofstream(bundle + "/assets/transitions.csv", std::ios::binary) << flow;
}

// The screen's script starts with these Lua lines.
inline void Prefix(const std::string& bundle, const std::string& script, const std::string& lines)
{
    const std::string path = bundle + "/assets/scripts/" + script;
    const std::string text = Slurp(path);
    std::ofstream(path, std::ios::binary) << lines << "\n" << text;
}

// dir/bundle: the flow starts on the "game" screen with the venue and level
// set for the level window.
inline std::string Make(const std::string& dir, int venue, int level)
{
    const std::string bundle = Copy(dir);
    StartOn(bundle, "game");
    Prefix(bundle, "game.lua", "vSelected = " + std::to_string(venue) + " gSelected = " + std::to_string(level));
    return bundle;
}

// dir/bundle: the flow starts on the endless shift's screen for the venue,
// at the level of difficulty given (0: the screen's own).
inline std::string MakeEndless(const std::string& dir, int venue, int level = 0)
{
    const std::string bundle = Copy(dir);
    StartOn(bundle, "gameendless");
    std::string lines = "vSelected = " + std::to_string(venue);
    if (level > 0)
        lines += " gSelected = " + std::to_string(level);
    Prefix(bundle, "gameendless.lua", lines);
    return bundle;
}

// The first hotel's second board up to its guests and goals: ten rooms on
// three floors, two elevators, the buffet, bin, closet and mop.
inline constexpr const char kSecondBoard[] =
    "Version,2\n"
    "Ranges for visualization,,\nHORIZONTAL,0,79\nHORIZONTAL,80,80\n-,-,-\n"
    "Rooms\n,SINGLE,1,26,BLUE\n,DOUBLE,1,40,RED\n,SINGLE,1,56,GREEN\n,SINGLE,2,20,YELLOW\n"
    ",SINGLE,2,32,RED\n,DOUBLE,2,46,BLUE\n,SINGLE,2,60,GREEN\n,SINGLE,3,42,GREEN\n,SINGLE,3,54,YELLOW\n"
    ",SINGLE,3,64,WHITE,yes\n-\n"
    "Elevators\n,\"0,1,2,3\",10,NORMAL\n,\"0,1,2,3\",72,NORMAL\n-\n"
    "BuffetTable\n,0,53,0,1,-1\n-\nTrash\n,0,66\n-\nCloset\n-\nMop\n,3,37\n-\n";

// The first hotel's second board with one group of ours: spawn second,
// seconds per heart, kind, colour, guests, luggage, stars, floor, then the
// request (its delay in seconds, the word, its value).
inline std::string OneGroupLevel(int secondsPerHeart)
{
    std::ostringstream out;
    out << kSecondBoard <<
           "Goal,100\n-\nExpert,2200\n-\nMusic\n,tw_venue1_1\n-\n"
           "Customers Group\n,0,"
        << secondsPerHeart << ",TOURIST,BLUE,1,1,,,2,photo,0\n-\n";
    return out.str();
}

} // namespace levelbundle
