// Where the resources folder (the bundle) is: --bundle=DIR among the program's
// arguments, then $VANTREL_BUNDLE, then the places beside the executable (the
// build puts it at build/bundle beside build/game/tarrowin), then the prefix
// the program is installed in (<prefix>/games/tarrowin reads
// <prefix>/share/games/tarrowin, where Debian keeps a game's data; an install
// beside other programs, <prefix>/bin, reads <prefix>/share/tarrowin). A
// folder counts only when it holds the bundle's
// "assets" folder; when none does, one debug line names every folder tried.
#include <sys/stat.h>
#include <cstdlib>
#include <filesystem>
#include "cv/dbg.h"
#include "cv/host.h"
#include "cv/platform.h"
#include "host/host_options.h"

namespace ZI50 {

namespace {
bool IsResourceFolder(const std::string& path)
{
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsBundle(const std::string& path)
{
    return IsResourceFolder(path + "/assets");
}

// A folder named relative to the folder the program was started in (the
// lookup is made again after the resources folder became the working one).
std::string FromLaunch(const std::string& path)
{
    if (path.empty() || path[0] == '/' || HostLaunchDir().empty())
        return path;
    return HostLaunchDir() + "/" + path;
}

// Once per run (the lookup is made again by later callers): which folder the
// resources come from, so that a log tells an installed copy from a build tree's.
str Found(const std::string& dir)
{
    static bool reported = false;
    if (!reported) {
        reported = true;
        cvWriteDbg("Resources folder: %s", dir.c_str());
    }
    return str(dir.c_str());
}

// Once per run, as above.
void ReportMissing(const std::vector<std::string>& tried, const char* how)
{
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    std::string list;
    for (const std::string& t : tried)
        list += (list.empty() ? "'" : ", '") + t + "'";
    cvWriteDbg("ERROR: no resources folder (a folder holding the game's \"assets\") %s: tried %s", how,
               list.c_str());
}
} // namespace

str cvHostResourcesDir()
{
    HostLaunchDir(); // noted before the resources folder becomes the working folder
    std::vector<std::string> args = ReadOwnArguments();
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    THostOptions o = ParseHostOptions(static_cast<int>(argv.size()), argv.data());
    if (!o.mBundle.empty()) {
        std::string dir = FromLaunch(o.mBundle);
        if (IsBundle(dir))
            return Found(dir);
        ReportMissing({dir}, "given with --bundle");
        return str();
    }
    const char* env = getenv("VANTREL_BUNDLE");
    if (env && *env) {
        std::string dir = FromLaunch(env);
        if (IsBundle(dir))
            return Found(dir);
        ReportMissing({dir}, "named by VANTREL_BUNDLE");
        return str();
    }
    std::string exe = cvGetExecutableDir().get_utf8();
    std::vector<std::string> tried;
    if (!exe.empty()) {
        const std::string name = cvGetBundleName().get_utf8();
        tried = {exe + "/bundle", exe + "/../bundle", exe + "/../share/games/" + name, exe + "/../share/" + name};
        for (std::string& t : tried) {
            // The executable's folder is a real path (symbolic links resolved),
            // so ".." steps out of it as written: /usr/share/games/tarrowin, not
            // /usr/games/../share/games/tarrowin, in the folder the game runs in and
            // in the lines that name it.
            t = std::filesystem::path(t).lexically_normal().string();
            if (IsBundle(t))
                return Found(t);
        }
    }
    ReportMissing(tried, "beside the program (or give --bundle=DIR)");
    return str();
}

} // namespace ZI50
