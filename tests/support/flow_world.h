// Fixtures of the screen-flow and application tests: a window manager with
// an attached window script (screen library included), an asset registry,
// a sound manager on the null driver (none in a world whose tests fork: its
// threads would keep the process from forking, fork_alone.h), a fake clock,
// and helpers that record which screen scripts the flow queued instead of
// running them.
#pragma once
#include "cv/assetmanager.h"
#include "cv/soundmanager.h"
#include "cv/windowscript.h"
#include "lua_testutil.h"
#include "lua_windows.h"
#include "snd_testenv.h"
#include <memory>
#include <string>
#include <vector>

namespace flowtest {

struct FlowWorld {
    luatest::FakeTime time{1000};
    ZI50::TAssetManager assets;
    std::unique_ptr<ZI50::TSoundManager> sound;
    luatest::WindowWorld windows;
    ZI50::TWindowScript* script;  // owned by the manager once attached
    TSndTestEnv files;

    enum Sound { kWithSound, kNoSound };
    explicit FlowWorld(Sound withSound = kWithSound);
    ~FlowWorld();
    ZI50::TWindowManager& manager() { return windows.manager; }
    void Lua(const std::string& text);
    std::string Str(const char* global);
    double Num(const char* global);

    // Writes a text file into the private folder; returns its logical name.
    std::string Write(const std::string& relative, const std::string& text);
    // A short Ogg file; returns its logical name (usable as a music name).
    std::string Music(const std::string& relative);

    // Replaces SwapToModal and DoModal by recorders; TakeShown runs what the
    // queue holds and returns "swap:<file>" / "modal:<file>" in order.
    void RecordScreens();
    std::vector<std::string> TakeShown();
    int QueueLength();
    int ModalCount() const { return (int)windows.manager.GetModalStack().size(); }
};

// Resets the game-wide singletons the flow and the shell use.
void ResetGameSingletons();

} // namespace flowtest
