// KBoardHost: what the hotel board asks of the level it stands in. The stage
// (the board's parent entity) implements it; the board and its elevators
// find it through their parent links, so the board needs no stage header.
// Without a host (a board made alone, as in tools and tests) the board uses
// its own venue and the answers below are "no heroine, nothing shut in".
// Depends on cv/math.h, board/maptypes.h.
#pragma once
#include "cv/math.h"
#include "tarrowin/board/maptypes.h"

class KBoardHost
{
public:
    // The venue of the level, 1 to 5.
    virtual int getBoardVenue() const = 0;

    // Whether an obstacle of this kind placed at the point would shut the
    // heroine in; the board then refuses the blocked position.
    virtual bool isOlviBloqued(obstacle_t type, const ZI50::TVec2& position) { return false; }

protected:
    // Not deleted through this interface.
    ~KBoardHost() = default;
};
