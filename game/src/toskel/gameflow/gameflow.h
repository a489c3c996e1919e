// KGameFlow: which screen follows which. A singleton state machine whose
// states are screens (each a Lua window script "scripts/<name>.lua") and
// whose events are named transitions, both read from "transitions.csv".
// A transition shows its target in place of the current screen or modally
// above it; a modal screen remembers the screen and background music it
// covers, and closeModal returns to them. After a loading screen is put up
// the next transition waits for the third call of the flow's update task.
// Screens are shown by queueing their script on the screen library's
// command queue, so they open the next time a script waits for messages.
// Main thread only.
// Depends on toskel/gameflow/gamestate.h, cv/str.h, cv/task.h.
#pragma once
#include "cv/str.h"
#include "cv/task.h"
#include "toskel/gameflow/gamestate.h"
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

// One screen: its name is the name of its script without folder and ".lua".
class KGameScreen
{
public:
    explicit KGameScreen(const ZI50::str& name) : mName(name) {}
    virtual ~KGameScreen() {}

    // Queues "SwapToModal('scripts/<name>.lua')": the screen's windows
    // replace the contents of the top modal window.
    void show();
    // Queues "DoModal('scripts/<name>.lua')": the screen opens as a new
    // modal window above the current one.
    void showModal();
    const ZI50::str& getName() const { return mName; }

    // The script file of a screen name.
    static ZI50::str scriptFile(const ZI50::str& name);

private:
    void queue(const char* libraryFunction);

    ZI50::str mName;
};

// A screen entered with level data (a row naming a level made it one).
class KGameScreenLevel : public KGameScreen
{
public:
    explicit KGameScreenLevel(const ZI50::str& name) : KGameScreen(name) {}

    void setLevelNumber(int32_t level) { mLevel = level; }
    void setVenueNumber(int32_t venue) { mVenue = venue; }
    void setGameMode(const ZI50::str& mode) { mGameMode = mode; }
    int32_t getLevelNumber() const { return mLevel; }
    int32_t getVenueNumber() const { return mVenue; }
    const ZI50::str& getGameMode() const { return mGameMode; }

private:
    int32_t mLevel = 0;
    int32_t mVenue = 0;
    ZI50::str mGameMode;
};

// What one (from-screen, transition) pair does. An entry never set reads as
// not modal, level 0, venue 0, empty mode and empty music.
struct dataTransition
{
    bool mModal = false;
    int32_t mLevel = 0;
    int32_t mVenue = 0;
    ZI50::str mGameMode;
    ZI50::str mMusic;
};

class KGameFlow
{
public:
    typedef std::shared_ptr<KGameScreen> ScreenPtr;

    KGameFlow();
    virtual ~KGameFlow();
    KGameFlow(const KGameFlow&) = delete;
    KGameFlow& operator=(const KGameFlow&) = delete;

    // The singleton, made on first use; making it publishes the Lua
    // functions showLoadingScreen, showLoadingScreenOnParent, doTransition
    // and closeModal, bound to that instance.
    static std::shared_ptr<KGameFlow> GetInstance();
    static void DeleteInstance();

    // Builds screens and transitions from the file. A missing or empty file
    // leaves the flow without screens; rows with fewer than two cells are
    // skipped and missing cells read as empty.
    void loadScreensFromFile(const char* fileName);
    // The same from rows already read.
    void loadScreensFromRows(const std::list<std::vector<ZI50::str>>& rows);
    // Makes the screen current without showing it; unknown names do nothing.
    void setInitialScreen(const ZI50::str& name);
    // The current screen's name ("" when there are no screens).
    ZI50::str getCurrentScreen() const;
    // Id of the first screen of that name (case-sensitive), or -1.
    int getScreenId(const ZI50::str& name) const;
    // The screen as a level screen; empty when out of range or plain.
    std::shared_ptr<KGameScreenLevel> castToScreenLevel(unsigned id) const;
    ScreenPtr getScreen(unsigned id) const;
    size_t getScreenCount() const { return mScreens.size(); }

