// color_t: the game's shared colour index, 0 to 9, into the ten named colours
// of the hotel's palette (guest groups, rooms and coloured assets use it).
// Only the index type lives here; the palette's names and codes belong to the
// guests' code.
#pragma once

typedef int color_t;
