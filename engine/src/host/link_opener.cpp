// Starting the desktop's browser on a link: xdg-open (or the program named by
// $VANTREL_BROWSER) started with posix_spawnp and an argument vector, never
// through a shell; a detached thread reaps it so that no zombie is left.
#include <spawn.h>
#include <sys/wait.h>
#include <cerrno>
#include <cstdlib>
#include <thread>
#include "cv/dbg.h"
#include "cv/host.h"
#include "cv/link.h"

extern char** environ;

namespace ZI50 {

bool cvHostLaunchBrowser(const char* url)
{
    if (!cvIsOpenableUrl(url))
        return false;
    const char* program = getenv("VANTREL_BROWSER");
    if (!program || !*program) {
        if (cvHostIsHeadless()) {
            cvWriteDbg("Warning: no browser in a run without a window");
            return false;
        }
        program = "xdg-open";
    }
    str escaped = cvEscapeUrl(url);
    char* argv[] = {const_cast<char*>(program), const_cast<char*>(escaped.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
    if (rc != 0) {
        cvWriteDbg("Warning: the browser (%s) could not be started", program);
        return false;
    }
    std::thread([pid]() {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace ZI50
