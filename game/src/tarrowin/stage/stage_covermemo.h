// KStage::CoverMemo: the boxes the stage's covered... answers and its
// waiting groups' boxes measure, kept while a piece weighs many places at
// one moment (KStage::holdCover). Private to the stage's sources.
// Depends on stage.h.
#pragma once
#include "tarrowin/stage/stage.h"
#include <utility>
#include <vector>

// The boxes each covered... answer measures, the box aside: measured once
// while held, at every call otherwise. An owner (a room or a group) marks
// what coveredReading leaves out for that room or group.
struct KStage::CoverMemo {
    struct Owned {
        ZI50::TRect box;
        const void* owner;
    };
    bool haveReading = false, haveUnder = false, haveRest = false, haveWaiting = false;
    std::vector<Owned> reading;
    std::vector<ZI50::TRect> under, restHard, restMid, restSoft, waiting;
    std::vector<std::pair<const KRoom*, std::vector<ZI50::TRect>>> ofRoom;
};

