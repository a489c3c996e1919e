// The game installed as a player installs it: `cmake --install` of this build
// tree into a scratch prefix, once per test process. The installed program,
// started far from the build tree, finds its resources in its own prefix and
// starts to the main menu; it looks for them in the documented order; its menu
// entry passes desktop-file-validate and names the installed program; its icon
// is there at every size; nothing installed reaches back into the build tree.
// The Debian packages a tree made (scripts/package.sh) pass lintian.
#include "gamerun.h"
#include "golden.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kBuildTree = VANTREL_BINARY_DIR;

std::string Quote(const std::string& s)
{
    return "'" + s + "'";
}

// Runs a shell command: its exit status, with standard output and error in *out.
int Shell(const std::string& command, std::string* out)
{
    out->clear();
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p)
        return -1;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        out->append(buf, n);
    int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The value of key in the build tree's CMake cache ("" when missing).
std::string CacheValue(const std::string& key)
{
    std::ifstream in(kBuildTree + "/CMakeCache.txt");
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, key.size() + 1, key + ":") == 0)
            return line.substr(line.find('=') + 1);
    return std::string();
}

struct TInstall
{
    std::string prefix;   // real path (symbolic links resolved), as the program sees itself
    int status = -1;
    std::string log;
};

// The install of this tree's game into a new scratch prefix: its two
// components, the resources ("data") and the program ("tarrowin"), one at a
// time, so that a whole install's manifest in the tree stays as it was.
const TInstall& Installed()
{
    static const TInstall install = [] {
        TInstall i;
        const std::string prefix = gamerun::TempDir("install") + "/prefix";
        for (const char* component : {"data", "tarrowin"}) {
            std::string log;
            i.status = Shell(Quote(CacheValue("CMAKE_COMMAND")) + " --install " + Quote(kBuildTree) +
                                 " --component " + component + " --prefix " + Quote(prefix),
                             &log);
            i.log += log;
            if (i.status != 0)
                break;
        }
        i.prefix = fs::weakly_canonical(prefix).string();
        return i;
    }();
    return install;
}

class InstalledGame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!fs::exists(gamerun::kProgram) || !fs::exists(gamerun::kBundle + "/assets/scripts/mainloop.lua"))
            GTEST_SKIP() << "the program or the bundle is not built";
        // Nothing but the program's own lookup may name its resources.
        unsetenv("VANTREL_BUNDLE");
        unsetenv("LD_LIBRARY_PATH");
        ASSERT_EQ(0, Installed().status) << Installed().log;
        prefix = Installed().prefix;
        program = prefix + "/games/tarrowin";
        resources = prefix + "/share/games/tarrowin";
        dir = gamerun::TempDir("installed-run");
    }
    void TearDown() override
    {
        if (!dir.empty() && !HasFailure())
            fs::remove_all(dir);
    }
    // A run of the installed program, started in a folder of its own, to
    // frame `frames`; extra options and environment as given.
    gamerun::TRun Run(int frames, const std::vector<std::string>& options = {},
                      const std::vector<std::pair<std::string, std::string>>& env = {})
    {
        gamerun::TRunSpec spec;
        spec.program = program;
        spec.bundle.clear();
        spec.home = dir + "/home";
        spec.options = {"--frames=" + std::to_string(frames)};
        spec.options.insert(spec.options.end(), options.begin(), options.end());
        spec.env = env;
        return gamerun::RunGame(spec);
    }

    std::string prefix, program, resources, dir;
};

