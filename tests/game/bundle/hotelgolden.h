// The runs behind each hotel's golden pictures (golden_hotel<N>_run_test.cpp):
// a level twenty seconds into play with a few groups served, and the win of
// the hotel's second level by a player who owns half its suite, shown in the
// suite or on in the shop. A hotel brings only where its board is touched.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "golden.h"

namespace hotelgolden {

// A hotel's board and the screens after its second level's win, as touched.
struct THotel
{
    int venue;       // 2 to 5: the bundle is made for this hotel
    int queue[2];    // the front group of the queue
    int luggage[2];  // its luggage
    int dish[2];     // a dish from the buffet
    int towels[2];   // towels from the closet
    int wonLevel;    // the level whose win opens the suite
    int shop[2];     // the suite's way on to the shop
    bool popup;      // the shop opens a button's pop-up at popupAt
    int popupAt[2];
    int starBucks = 45;  // earned before the won level: more than the bought decorations cost
};

// Skips when the program is not built.
class HotelGolden : public ::testing::Test
{
protected:
    void SetUp() override;
};

// Runs the bundle with the options to its last frame, dir/<name>.png, and
// compares that with its golden image; every file the run asked for is in
// the bundle (the board's optional overlay for its baked background aside).
// Returns the frame, and the run's log in *log when given.
goldentest::TImageRGBA ExpectShot(const std::string& dir, const std::string& bundle, const std::string& name,
                                  const std::vector<std::string>& options, std::string* log = nullptr);

// Level `level` at frame 300 of 66 ms, the rooms from column servedFirstFrom
// on served first: as play_level<level>; the taps at hotel.luggage reach a
// piece. Returns the frame.
goldentest::TImageRGBA ExpectLevelInPlay(const THotel& hotel, int level, int servedFirstFrom = 0);

// The same run with the level file's goal one higher: its frame fails
// play_level<level> on what the HUD showed, the pixels within their
// tolerance (a digit of the goal caption is a few dozen pixels).
void ExpectGoalOneHigherFailsItsGolden(const THotel& hotel, int level, int servedFirstFrom = 0);

// The win of hotel.wonLevel with five of the suite's ten decorations bought
// (items wonLevel-2 on): frames are 33 ms; the count-up is ended at frame
// 150 and "next" opens the suite at 165; when toShop the suite leads to the
// shop at 180 (and a pop-up opens at 205). The frame `frames` as <name>.
void ExpectAfterWin(const THotel& hotel, const char* name, bool toShop, int frames);

// Level `level` with its front group dragged to a room and nothing else
// touched, a few seconds on: the group's luggage waits in the lobby, high
// enough that the room number drawn under each piece stays wholly above the
// bottom bar (no suitcase's body lower than 20 pixels above the bar's top
// edge).
void ExpectLuggageNumbersAboveTheBar(const THotel& hotel, int level);

// What a tab of the endless shift's top edge must leave alone: a box and
// whether the lives' hearts belong in it.
struct TTopArea
{
    const char* what;
    int x0, y0, x1, y1;
    bool hearts;
};

// The endless shift of `venue` (gSelected `level`) at its start, on easy:
// five lives' hearts in the box that wants them, none of the hearts nor the
// tab's wood in the others; then the top right of the screen against
// golden/<name>.png.
void ExpectEndlessLivesClear(int venue, int level, const char* name, const std::vector<TTopArea>& areas);

} // namespace hotelgolden
