// Starting the desktop's browser on a link: xdg-open (or the program named by
// $VANTREL_BROWSER) started with posix_spawnp and an argument vector, never
// through a shell; a detached thread reaps it so that no zombie is left. A
// missing opener, or one that fails, is written to the debug log.
#include <spawn.h>
#include <sys/wait.h>
#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>
#include <cstdlib>
#include <cstdio>
#include <thread>
#include "cv/dbg.h"
#include "cv/host.h"
#include "cv/link.h"

extern char** environ;

namespace ZI50 {

namespace {

// Whether the program can be found: a path as given, a bare name along $PATH.
bool FindProgram(const char* program)
{
    if (strchr(program, '/'))
        return access(program, X_OK) == 0;
    const char* path = getenv("PATH");
    std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string full = (dir.empty() ? std::string(".") : dir) + "/" + program;
        if (access(full.c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

} // namespace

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
    if (!FindProgram(program)) {
        cvWriteDbg("Warning: no link opener: \"%s\" is not installed (the package xdg-utils brings it);"
                   " the link is not opened", program);
        return false;
    }
    str escaped = cvEscapeUrl(url);
    char* argv[] = {const_cast<char*>(program), const_cast<char*>(escaped.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
    if (rc != 0) {
        cvWriteDbg("Warning: the browser (%s) could not be started", program);
        return false;
    }
    std::string name = program;
    std::thread([pid, name]() {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // xdg-open answers non-zero when the desktop has nothing to open
        // the link with.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            cvWriteDbg("Warning: the link opener (%s) could not open the link (status %d)", name.c_str(),
                       WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }).detach();
    return true;
}

bool cvHostCanOpenMail()
{
    const char* program = getenv("VANTREL_BROWSER");
    if (program && *program)
        return FindProgram(program);
    if (cvHostIsHeadless() || !FindProgram("xdg-open") || !FindProgram("xdg-mime"))
        return false;
    // The command is fixed text: nothing of the player's reaches the shell.
    FILE* answer = popen("xdg-mime query default x-scheme-handler/mailto 2>/dev/null", "r");
    if (!answer)
        return false;
    char line[256] = {0};
    const bool named = fgets(line, sizeof line, answer) && line[0] != '\n' && line[0] != '\0';
    pclose(answer);
    return named;
}

} // namespace ZI50
