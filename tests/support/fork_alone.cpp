// Forks only while the calling thread is the process's only one (see
// fork_alone.h); the threads are read from /proc/self/task.
#include "fork_alone.h"
#include <chrono>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace forktest {

std::vector<std::string> OtherThreads()
{
    std::vector<std::string> names;
    // The kernel's thread id, since the folders under /proc/self/task are named by it.
    const std::string self = std::to_string(syscall(SYS_gettid));
    DIR* dir = opendir("/proc/self/task");
    if (!dir)
        return names;
    while (dirent* entry = readdir(dir)) {
        const std::string id = entry->d_name;
        if (id == "." || id == ".." || id == self)
            continue;
        // A thread may end between the listing and this read; its name is then empty, but it is
        // still reported for this pass.
        std::ifstream comm("/proc/self/task/" + id + "/comm");
        std::string name;
        std::getline(comm, name);
        names.push_back(id + " (" + name + ")");
    }
    closedir(dir);
    return names;
}

pid_t ForkAlone()
{
    // A thread that is just ending may still be listed for a moment, so the list is read again
    // every 5 ms for up to two seconds before giving up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    std::vector<std::string> others = OtherThreads();
    while (!others.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        others = OtherThreads();
    }
    if (others.empty())
        return fork();
    std::string list;
    for (const std::string& name : others)
        list += (list.empty() ? "" : ", ") + name;
    ADD_FAILURE() << "not forked: other threads run (" << list
                  << "); a lock one of them holds would never be released in the child";
    return -1;
}

// Returns the child's exit status (0 to 255), the negated signal number if a signal ended it (-9
// for SIGKILL), or -1000 when there was no fork, a value neither of the others can take. Just the
// low 8 bits of the body's result survive: 256 arrives as 0.
int RunInChild(const std::function<int()>& body)
{
    const pid_t pid = ForkAlone();
    if (pid < 0)
        return -1000;
    if (pid == 0)
        _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

} // namespace forktest
