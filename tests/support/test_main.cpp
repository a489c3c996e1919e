// Entry point of every test binary: puts the engine on its null and headless
// backends and points the user folders at a private temporary folder.
#include <gtest/gtest.h>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <filesystem>
#include <string>
#include <unistd.h>

static void SetDefault(const char* name, const char* value)
{
    setenv(name, value, 0);
}

#ifndef VANTREL_SANITIZED
// A crash names the test it ended and the calls that led to it before the
// process dies as it would have: a crash on another machine is then readable
// from its log alone. (Under the sanitizers their own reports do this.)
static void ReportCrash(int sig)
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string line = std::string("\n*** signal ") + strsignal(sig) + " in " +
                       (test ? std::string(test->test_suite_name()) + "." + test->name() : "no test") + "\n";
    (void)!write(STDERR_FILENO, line.data(), line.size());
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    signal(sig, SIG_DFL);
    raise(sig);
}

static void ReportCrashes()
{
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        signal(sig, ReportCrash);
}
#else
static void ReportCrashes() {}
#endif

int main(int argc, char** argv)
{
    ReportCrashes();
    // Each test process gets its own data home so runs never share player data;
    // the temporary folders its tests make go in it too.
    std::string tmpl = "/tmp/vantrel-test-XXXXXX";
    bool made = mkdtemp(tmpl.data()) != nullptr;
    if (made) {
        SetDefault("XDG_DATA_HOME", tmpl.c_str());
        setenv("VANTREL_TEST_SCRATCH", tmpl.c_str(), 1);
    }
    SetDefault("ALSOFT_DRIVERS", "null");
    SetDefault("SDL_AUDIODRIVER", "dummy");
    // The rasteriser draws on the drawing thread: tests run several at a time,
    // so rasteriser threads of their own only add handing over and waiting.
    SetDefault("LP_NUM_THREADS", "0");
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    // The folder goes with a passing process: thousands of runs must not fill
    // /tmp. A failing one leaves it, with the frames and files its failures name.
    std::error_code ignored;
    if (made && result == 0)
        std::filesystem::remove_all(tmpl, ignored);
    return result;
}
