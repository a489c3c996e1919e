// The game-state bus: TGameState, a process-wide map of named string states
// that game, engine and scripts set, watched by an ordered list of handlers
// (TGameStateHandler) that may consume a state or answer reads. With no
// handler the bus is a plain key/value store. Main thread only, no lock.
// Depends on: cv/str.h; the Lua functions need Lua 5.1 (gamestate_lua.cpp).
#pragma once

#include "cv/str.h"

#include <map>
#include <vector>

struct lua_State;

namespace ZI50 {
class TGameState;
}

// An observer of the bus. The bus owns a registered handler and deletes it
// when the bus goes, right after calling ShutdownHandler once.
class TGameStateHandler
{
public:
    TGameStateHandler() : mShutdown(false) {}
    virtual ~TGameStateHandler() {}

    // Offered every state that is set (UTF-8). True consumes it: no later
    // handler sees it (the bus has stored it already).
    virtual bool SetState(const char* key, const char* value) = 0;
    // Given a key and the value read so far, the value to pass on. A returned
    // pointer need only stay valid until the next call on this handler.
    virtual const char* GetState(const char* key, const char* value) { return value; }
    virtual bool QueryRestartMode() { return false; }
    virtual bool QueryJumpToMenu() { return false; }
    virtual bool QueryMuteGame() { return false; }
    // The bus never asks this one; handlers may use it among themselves.
    virtual bool QueryPauseGame() { return false; }
    // Called once, just before the bus deletes the handler.
    virtual void ShutdownHandler() { mShutdown = true; }

    bool mShutdown;
};

// The bus's data: its state map, and (process-wide) the handler list and the
// singleton pointer. The handler list is static so that handlers can be
// registered before the bus exists.
class TGameStateData
{
public:
    // Every key ever set or read stays until the bus is deleted.
    std::map<ZI50::str, ZI50::str> mStates;

    static std::vector<TGameStateHandler*> mHandlers;  // registration order, owned
    static ZI50::TGameState* mGameState;               // null when no bus exists
};

namespace ZI50 {

class TGameState
{
public:
    static const char* const kMute;      // "mute"
    static const char* const kMaxLevel;  // "maxlevel"

    // The singleton. The first call made while the platform singleton exists
    // creates it; before the platform exists nothing is created and the
    // answer is null.
    static TGameState* GetInstance();
    // The singleton, created now whether or not a platform exists (tools and
    // tests that run the bus without the platform).
    static TGameState* CreateInstance();
    // Appends a handler; the bus owns it from now on. No duplicate check.
    static void RegisterHandler(TGameStateHandler* handler);
    // Deletes the bus (each handler gets ShutdownHandler, then is deleted).
    // Handlers registered while no bus existed are shut down and deleted too.
    static void Delete();

    // A key that begins with "++" counts: the state named by the rest of the
    // key becomes its current value read as an integer plus 1 (value ignored).
    // The state is stored, then offered to the handlers in registration order
    // until one consumes it.
    void SetState(const str& key, const str& value);
    void SetState(const str& key, int value);
    // The stored value ("" and a new empty entry when absent), passed through
    // every handler's GetState in registration order.
    str GetState(const str& key);

    // The first handler answering true answers; otherwise the "mute" state
    // read as an integer is not 0.
    bool QueryMuteGame();
    bool QueryRestartMode();
    bool QueryJumpToMenu();

    // Registers the Lua globals "GetState", "_SetState", "QueryMuteGame",
    // "QueryRestartMode" and "QueryJumpToMenu" in a Lua state. They act on the
    // singleton at call time, so they stay safe after the bus is deleted.
    // A new bus registers them in the window manager's script itself.
    static void RegisterScriptFunctions(lua_State* L);

    virtual ~TGameState();

private:
    TGameState();
    TGameState(const TGameState&) = delete;
    TGameState& operator=(const TGameState&) = delete;

    static void ShutDownHandlers();
    // The Lua functions in the window manager's script, when there is one.
    static void RegisterInWindowScript();

    TGameStateData* mData;
};

// Integer reading shared by the bus and the metrics handlers: like the C
// library's atoi (leading blanks, an optional sign, then digits; 0 when there
// are none) but saturating instead of overflowing.
long long cvStateToInteger(const char* text);

} // namespace ZI50
