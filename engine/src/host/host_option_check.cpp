// The program's strict reading of its command line: every argument must be
// an option the host or the engine knows, with a value that parses, before
// anything starts. A run whose options are wrong would otherwise run for ever
// or write nothing where it was asked to.
#include "cv/dbg.h"
#include "cv/host.h"
#include "host/host_options.h"
#include "host/screenshot.h"
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ZI50 {

namespace {

// The folder a file would be written in: it must exist and take new files.
bool OptCheckWritableFolder(const std::string& file)
{
    size_t slash = file.rfind('/');
    std::string dir = slash == std::string::npos ? std::string(".") : file.substr(0, slash > 0 ? slash : 1);
    return access(dir.c_str(), W_OK | X_OK) == 0;
}

std::vector<std::string> OptCheckProblems(const THostOptions& o)
{
    std::vector<std::string> problems = o.mErrors;
    for (const std::string& arg : o.mUnknown)
        problems.push_back("unknown option \"" + arg + "\"");
    if (o.mFrames == 0)
        problems.push_back("bad --frames value \"0\" (frames are counted from 1)");
    const std::string refused = o.mScreenshot.empty() ? std::string() : ScreenshotTargetProblem(o.mScreenshot);
    if (!refused.empty())
        problems.push_back(refused);
    else if (!o.mScreenshot.empty() && !OptCheckWritableFolder(o.mScreenshot))
        problems.push_back("the screenshot \"" + o.mScreenshot + "\" cannot be written (no such folder, or not writable)");
    struct stat info;
    if (!o.mTouches.empty() && (stat(o.mTouches.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
                                access(o.mTouches.c_str(), R_OK) != 0))
        problems.push_back("--touches: \"" + o.mTouches + "\" is not a readable plain file");
    return problems;
}

} // namespace

int cvHostCheckOptions(int argc, char** argv)
{
    THostOptions options = ParseHostOptions(argc, argv);
    std::vector<std::string> problems = OptCheckProblems(options);
    for (const std::string& p : problems)
        cvWriteDbg("ERROR: %s", p.c_str());
    if (problems.empty())
        return 0;
    cvWriteDbg("ERROR: options are --headless, --frames=N (N from 1), --frame-ms=F, --screenshot=FILE, "
               "--touches=FILE, --bundle=DIR, --draw-every=N, --check-display");
    return 2;
}

} // namespace ZI50
