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
    const std::string golden = std::string(VANTREL_SOURCE_DIR) + "/tests/game/menus/golden/" + name + ".png";
    goldentest::TImageRGBA frame, want;
    if (!goldentest::ReadPng(shot, &frame)) {
        *why = "no frame " + shot;
        return false;
    }
    const char* update = getenv("VANTREL_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        fs::create_directories(fs::path(golden).parent_path());
        if (!goldentest::WritePng(golden, frame)) {
            *why = "cannot write " + golden;
            return false;
        }
        return true;
    }
    if (!goldentest::ReadPng(golden, &want)) {
        *why = "no golden image " + golden + " (run with VANTREL_UPDATE_GOLDEN=1 to make it)";
        return false;
    }
    if (want.width != frame.width || want.height != frame.height) {
        *why = "frame size differs from " + golden;
        return false;
    }
    size_t differing = 0;
    for (size_t i = 0; i < frame.pixels.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(frame.pixels[i + c]) - int(want.pixels[i + c])) > tolerance) {
                ++differing;
                break;
            }
    double fraction = double(differing) / double(frame.width * frame.height);
    if (fraction > maxFraction) {
        std::string actual = std::string(VANTREL_BINARY_DIR) + "/menus-" + name + ".actual.png";
        goldentest::WritePng(actual, frame);
        *why = std::to_string(differing) + " pixels differ; the frame is in " + actual;
        return false;
    }
    return true;
}

int CountLines(const std::string& log, const std::string& part)
{
    int n = 0;
    for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1))
        ++n;
    return n;
}

} // namespace menusrun
