// Parsing of the host options: --headless, --frames, --screenshot, --frame-ms,
// --touches, --bundle, --draw-every. Values must be complete numbers; anything else is an error.
#include "host/host_options.h"
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace ZI50 {

namespace {

// Matches only the name followed directly by "=": "--frames=30" gives "30" and "--frames=" gives
// an empty value, while a bare "--frames" is no match and ends among the unknown arguments.
bool TakeValue(const char* arg, const char* name, std::string* value)
{
    size_t n = strlen(name);
    if (strncmp(arg, name, n) != 0 || arg[n] != '=')
        return false;
    *value = arg + n + 1;
    return true;
}

// Leaves *out alone on failure, so callers keep whatever value they had.
bool ParseLong(const std::string& text, long* out)
{
    if (text.empty())
        return false;
    // strtol reports overflow through errno and never clears it, so an old error would otherwise
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    long v = strtol(text.c_str(), &end, 10);
    // "12x" stops at the "x" and is refused. Negative numbers are too, so -1 for "no limit" cannot
    // be typed.
    if (errno != 0 || *end != '\0' || v < 0)
        return false;
    *out = v;
    return true;
}

bool ParseMs(const std::string& text, double* out)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    double v = strtod(text.c_str(), &end);
    // strtod also reads "nan" and "inf", hence the isfinite test. Zero is refused because a stored
    // 0 means the real clock.
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || v <= 0.0 || v > 60000.0)
        return false;
    *out = v;
    return true;
}

// A file name of the command line, relative to the folder the program was
// started in (the working folder changes at start-up).
std::string FromLaunchDir(const std::string& path)
{
    // An empty name stays empty; joined to the folder it would look like a file that was asked
    // for.
    if (path.empty() || path[0] == '/' || HostLaunchDir().empty())
        return path;
    return HostLaunchDir() + "/" + path;
}

// An option that names a file or a folder must name one: "--bundle=" with
// nothing after it would otherwise quietly mean the default.
void NeedName(const char* option, const std::string& value, THostOptions* o)
{
    if (value.empty())
        o->mErrors.push_back(std::string("bad ") + option + " value \"\" (a name must follow the \"=\")");
}

// Options the engine reads from the whole command line itself.
bool IsEngineOption(const char* arg)
{
    // The first two match as prefixes, the others only as whole arguments.
    return strncmp(arg, "--cheat", 7) == 0 || strncmp(arg, "-url=", 5) == 0 || strcmp(arg, "--stringtest") == 0 ||
           strcmp(arg, "--fps") == 0;
}

} // namespace

const std::string& HostLaunchDir()
{
    // Worked out once, at the first call; a later change of working folder does not alter it.
    // Empty when getcwd fails.
    static const std::string dir = [] {
        char buffer[4096];
        return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
    }();
    return dir;
}

THostOptions ParseHostOptions(int argc, const char* const* argv)
{
    THostOptions o;
    // Read before the arguments so that --draw-every replaces it. A bad value here stays an error
    // even then.
    if (const char* every = getenv("VANTREL_DRAW_EVERY")) {
        long n = 0;
        if (ParseLong(every, &n) && n >= 1)
            o.mDrawEvery = n;
        else
            o.mErrors.push_back(std::string("bad VANTREL_DRAW_EVERY value \"") + every + "\"");
    }
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (!a)
            continue;
        std::string v;
        if (strcmp(a, "--headless") == 0) {
            o.mHeadless = true;
        } else if (strcmp(a, "--check-display") == 0) {
            o.mCheckDisplay = true;
        } else if (TakeValue(a, "--frames", &v)) {
            // "0" parses and is stored; OptCheckProblems refuses it later.
            if (!ParseLong(v, &o.mFrames)) {
                // Undoes an earlier good value: "--frames=5 --frames=x" ends with no limit and one
                // error.
                o.mFrames = -1;
                o.mErrors.push_back(std::string("bad --frames value \"") + v + "\"");
            }
        } else if (TakeValue(a, "--frame-ms", &v)) {
            if (!ParseMs(v, &o.mFrameMs)) {
                o.mFrameMs = 0.0;
                o.mErrors.push_back(std::string("bad --frame-ms value \"") + v + "\"");
            }
        } else if (TakeValue(a, "--screenshot", &v)) {
            o.mScreenshot = FromLaunchDir(v);
            NeedName("--screenshot", v, &o);
        } else if (TakeValue(a, "--touches", &v)) {
            o.mTouches = FromLaunchDir(v);
            NeedName("--touches", v, &o);
        } else if (TakeValue(a, "--draw-every", &v)) {
            long n = 0;
            // A bad value keeps the earlier one, which may come from the environment.
            if (ParseLong(v, &n) && n >= 1)
                o.mDrawEvery = n;
            else
                o.mErrors.push_back(std::string("bad --draw-every value \"") + v + "\"");
        } else if (TakeValue(a, "--bundle", &v)) {
            // Kept as typed, not joined to the launch folder.
            o.mBundle = v;
            NeedName("--bundle", v, &o);
        } else if (!IsEngineOption(a)) {
            o.mUnknown.push_back(a);
        }
    }
    return o;
}

// The first entry is the program's name, as in argv. Empty arguments are kept: "a\0\0b\0" gives
// "a", "" and "b".
std::vector<std::string> ReadOwnArguments()
{
    std::vector<std::string> args;
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    if (!in)
        return args;
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\0', start);
        // The last argument may lack its closing zero byte.
        if (end == std::string::npos)
            end = all.size();
        args.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return args;
}

} // namespace ZI50
