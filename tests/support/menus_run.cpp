#include "menus_run.h"

#include "gamerun.h"
#include "golden.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace menusrun {

const std::string kProgram = std::string(VANTREL_BINARY_DIR) + "/game/tarrowin";
const std::string kBundle = std::string(VANTREL_BINARY_DIR) + "/bundle";
using gamerun::Slurp;

std::string TempDir(const char* tag)
{
    std::string tmpl = std::string("/tmp/menus-") + tag + "-XXXXXX";
    char* made = mkdtemp(&tmpl[0]);
    return made ? std::string(made) : std::string("/tmp");
}

TRun RunGame(const std::string& home, const std::vector<std::string>& options)
{
    gamerun::TRunSpec spec;
    spec.home = home;
    spec.options = options;
    gamerun::TRun got = gamerun::RunGame(spec);
    TRun run;
    run.status = got.status;
    run.log = got.log;
    return run;
}

void Tap(std::ostringstream& csv, long frame, int x, int y)
{
    csv << frame << ",began," << x << "," << y << "\n";
    csv << frame + 2 << ",ended," << x << "," << y << "\n";
}

void Type(std::ostringstream& csv, long frame, const std::string& text)
{
    csv << frame << ",text," << text << "\n";
}

std::string WriteTouches(const std::string& dir, const std::ostringstream& csv)
{
    std::string path = dir + "/touches.csv";
    std::ofstream(path) << "frame,phase,x,y\n" << csv.str();
    return path;
}

bool MatchesGolden(const std::string& shot, const std::string& name, int tolerance, double maxFraction,
                   std::string* why)
{
    goldentest::TImageRGBA frame;
    if (!goldentest::ReadPng(shot, &frame)) {
        *why = "no frame " + shot;
        return false;
    }
    return goldentest::MatchesGoldenFile(
        std::string(VANTREL_SOURCE_DIR) + "/tests/game/menus/golden/" + name + ".png", frame, tolerance,
        maxFraction, std::string(VANTREL_BINARY_DIR) + "/menus-" + name + ".actual.png", why);
}

int CountLines(const std::string& log, const std::string& part)
{
    int n = 0;
    for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1))
        ++n;
    return n;
}

} // namespace menusrun
