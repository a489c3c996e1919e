// Where the resources folder (the bundle) is: --bundle=DIR among the program's
// arguments, then $VANTREL_BUNDLE, then the places next to the executable.
#include <sys/stat.h>
#include <cstdlib>
#include "cv/host.h"
#include "cv/platform.h"
#include "host/host_options.h"

namespace ZI50 {

namespace {
bool IsFolder(const std::string& path)
{
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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
    if (!o.mBundle.empty())
        return IsFolder(o.mBundle) ? str(o.mBundle.c_str()) : str();
    const char* env = getenv("VANTREL_BUNDLE");
    if (env && IsFolder(env))
        return str(env);
    return cvFindBundleDir(static_cast<int>(argv.size()), argv.data());
}

} // namespace ZI50
