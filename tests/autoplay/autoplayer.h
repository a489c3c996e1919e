// Autoplayer: a simple greedy player of one level, for tests and benchmarks.
// It reads the board (groups in the lobby and at their doors, the requests
// their bubbles show, free and dirty rooms, the heroine's hands, the posts,
// switched-on disasters, broken vases, spilled water) and plays only through
// pointer events on the logic root, as a finger on the screen would: it
// drags lobby groups onto fitting free rooms (no bigger than needed, so that a
// double is kept for a group of three; then the group's colour; a
// group waits in the lobby while she is busy, unless it grows impatient),
// answers disasters, checks groups out, fetches bags and requested items
// with both hands before serving them, answers requests, cleans rooms,
// carries the bags to the laundry, bins what nobody asks for and, when
// idle, puts fruit baskets into free rooms. It aims as a player does: at
// the middle of the picture of what it wants (playeraim.h), whatever
// takes the tap there.
// The heroine's work is planned only while her actions queue is empty, so
// one plan (a few taps) runs at a time; drags go on meanwhile.
// It plays in one of three ways (Limits): the quick player looks at the board
// every 96 ms; the player's limits look once a second, send at most three
// taps or drags a look, and answer a request only once its bubble shows
// (AUTOPLAY_PLAYER=limits in the environment selects them for any run); the
// slower player looks every three seconds, as a person does, and sends one
// or two taps or drags a look (AUTOPLAY_PLAYER=slower1 or slower2); a new
// player looks and taps once every five seconds (AUTOPLAY_PLAYER=new).
// Depends on autoplay_world.h, tarrowin guests/rooms/posts/characters.
#pragma once
#include "autoplay_world.h"
#include "playeraim.h"
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class KCustomerGroup;
class KGameEntity;
class KRoom;

namespace autoplay {

// What the player did, for reports and tests.
struct PlayCounts {
    int drags = 0;          // groups dropped on a room
    int plans = 0;          // plans given to the heroine
    int taps = 0;           // taps sent (the presses of drags excluded)
    int missedTaps = 0;     // heroine taps that queued nothing
    int noPoint = 0;        // targets whose picture was not drawn
    int hauntings = 0;      // groups a ghost haunted (each once)
};

// How the level played, for tuning its pacing: when the groups arrived,
// how crowded the lobby got, how much of the time the heroine stood idle.
struct PaceReport {
    int firstArrivalMs = -1;  // game time of the first and last arrival
    int lastArrivalMs = -1;
    int arrivals = 0;
    int mostInLobby = 0;      // groups waiting in the lobby at once, at most
    int steps = 0;            // logic steps played
    int idleSteps = 0;        // steps with nothing queued, no ride, no mop
    int lostInLobby = 0;      // groups whose patience ran out in the lobby
    // Of those, the groups no free room fitted when they left (a group of
    // three and every double taken): lost to the level's plan, not to the
    // player's pace.
    int lostForWantOfRoom = 0;
    // Share of the level's time from the first to the last arrival.
    double ArrivalSpread(int levelMs) const;
    double IdleShare() const { return steps ? (double)idleSteps / steps : 0.0; }
};

// One row of the pacing table of docs/levels.md: "| level | groups | first-
// last arrival (s) | arrival spread | most in the lobby | idle share | score |
// goal | margin over the goal | star-bucks | groups lost in the lobby for
// want of a room that fits |".
std::string PaceRow(int level, const KStage& stage, const PaceReport& pace, int levelMs);

// How often the player looks at the board and what it sees there.
struct Limits {
    int decideEveryMs = 96;     // between two looks at the board
    int tapsPerLook = 0;        // taps and drags sent after a look (0: any)
    bool bubblesOnly = false;   // a request is known only once its bubble shows
    int firstLookMs = 0;        // the first look after the level starts: a person's
                                // looks keep no time with the level's start
};
// The quick player of the level runs.
Limits QuickPlayer();
// A player's limits: a look a second, at most three taps or drags from it,
// only what the screen shows.
Limits PlayersLimits();
// A person's pace: a look every three seconds, at most tapsPerLook (one or
// two) taps or drags from it, only what the screen shows.
Limits SlowerPlayer(int tapsPerLook);
// A new player: a look and one tap or drag every five seconds.
Limits NewPlayer();
// PlayersLimits() when AUTOPLAY_PLAYER is "limits", SlowerPlayer(n) when it
// is "slower<n>", NewPlayer() when it is "new", else QuickPlayer().
Limits LimitsFromEnv();

class Autoplayer
{
public:
    explicit Autoplayer(LevelWorld& world, const Limits& limits = LimitsFromEnv())
        : mWorld(world), mLimits(limits), mNextDecision(world.elapsed() + limits.firstLookMs)
    {
    }

