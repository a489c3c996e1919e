// A disk that fills, in a test's child process (forktest::RunInChild): a limit
// on the size a file may grow to. Writes past it fail (EFBIG) instead of
// ending the process: SIGXFSZ is ignored.
// Header only.
#pragma once
#include <csignal>
#include <sys/resource.h>

namespace forktest {

class TFileSizeLimit
{
public:
    // Files grow to at most bytes from now on; false when it could not be set.
    bool Set(rlim_t bytes)
    {
        signal(SIGXFSZ, SIG_IGN);
        if (getrlimit(RLIMIT_FSIZE, &mBefore) != 0)
            return false;
        rlimit limit = mBefore;
        limit.rlim_cur = bytes;
        return setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // The limit as it was before Set: writes go through again.
    bool Lift() { return setrlimit(RLIMIT_FSIZE, &mBefore) == 0; }

private:
    rlimit mBefore = {};
};

} // namespace forktest
