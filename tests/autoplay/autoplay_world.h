// The level an autoplayer plays, in process and without drawing: the screen
// flow's window manager and Lua state, the game's screen flow standing on
// the level's screen, a player of our own, the built bundle's files and its
// string table (the level's texts read as in the game), and a
// story stage (or the endless shift) made the way the level windows make
// theirs, in the logic root they use; the upgrade shop between levels as the
// upgrade dialog makes it. The level's end is recorded, and the end dialogs
// the flow asks for are recorded instead of opened. The engine's clocks read game
// time while a world lives, and each step draws the heroine off screen, as a
// level window draws her every frame (her head shakes and mopping end with
// their animations).
// Depends on tests/support/flow_world.h, tarrowin/stage, toskel/logic.
#pragma once
#include "flow_world.h"
#include "cv/stringtable.h"
#include "tarrowin/stage/stage.h"
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class KGameUpgrades;

namespace autoplay {

// How a level ended (none while it runs).
enum class Outcome { kRunning, kWon, kLost };

// With AUTOPLAY_TRACE set in the environment, the player's taps and the
// points of each scored action are written to the debug log (for tuning
// levels).
bool traceOn();

// The built bundle's folder of assets, and the level files of the sources
// ("level<N>.csv", N ascending; the endless shift files excluded).
std::string BundleAssets();
std::vector<int> BundleLevels();
// Every bundled story level and each hotel's endless shift, named for a
// parameterised test ("level12", "endless3").
struct LevelCase {
    std::string name;
    int level;  // a story level, or 0 for the endless shift of the venue
    int venue;
};
std::vector<LevelCase> AllLevelCases();

// The hotel of a story level (levels 1 to 10 are the first hotel's, 11 to
// 20 the second's, ...), and the last hotel.
int VenueOf(int level);
const int kLastVenue = 5;

class LevelWorld
{
public:
    // Each world's player is a fresh one (no scores, results or purchases):
    // what an earlier world's test bought or won never plays in the next.
    LevelWorld();
    ~LevelWorld();
    LevelWorld(const LevelWorld&) = delete;
    LevelWorld& operator=(const LevelWorld&) = delete;

    // A story level in its own hotel (level 1 is the lesson, which the
    // player skips with its Skip button unless told to follow it), loaded and
    // ready to play. Null when the stage could not be made.
    std::shared_ptr<KStage> Story(int level, uint32_t seed = 1, bool skipLesson = true);
    // The venue's endless shift at a difficulty (0 easy to 2 hard).
    std::shared_ptr<KStage> Endless(int venue, int difficulty, uint32_t seed = 1);
    // The upgrade shop before a story level (in its hotel), made the way the
    // upgrade dialog makes it (logic root "upgrades", the money the player
    // has before that level), its room-star lesson skipped.
    std::shared_ptr<KGameUpgrades> Shop(int level);
    // Ends the level being played (or the shop) and frees its scene.
    void Close();

    // One fixed logic step of the selected root (16 ms of game time).
    void Step();
    // A lesson box the level opened (the towel's, the dog food's, the
    // troublemaker's, the first endless shift's) is read and closed with its
    // OK, as a player does; true when one was. Each box stops the board's
    // clock until it closes.
    bool CloseLessonBoxes();
    // A step as a player's board runs it: a lesson box that opened is
    // closed at once, so the board's clock (and her animations) never stand.
    void PlayStep();
    // The first level's lesson shows a box with its Next button under it.
    bool LessonNextShown() const;
    // Presses that Next button (its command, as the button runs it); false
    // when none is shown.
    bool PressLessonNext();
    // The lesson boxes closed so far, by script name.
    const std::vector<std::string>& lessons() const { return mLessons; }
    Outcome outcome() const;
    std::shared_ptr<KStage> stage() const { return mStage; }
    // What the level scored so far by action, "check-outs 12 (+1450), lost
    // 2 (-200), ...": where its points came from and went.
    std::string Tally() const;
    // Game time of the level in ms.
    int elapsed() const { return mElapsed; }
    // The debug log's "ERROR" lines since the world was made or this was
    // last asked (each line ends in a line feed); "" when there were none.
    // The world runs the game's own screen flow and scripts, so an ERROR
    // line here is one a player's run would write too.
    std::string TakeErrors();

private:
    static void OnDbgLine(const ZI50::str& line, void* world);
    std::mutex mErrorsMutex;
    std::string mErrors;
    flowtest::FlowWorld mFlow;
    // The bundle's string table, which the level's texts are read from.
    ZI50::TStringTable mStrings;
    std::string mRootName;
    std::shared_ptr<KStage> mStage;
    int mElapsed = 0;
    std::vector<std::string> mLessons;
};

} // namespace autoplay