// The player's first start of the installed game: the main menu, drawn from
// the resources in the prefix.
TEST_F(InstalledGame, StartsFromItsOwnPrefixToTheMainMenu)
{
    ASSERT_TRUE(fs::exists(resources + "/assets/settings.xml")) << Installed().log;
    const std::string shot = dir + "/mainmenu.png";
    gamerun::TRun run = Run(120, {"--screenshot=" + shot});
    EXPECT_EQ(0, run.status) << run.log;
    EXPECT_EQ("", gamerun::OwnLeaks(run.log));
    EXPECT_NE(std::string::npos, run.log.find("Resources folder: " + resources + "\n")) << run.log;
    EXPECT_EQ(std::string::npos, run.log.find(kBuildTree + "/")) << run.log;
    EXPECT_EQ(0, gamerun::CountLines(run.log, "Lua error")) << run.log;
    // The picture a fresh player sees from the build tree's program (the
    // golden image is that test's: this one never rewrites it).
    std::string why;
    if (!getenv("VANTREL_UPDATE_GOLDEN")) {
        EXPECT_TRUE(gamerun::ShotMatchesGolden(shot, "tests/game/bundle/golden", "mainmenu", gamerun::kGoldenTolerance,
                                               gamerun::kGoldenMaxFraction,
                                               kBuildTree + "/installed-mainmenu.actual.png", &why))
            << why;
    }

    // The installed program loads the installed engine and game libraries
    // (trees built with shared libraries), never the build tree's.
    std::string libs;
    ASSERT_EQ(0, Shell("LD_TRACE_LOADED_OBJECTS=1 " + Quote(program), &libs)) << libs;
    EXPECT_EQ(std::string::npos, libs.find(kBuildTree + "/")) << libs;
    EXPECT_EQ(std::string::npos, libs.find("not found")) << libs;
}

// --bundle, then VANTREL_BUNDLE, then a bundle beside the program, then the
// prefix. The folders beside and elsewhere hold the installed assets (linked).
// The runs end at once (--check-display), after the resources folder was
// chosen and its settings read: status 0 or 1 with a display or without.
TEST_F(InstalledGame, LooksForItsResourcesInOrder)
{
    const std::string beside = prefix + "/games/bundle", elsewhere = dir + "/elsewhere";
    for (const std::string& folder : {beside, elsewhere}) {
        fs::create_directories(folder);
        fs::create_directory_symlink(resources + "/assets", folder + "/assets");
    }
    struct TCase
    {
        const char* what;
        std::vector<std::string> options;
        std::vector<std::pair<std::string, std::string>> env;
        std::string expected;
    };
    const std::vector<TCase> cases = {
        {"beside the program before the prefix", {}, {}, beside},
        {"VANTREL_BUNDLE before the program's folder", {}, {{"VANTREL_BUNDLE", resources}}, resources},
        {"--bundle before VANTREL_BUNDLE", {"--bundle=" + elsewhere}, {{"VANTREL_BUNDLE", resources}}, elsewhere},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> options = c.options;
        options.push_back("--check-display");
        gamerun::TRun run = Run(1, options, c.env);
        EXPECT_TRUE(run.status == 0 || run.status == 1) << c.what << "\n" << run.log;
        EXPECT_NE(std::string::npos, run.log.find("Resources folder: " + c.expected + "\n")) << c.what << "\n"
                                                                                              << run.log;
    }
    fs::remove_all(beside);
}

// The PNG's width and height from its header (0, 0 when it is no PNG).
std::pair<int, int> PngSize(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G')
        return {0, 0};
    auto word = [&](int at) { return int(h[at]) << 24 | int(h[at + 1]) << 16 | int(h[at + 2]) << 8 | int(h[at + 3]); };
    return {word(16), word(20)};
}

// The menu entry follows the desktop conventions and starts the installed
// program; the icon it names is there at every size desktops ask for.
TEST_F(InstalledGame, MenuEntryAndIconFollowTheDesktopConventions)
{
    const std::string entry = prefix + "/share/applications/tarrowin.desktop";
    std::string out;
    EXPECT_EQ(0, Shell("desktop-file-validate " + Quote(entry), &out)) << out;
    EXPECT_EQ("", out);

    std::ifstream in(entry);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    for (const std::string& line :
         {"Exec=" + program, "TryExec=" + program, std::string("Icon=tarrowin"), std::string("Type=Application")})
        EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), line)) << line << " in " << entry;
    const auto categories = std::find_if(lines.begin(), lines.end(),
                                         [](const std::string& l) { return l.rfind("Categories=Game;", 0) == 0; });
    EXPECT_NE(lines.end(), categories) << "a Game category in " << entry;

    const std::string icons = prefix + "/share/icons/hicolor/";
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string wh = std::to_string(size) + "x" + std::to_string(size);
        EXPECT_EQ(std::make_pair(size, size), PngSize(icons + wh + "/apps/tarrowin.png")) << wh;
    }
    EXPECT_TRUE(fs::is_regular_file(icons + "scalable/apps/tarrowin.svg"));
}

