// A crude scripted player for the first hotel's levels, as touches for the
// program's --touches option: guests dragged from the lobby to the guest
// rooms in turn, their luggage, dishes, towels and the posts tapped. Used by
// the runs of every level and by the level benchmarks. Header only.
#pragma once
#include "lobbytaps.h"
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace levelplayer {

struct TRoomSpot { int floor; int column; };

// The guest rooms of a level file (the laundry left out): the rows of its
// "Rooms" section up to the end row.
inline std::vector<TRoomSpot> GuestRooms(const std::string& path)
{
    std::vector<TRoomSpot> rooms;
    std::ifstream in(path);
    std::string line;
    bool inRooms = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("Rooms", 0) == 0) {
            inRooms = true;
            continue;
        }
        if (!inRooms)
            continue;
        if (line.empty() || line[0] != ',')
            break;
        std::vector<std::string> cells;
        std::stringstream s(line);
        for (std::string cell; std::getline(s, cell, ',');)
            cells.push_back(cell);
        if (cells.size() >= 5 && !(cells.size() > 5 && cells[5] == "yes"))
            rooms.push_back({atoi(cells[2].c_str()), atoi(cells[3].c_str())});
    }
    return rooms;
}

// The rooms from the column on first (a turn of the corridor served
// first), each part in file order.
inline std::vector<TRoomSpot> FromColumnFirst(std::vector<TRoomSpot> rooms, int column)
{
    std::stable_partition(rooms.begin(), rooms.end(), [column](const TRoomSpot& r) { return r.column >= column; });
    return rooms;
}

// Screen points of the first hotel's board (1024 x 768): a room's door by
// its floor and column.
inline int DoorX(const TRoomSpot& r) { return 35 + r.column * 128 / 10; }
inline int DoorY(const TRoomSpot& r) { return 400 - (r.floor - 1) * 155; }

inline void Tap(std::ostringstream& csv, long frame, int x, int y)
{
    csv << frame << ",began," << x << "," << y << "\n" << frame + 2 << ",ended," << x << "," << y << "\n";
}

inline void Drag(std::ostringstream& csv, long frame, int x0, int y0, int x1, int y1)
{
    csv << frame << ",began," << x0 << "," << y0 << "\n";
    for (int i = 1; i <= 12; ++i)
        csv << frame + i << ",moved," << x0 + (x1 - x0) * i / 12 << "," << y0 + (y1 - y0) * i / 12 << "\n";
    csv << frame + 14 << ",ended," << x1 << "," << y1 << "\n";
}

// The lobby points the script taps that move with the level's lobby: the
// front waiting group, the towel shelf and the bin.
struct TLobby {
    lobbytaps::TPoint queue, towels, trash, luggage;
};

// The lobby of a level file in its hotel. (The third to fifth hotels'
// scripts move their posts after the board has placed them: there the crude
// player taps the board's places.)
inline TLobby Lobby(const std::string& levelFile, int venue)
{
    return {lobbytaps::Queue(venue), lobbytaps::Towels(levelFile, venue), lobbytaps::Trash(levelFile, venue),
            lobbytaps::Luggage(venue)};
}

// One cycle of `cycle` frames per guest room, in turn, from frame `first`:
// the front group to the room, its luggage, a dish or towels for the room
// served before, and a post.
inline std::string Script(const std::vector<TRoomSpot>& rooms, const TLobby& lobby, long frames, long first = 60,
                          long cycle = 100)
{
    const int queue[2] = {lobby.queue.x, lobby.queue.y}, luggage[2] = {lobby.luggage.x, lobby.luggage.y},
              dish[2] = {700, 548};
    const int towels[2] = {lobby.towels.x, lobby.towels.y};
    const int mop[2] = {460, 550}, trash[2] = {lobby.trash.x, lobby.trash.y};
    // The drinks, the dog-food bag, the switches, the vases.
    const int others[][2] = {{268, 385}, {845, 235}, {895, 50}, {217, 205}, {474, 100}, {538, 412}};
    std::ostringstream csv;
    if (rooms.empty())
        return std::string();
    size_t k = 0;
    for (long f = first; f + cycle < frames; f += cycle, ++k) {
        const TRoomSpot& room = rooms[k % rooms.size()];
        const TRoomSpot& before = rooms[(k + rooms.size() - 1) % rooms.size()];
        const long step = cycle / 6;
        Drag(csv, f, queue[0], queue[1], DoorX(room), DoorY(room));
        Tap(csv, f + step + 5, luggage[0], luggage[1]);
        Tap(csv, f + 2 * step + 5, DoorX(room), DoorY(room) - 30);
        Tap(csv, f + 3 * step + 5, (k % 2) ? dish[0] : towels[0], (k % 2) ? dish[1] : towels[1]);
        Tap(csv, f + 4 * step + 5, DoorX(before), DoorY(before) - 30);
        const int* post = (k % 3 == 0) ? mop : (k % 3 == 1) ? trash : others[k / 3 % 6];
        Tap(csv, f + 5 * step + 2, post[0], post[1]);
    }
    return csv.str();
}

} // namespace levelplayer
