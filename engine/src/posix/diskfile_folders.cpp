// The platform clock and the folders of this platform: the resources bundle
// beside the executable, "user:" and "common:" under $XDG_DATA_HOME (made by
// the first write there, TFile::MakeFoldersFor), and the preferred language
// from the locale variables.
// Depends on: cv/platform.h, POSIX (readlink).
#include "cv/platform.h"
#include "cv/platformdata.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

namespace ZI50 {

namespace {

// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share.
std::string DataHome()
{
    const char* xdg = getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return xdg;
    const char* home = getenv("HOME");
    return std::string(home && home[0] ? home : "/tmp") + "/.local/share";
}

} // namespace

unsigned cvGetMsSinceStart()
{
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return unsigned(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

unsigned TPlatform::GetTime()
{
    return TPlatformData::GetMsSinceStart(); // the host's fixed clock when one is set
}

void TPlatform::Sleep(unsigned milliseconds)
{
    std::this_thread::sleep_for(std::chrono::microseconds(uint64_t(milliseconds) * 1000));
}

str cvGetBundleName()
{
    return str("tarrowin");
}

str cvGetBundleVersion()
{
    return str(VANTREL_BUNDLE_VERSION);
}

str cvGetExecutableDir()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return str();
    buf[n] = 0;
    char* slash = strrchr(buf, '/');
    if (!slash)
        return str();
    *slash = 0;
    return str(buf[0] ? buf : "/");
}

str cvGetUserDataDir()
{
    return str((DataHome() + "/" + cvGetBundleName().get_utf8()).c_str());
}

str cvGetCommonDataDir()
{
    return str((DataHome() + "/corvane/" + cvGetBundleName().get_utf8()).c_str());
}

str cvGetPreferredLanguage()
{
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* v = getenv(var);
        if (!v || !v[0])
            continue;
        std::string code;
        for (const char* p = v; *p && code.size() < 31; ++p)
        {
            char c = *p;
            if (c >= 'A' && c <= 'Z')
                c = char(c + 32);
            if (c < 'a' || c > 'z')
                break;
            code += c;
        }
        // "C" and "POSIX" name no language.
        if (code.empty() || code == "c" || code == "posix")
            return str("en");
        return str(code.c_str());
    }
    return str("en");
}

} // namespace ZI50
