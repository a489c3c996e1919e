// Where a scripted player taps in a hotel's lobby, asked of the game's own
// layout: the waiting groups' places, the luggage places at the counter, and
// the posts' places on the level's board with the middle of their touch areas
// (the bundle's post layout script). Scripted runs take their lobby taps from here, so that moving a
// queue place or a post moves the taps with it.
// Header only; depends on the game's guest layout, board and post headers.
#pragma once
#include "tarrowin/board/map.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/grouplayout.h"
#include "tarrowin/posts/closet.h"
#include "tarrowin/posts/closetshelf.h"
#include "tarrowin/posts/trash.h"
#include "toskel/screenscale.h"
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace lobbytaps {

struct TPoint {
    int x = 0;
    int y = 0;
};

// The front guest of the group waiting at a lobby place (0: the front of
// the queue), at its chest.
inline TPoint Queue(int venue, int place = 0)
{
    const ZI50::TVec2 feet = grouplayout::lobbyFrontGuestFeet(venue, place);
    return {(int)feet.x, (int)feet.y - kScaled(36)};
}

// The middle of the front piece of luggage on a luggage place at the counter
// (a piece is 44 x 38 pixels, placed by its top left corner).
inline TPoint Luggage(int venue, int place = 0)
{
    const ZI50::TVec2 corner = KCustomerGroup::luggagePlacePosition(venue, place);
    return {(int)corner.x + 22, (int)corner.y + 19};
}

inline std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The rows of a level file's section, up to its end row, as cells.
inline std::vector<std::vector<std::string>> SectionRows(const std::string& levelFile, const std::string& section)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(Slurp(levelFile));
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!inside) {
            inside = line.rfind(section, 0) == 0;
            continue;
        }
        if (line.empty() || line[0] == '-')
            break;
        std::vector<std::string> cells;
        std::stringstream s(line);
        for (std::string cell; std::getline(s, cell, ',');)
            cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// The screen point of a board place (floor, column) on the level's board,
// its runs of columns read from the level file.
inline ZI50::TVec2 BoardPoint(const std::string& levelFile, int floor, int column)
{
    KMap map(false);
    for (const auto& cells : SectionRows(levelFile, "Ranges")) {
        if (cells.size() < 3)
            continue;
        const angles_t angle = cells[0] == "RISING" ? ANGLE_RISING : cells[0] == "FALLING" ? ANGLE_FALLING
                                                                                         : ANGLE_HORIZONTAL;
        map.addTopologyRange(std::stoi(cells[1]), std::stoi(cells[2]), angle);
    }
    return map.calculatePosition(floor, column);
}

// The middle of a touch area of the post layout script beside the level
// file's folder (assets/levels, assets/scripts), from the post's sprite
// location.
inline ZI50::TVec2 AreaMiddle(const std::string& levelFile, const std::string& area)
{
    const std::string levels = levelFile.substr(0, levelFile.find_last_of('/'));
    const std::string script = Slurp(levels.substr(0, levels.find_last_of('/')) + "/scripts/postlayout.lua");
    const std::regex row("(^|\\n)" + area +
                         " *= *\\{ *x1 *= *(-?\\d+), *y1 *= *(-?\\d+), *x2 *= *(-?\\d+), *y2 *= *(-?\\d+) *\\}");
    std::smatch m;
    if (!std::regex_search(script, m, row))
        return ZI50::TVec2(0, 0);
    return ZI50::TVec2((std::stof(m[2]) + std::stof(m[4])) / 2, (std::stof(m[3]) + std::stof(m[5])) / 2);
}

inline TPoint Rounded(const ZI50::TVec2& p) { return {(int)p.x, (int)p.y}; }

// The screen point of a post's table in the post layout script beside the
// level file's folder ("towelpost1"); (0, 0) when it has none.
inline ZI50::TVec2 PostPoint(const std::string& levelFile, const std::string& table)
{
    const std::string levels = levelFile.substr(0, levelFile.find_last_of('/'));
    const std::string script = Slurp(levels.substr(0, levels.find_last_of('/')) + "/scripts/postlayout.lua");
    const std::regex row("(^|\\n)" + table + " *= *\\{ *x *= *(-?[0-9.]+), *y *= *(-?[0-9.]+) *\\}");
    std::smatch m;
    if (!std::regex_search(script, m, row))
        return ZI50::TVec2(0, 0);
    return ZI50::TVec2(std::stof(m[2]), std::stof(m[3]));
}

// The closet's towel or pillow shelf of a level file in a venue.
inline TPoint Shelf(const std::string& levelFile, int venue, item_t item)
{
    const std::string base = item == ITEM_PILLOW ? "pillowpost" : "towelpost";
    const ZI50::TVec2 at = PostPoint(levelFile, base + std::to_string(venue)) + AreaMiddle(levelFile, base + "_area");
    return Rounded(at);
}
inline TPoint Towels(const std::string& levelFile, int venue) { return Shelf(levelFile, venue, ITEM_TOWEL); }
inline TPoint Pillows(const std::string& levelFile, int venue) { return Shelf(levelFile, venue, ITEM_PILLOW); }

// The level's bin (its level file's row), by its floor and column.
inline TPoint Trash(const std::string& levelFile, int venue)
{
    const auto rows = SectionRows(levelFile, "Trash");
    if (rows.empty() || rows[0].size() < 3)
        return {};
    const int floor = std::stoi(rows[0][1]), column = std::stoi(rows[0][2]);
    return Rounded(BoardPoint(levelFile, floor, column) + KTrash::spriteOffset(venue, floor) +
                   AreaMiddle(levelFile, "trash_area"));
}

} // namespace lobbytaps
