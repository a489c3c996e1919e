// Entry point of every test binary: puts the engine on its null and headless
// backends and points the user folders at a private temporary folder.
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <unistd.h>

static void SetDefault(const char* name, const char* value)
{
    setenv(name, value, 0);
}

int main(int argc, char** argv)
{
    // Each test process gets its own data home so runs never share player data.
    std::string tmpl = "/tmp/vantrel-test-XXXXXX";
    if (char* dir = mkdtemp(tmpl.data()))
        SetDefault("XDG_DATA_HOME", dir);
    SetDefault("ALSOFT_DRIVERS", "null");
    SetDefault("SDL_AUDIODRIVER", "dummy");
    // The rasteriser draws on the drawing thread: tests run several at a time,
    // so rasteriser threads of their own only add handing over and waiting.
    SetDefault("LP_NUM_THREADS", "0");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
