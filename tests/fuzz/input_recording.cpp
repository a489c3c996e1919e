// Fuzz target: input recordings ("user:record.csv") read back for replay. Any
// bytes give some recorded events of known kinds, never a crash; a file that
// was read switches the manager to replay, and the seed the generator runs
// from is the one the manager reports.
#include "cv/file.h"
#include "toskel/input/gameinput.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ZI50;
    TFile::AddMemoryFile(str("fuzz/record.csv"), data, (unsigned)size);
    KGameInput input;
    input.setSeed(7);
    // An empty input may leave no file to read.
    const bool read = input.loadRecording(str("fuzz/record.csv"));
    if (read != (input.getMode() == KGameInput::kModeReplay))
        __builtin_trap();
    for (const auto& event : *input.getRecordedEvents()) {
        if (KGameInput::getEventStr(event->mType).empty() || event->mType == kEventRandomNumber)
            __builtin_trap();
    }
    ZI50::TRandom same;
    same.Seed(input.getSeed());
    if (input.GetRandomNumber() != same.Rand32())
        __builtin_trap();
    TFile::AddMemoryFile(str("fuzz/record.csv"), nullptr, 0);
    return 0;
}
