// Forking a test process: the child runs a copy of the forking thread alone,
// with every lock as the other threads left it at the fork. A lock one of
// them held then (the sound manager's, the asset loader's, a pool's) is never
// released in the child, and the child's first use of it waits for ever. A
// test that runs code of its own in a child forks through ForkAlone, which
// forks only while the calling thread is the process's only one.
#pragma once
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace forktest {

// The names of the process's threads other than the calling one.
std::vector<std::string> OtherThreads();

// fork() while the calling thread runs alone. With other threads still
// running after a short wait (a thread just joined may linger a moment), no
// child is made: a test failure names them and the result is -1.
pid_t ForkAlone();

// Runs body in a child forked alone; returns the child's exit status (body's
// result), -signal when a signal ended it, -1000 when no child could be made.
int RunInChild(const std::function<int()>& body);

} // namespace forktest
