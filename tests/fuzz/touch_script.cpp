// Fuzz target: the scripted-touch reader (--touches=FILE) on any bytes. The
// touches must come out in frame order with known phases and no negative
// frame, and taking them frame by frame must hand each over exactly once.
#include "../../engine/src/host/touch_script.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ZI50;
    TTouchScript script;
    std::vector<std::string> errors;
    script.Parse(std::string(reinterpret_cast<const char*>(data), size), &errors);
    const std::vector<TScriptedTouch>& all = script.GetAll();
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].mFrame < 0 || all[i].mPhase < 0 || all[i].mPhase > kScriptedKeyPhase)
            __builtin_trap();
        if (i > 0 && all[i].mFrame < all[i - 1].mFrame)
            __builtin_trap();
    }
    // The frames that hold touches, each taken once (not a walk over every
    // frame number up to the last, which may be huge).
    size_t taken = 0;
    const size_t total = all.size();
    std::vector<long> frames;
    for (const TScriptedTouch& t : all)
        if (frames.empty() || frames.back() != t.mFrame)
            frames.push_back(t.mFrame);
    for (long frame : frames)
        taken += script.TakeFrame(frame).size();
    if (taken != total || !script.Empty())
        __builtin_trap();
    return 0;
}