    // Plays one 16 ms step: pointer events due now, then the logic step.
    void Step();
    // Plays until the level ends or maxMs of game time passed; the outcome.
    Outcome Play(int maxMs);
    const PlayCounts& counts() const { return mCounts; }
    const PaceReport& pace() const { return mPace; }

private:
    struct Pointer {
        int kind;  // kEventMouseDown, kEventMouseMove or kEventMouseUp
        int x, y;
    };
    void decide();
    bool planDrag();
    bool planHeroine();
    // A trip for a group: fetching what it waits for (a bag, an item), or
    // serving it at its room (what she carries, a check-out, a call).
    enum class Trip { kFetch, kServe };
    bool planForGroup(const std::shared_ptr<KCustomerGroup>& group, Trip trip);
    bool planBags(const std::vector<std::shared_ptr<KCustomerGroup>>& groups);
    bool planCleaning();
    bool planDisasters();
    bool planLeftovers();
    bool planFruitBaskets();
    // A free room with nobody in it and no fruit basket yet; null when none.
    std::shared_ptr<KRoom> bareRoom() const;
    // Queues a tap at the middle of the picture, as a player aims (or, where
    // a figure or a bubble stands over the middle, at the middle of what is
    // left in sight; own is the thing aimed at, or its group, whose figures
    // hide nothing of it); false when it is not drawn or all hidden. The
    // luggage stands over the figures: aimed at its middle.
    bool tapAim(const aim::Frame& picture, const std::string& what, const KGameEntity* own = nullptr);
    bool tapMiddle(const aim::Frame& picture, const std::string& what);
    // The group's own guests and bubble never hide the door from a player
    // serving that group (the room's guests unless one is given).
    bool tapRoom(const std::shared_ptr<KRoom>& room, const KCustomerGroup* group = nullptr);
    // A group at its room, served: its bubble, what asks for the service,
    // else its room's door.
    bool tapGroup(const std::shared_ptr<KCustomerGroup>& group);
    bool tapPostFor(int kind, int sub);
    bool tapAt(int x, int y, const char* what);
    void send(const Pointer& p);
    bool coolingDown(const std::string& key);
    // Notes arrivals, the lobby and the heroine's idleness after a step.
    void observe();
    // Counts a group that has just run out of patience in the lobby.
    void noteLostInLobby(const KStage& stage, const KCustomerGroup& group);

    // True while this look may still send a tap or a drag.
    bool mayTap() const { return mLimits.tapsPerLook <= 0 || mTapsThisLook < mLimits.tapsPerLook; }

    LevelWorld& mWorld;
    Limits mLimits;
    int mTapsThisLook = 0;
    std::deque<Pointer> mPending;  // one pointer event per step
    int mQueuedBefore = 0;         // the heroine's actions when a plan started
    bool mPlanRunning = false;
    int mNextDecision = 0;
    int mNextSummary = 0;          // the next board summary of the trace
    std::map<std::string, std::pair<int, int>> mTries;  // key: (first try time, tries)
    std::set<const KCustomerGroup*> mHaunted;           // groups seen haunted
    std::set<const KCustomerGroup*> mInLobby;           // groups in the lobby at the last step
    PlayCounts mCounts;
    PaceReport mPace;
};

} // namespace autoplay