// The packages scripts/package.sh made in this tree (a tree configured by it:
// hardened, optimised, with packed resources) follow Debian's policy as
// lintian reads it: not one error or warning. Other trees make no packages.
TEST(DebianPackages, PassLintianWithoutErrorOrWarning)
{
    std::vector<std::string> debs;
    for (const char* name : {"tarrowin_", "tarrowin-data_"}) {
        for (const fs::directory_entry& e : fs::directory_iterator(kBuildTree)) {
            const std::string file = e.path().filename().string();
            if (file.rfind(name, 0) == 0 && e.path().extension() == ".deb")
                debs.push_back(e.path().string());
        }
    }
    if (debs.empty())
        GTEST_SKIP() << "no packages in " << kBuildTree << " (scripts/package.sh makes them)";
    ASSERT_EQ(2u, debs.size()) << "the program's package and the data package, one of each";
    std::string out;
    if (Shell("command -v lintian", &out) != 0)
        GTEST_SKIP() << "lintian is not installed";
    std::string command = "lintian --fail-on error,warning --display-level '>=warning'";
    for (const std::string& deb : debs)
        command += " " + Quote(deb);
    EXPECT_EQ(0, Shell(command, &out)) << out;
    // Its findings are lines "E: ..." and "W: ..." (it says more on standard
    // error, such as its warning against running as root).
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line.rfind("E: ", 0) != 0 && line.rfind("W: ", 0) != 0) << line;

    // The program where Debian's games go, its resources in the package of all
    // architectures, where the program looks for them.
    EXPECT_EQ(0, Shell("dpkg-deb -c " + Quote(debs[0]), &out)) << out;
    EXPECT_NE(std::string::npos, out.find(" ./usr/games/tarrowin\n")) << out;
    EXPECT_EQ(0, Shell("dpkg-deb -f " + Quote(debs[1]) + " Architecture", &out)) << out;
    EXPECT_EQ("all\n", out);
    EXPECT_EQ(0, Shell("dpkg-deb -c " + Quote(debs[1]), &out)) << out;
    EXPECT_NE(std::string::npos, out.find(" ./usr/share/games/tarrowin/assets/settings.xml\n")) << out;
}

// Nothing installed names the build tree: no program or library looks for
// libraries there, no link points there, and no other file mentions it.
TEST_F(InstalledGame, NothingInstalledReachesBackIntoTheBuildTree)
{
    int programs = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(prefix)) {
        const std::string path = e.path().string();
        if (e.is_symlink()) {
            EXPECT_EQ(std::string::npos, fs::read_symlink(e.path()).string().find(kBuildTree)) << path;
            continue;
        }
        if (!e.is_regular_file())
            continue;
        char magic[4] = {};
        std::ifstream(path, std::ios::binary).read(magic, sizeof magic);
        if (std::string(magic, sizeof magic) != "\x7f" "ELF") {
            EXPECT_EQ(std::string::npos, gamerun::Slurp(path).find(kBuildTree)) << path;
            continue;
        }
        // Programs and libraries: their run paths (their debug information
        // may name where they were compiled).
        ++programs;
        std::string dynamic;
        ASSERT_EQ(0, Shell("readelf -d " + Quote(path), &dynamic)) << dynamic;
        std::istringstream entries(dynamic);
        for (std::string line; std::getline(entries, line);) {
            if (line.find("(RPATH)") != std::string::npos || line.find("(RUNPATH)") != std::string::npos) {
                EXPECT_NE(std::string::npos, line.find("[$ORIGIN")) << path << ": " << line;
            }
        }
    }
    EXPECT_GE(programs, 1);
}

} // namespace