    virtual void addScreen(const ZI50::str& name);
    virtual ScreenPtr createScreen(const ZI50::str& name);
    virtual std::shared_ptr<KGameScreenLevel> createScreenLevel(const ZI50::str& name);
    // Registers a level screen unless the name exists, then sets the level
    // data when the screen of that name is a level screen.
    virtual void addLevelScreen(const ZI50::str& name, int32_t level, int32_t venue, const ZI50::str& mode);
    // Records one transition; both screens must be registered.
    void addTransition(const ZI50::str& name, const ZI50::str& from, const ZI50::str& to, bool modal,
                       int32_t level, int32_t venue, const ZI50::str& mode, const ZI50::str& music);
    // The record of (from-screen, transition); the default record when unset.
    dataTransition getTransitionData(int fromScreen, int transition) const;

    // Requests the named transition from the current screen (a request still
    // pending is replaced). Runs it at once unless a loading screen delays it.
    // The flag has no effect.
    virtual void doTransition(const ZI50::str& name, bool flag);
    virtual void doTransitionFromLua(const ZI50::str& name);
    // Performs the pending transition when its time has come: 0 when it
    // performed one, 1 otherwise. A transition the current screen does not
    // have is refused with a debug line naming "transitions.csv" and the
    // damaged-data notice (never a silent re-show of the screen).
    int Update();
    // True when the current screen has a transition of that name.
    bool hasTransition(const ZI50::str& name) const;
    // A screen script that could not be used: the flow goes back to the
    // screen it came from (closing the modal step when it was modal), or to
    // the main menu when the screen it left is gone (cleared).
    void screenFailed(bool modal, bool cleared);
    // A screen or dialog file failed to load or to build (Lua's
    // OnScreenFailed): the flow's own screen is left as screenFailed says, a
    // cleared screen ends on the main menu, and the player sees the
    // damaged-data notice.
    void screenScriptFailed(const ZI50::str& file, bool cleared, bool modal);
    void doTransitionData(const ZI50::str& name, int32_t level, int32_t venue, bool modal);
    void doTransitionData(const ZI50::str& name, int32_t level, int32_t venue, const ZI50::str& mode, bool modal);
    // Shows a screen; a plain show first pops one modal window per saved screen.
    void setActiveScreen(unsigned id, bool modal);
    // Back to the screen and music saved by the last modal transition; closes
    // no window (the modal screen's script closes its own).
    void closeModal();

    // The loading screen: a fade window "loadingscreen" in the top modal
    // window (depth 1) or anywhere below its parent (depth -1), plus the
    // activity indicator; the next transition then waits for the third update.
    void showLoadingScreen() { showLoadingScreenWithDepth(1); }
    void showLoadingScreenOnParent() { showLoadingScreenWithDepth(-1); }
    void showLoadingScreenWithDepth(int depth);

    const ZI50::str& getPendingTransition() const { return mPendingTransition; }
    int getLoadingDelay() const { return mLoadingDelay; }
    const std::list<int>& getSavedScreens() const { return mSavedScreens; }
    const std::list<ZI50::str>& getSavedMusic() const { return mSavedMusic; }
    KGameState& getStateMachine() { return mStateMachine; }

    // Value of a cell's leading decimal digits after blanks and a sign; 0
    // when it has none.
    static int32_t cellNumber(const ZI50::str& cell);

private:
    void doTransitionData(const ZI50::str& name, int32_t level, int32_t venue, const ZI50::str* mode, bool modal);
    void bindLuaFunctions(const std::shared_ptr<KGameFlow>& self);

    KGameState mStateMachine;
    std::vector<ScreenPtr> mScreens;
    std::vector<std::vector<dataTransition>> mTransitions;
    std::list<int> mSavedScreens;        // most recent first
    std::list<ZI50::str> mSavedMusic;    // in step with mSavedScreens
    ZI50::str mPendingTransition;
    int mLoadingDelay;
};

// Runs the flow's Update at every pass of the platform task list until a
// transition has been performed.
class GameFlowUpdateTask : public ZI50::TTask
{
public:
    bool DoTask() override;
};

extern std::shared_ptr<KGameFlow> gGameFlow;
