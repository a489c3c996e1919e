// Fuzz target: the program's command line from any bytes (arguments split at
// zero bytes and line ends). The host options must keep their ranges, every
// argument must be taken, reported as unknown or reported as a bad value, and
// the program's check must answer 0 or 2 (the option-error status).
#include "../../engine/src/host/host_options.h"
#include "cv/host.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ZI50;
    std::vector<std::string> args{"tarrowin"};
    std::string current;
    for (size_t i = 0; i < size && args.size() < 64; ++i) {
        char c = static_cast<char>(data[i]);
        if (c == '\0' || c == '\n') {
            args.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    args.push_back(current);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    const int argc = static_cast<int>(args.size());

    THostOptions o = ParseHostOptions(argc, argv.data());
    if (o.mFrames < -1 || o.mFrameMs < 0.0 || o.mFrameMs > 60000.0 || o.mDrawEvery < 1)
        __builtin_trap();
    if (o.mUnknown.size() + o.mErrors.size() > args.size())
        __builtin_trap();
    int status = cvHostCheckOptions(argc, argv.data());
    if (status != 0 && status != 2)
        __builtin_trap();
    if (status == 0 && (!o.mUnknown.empty() || !o.mErrors.empty()))
        __builtin_trap();
    return 0;
}
