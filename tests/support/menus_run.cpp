#include "menus_run.h"

#include "golden.h"
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace menusrun {

const std::string kProgram = std::string(VANTREL_BINARY_DIR) + "/game/tarrowin";
const std::string kBundle = std::string(VANTREL_BINARY_DIR) + "/bundle";

namespace {

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

std::string TempDir(const char* tag)
{
    std::string tmpl = std::string("/tmp/menus-") + tag + "-XXXXXX";
    char* made = mkdtemp(&tmpl[0]);
    return made ? std::string(made) : std::string("/tmp");
}

TRun RunGame(const std::string& home, const std::vector<std::string>& options)
{
    TRun run;
    fs::create_directories(home);
    const std::string logPath = home + "/stderr.txt";
    std::vector<std::string> args = {kProgram, "--bundle=" + kBundle, "--headless", "--frame-ms=16"};
    args.insert(args.end(), options.begin(), options.end());
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 2);
            close(fd);
        }
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        execv(kProgram.c_str(), argv.data());
        _exit(127);
    }
    if (pid < 0)
        return run;
    int wstatus = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (;;) {
        if (waitpid(pid, &wstatus, WNOHANG) == pid) {
            run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &wstatus, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.log = Slurp(logPath);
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
