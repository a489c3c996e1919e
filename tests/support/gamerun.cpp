// Runs of the built game program (see gamerun.h).
#include "gamerun.h"
#include "scratch.h"
#include "cv/cvhiscores.h"
#include "cv/dbg.h"
#include "cv/encrypt.h"
#include "cv/file.h"
#include "cv/platform.h"
#include "cv/prefsdb.h"
#include "golden.h"
#include "vantrel5/entry.h"
#include <gtest/gtest.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <spawn.h>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Turns a TRunSpec into a command line and environment, spawns the game program with standard
// error going to a log file, and waits for its end under a deadline. Most of what tests learn
// about a run is then parsed out of that log text. StartGame and WaitGame each work out the log
// path from the spec, so both must get the same one. A screenshot run also leaves a HUD text file
// beside its PNG for ReadPng to pick up. The player folder functions instead work inside the test
// process, switching ZI50's process-wide folders and keys and restoring them afterwards.
extern char** environ;

namespace fs = std::filesystem;

namespace gamerun {

const std::string kProgram = std::string(VANTREL_BINARY_DIR) + "/game/tarrowin";
const std::string kBundle = std::string(VANTREL_BINARY_DIR) + "/bundle";

std::string Slurp(const std::string& path)
{
    // A file that cannot be opened reads as "", so a missing log looks the same as an empty one.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

namespace {

std::string LogPath(const TRunSpec& spec)
{
    return spec.logPath.empty() ? spec.home + "/stderr.txt" : spec.logPath;
}

// The picture the run writes at its end, "" for none.
std::string ScreenshotOf(const TRunSpec& spec)
{
    const std::string option = "--screenshot=";
    std::string png;
    // The loop runs to the end so that the last such option wins: the one RunToShot appends beats
    // one already in spec.options.
    for (const std::string& o : spec.options)
        if (o.compare(0, option.size(), option) == 0)
            png = o.substr(option.size());
    return png;
}

// Leaves beside the run's picture what its HUD showed (or no such file).
void KeepHudShown(const TRunSpec& spec, const std::string& log)
{
    const std::string png = ScreenshotOf(spec);
    if (png.empty())
        return;
    // With no HUD in the log, a file left by an earlier run to the same PNG has to go, or ReadPng
    // would pair the old text with the new picture.
    const std::string hud = HudShown(log);
    std::error_code ignored;
    if (hud.empty())
        fs::remove(goldentest::HudPath(png), ignored);
    else
        std::ofstream(goldentest::HudPath(png), std::ios::binary | std::ios::trunc) << hud;
}

// The program's environment: this process's, with the run's own values.
std::vector<std::string> RunEnvironment(const TRunSpec& spec)
{
    // Later assignments replace earlier ones, so spec.env has the last word, even over
    // XDG_DATA_HOME; only the leak option below is added after it.
    std::map<std::string, std::string> values;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // Only the first '=' splits an entry: "A=b=c" gives A the value "b=c".
        const size_t eq = entry.find('=');
        if (eq != std::string::npos)
            values[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    values["XDG_DATA_HOME"] = spec.home;
    if (!ScreenshotOf(spec).empty())
        values["VANTREL_LOG_HUD"] = "1";
    for (const auto& e : spec.env)
        values[e.first] = e.second;
    // The sanitizer takes the last of repeated flags, so appending makes exitcode=0 hold whatever
    // was set before: "suppressions=x" becomes "suppressions=x:exitcode=0". Without it a leak
    // report would turn a clean exit into a failing status.
    std::string& lsan = values["LSAN_OPTIONS"];
    lsan += std::string(lsan.empty() ? "" : ":") + "exitcode=0";
    std::vector<std::string> out;
    for (const auto& v : values)
        out.push_back(v.first + "=" + v.second);
    return out;
}

} // namespace

// Spawned, not forked: a forked child runs a copy of this thread alone, and a
// lock another thread of the test held at the fork (the environment's, a
// pool's) would never be released in it.
pid_t StartGame(const TRunSpec& spec)
{
    // Comes before the log is opened, because the default log lies in this folder. The folder of a
    // separate logPath is not created here.
    fs::create_directories(spec.home);
    const std::string logPath = LogPath(spec);
    const std::string program = spec.program.empty() ? kProgram : spec.program;
    std::vector<std::string> args = {program};
    // An empty bundle leaves the program to find the one built beside it.
    if (!spec.bundle.empty())
        args.push_back("--bundle=" + spec.bundle);
    if (spec.headless)
        args.push_back("--headless");
    // Stands ahead of spec.options, so a test's own "--frame-ms=33" follows it on the command
    // line.
    args.push_back("--frame-ms=16");
    args.insert(args.end(), spec.options.begin(), spec.options.end());
    std::vector<std::string> env = RunEnvironment(spec);
    // These hold pointers into the strings of args and env, so neither vector may change from here
    // until the spawn. Both lists must end in a null pointer.
    std::vector<char*> argv, envp;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(&e[0]);
    envp.push_back(nullptr);
    // Close-on-exec keeps this descriptor out of the child, which gets only the copy on descriptor
    // 2. If the open fails, the child writes to the test's own standard error.
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (log >= 0)
        posix_spawn_file_actions_adddup2(&actions, log, 2);
    pid_t pid = -1;
    const int err = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number instead of setting errno. The reason goes into the log,
    // where WaitGame finds it for a pid of -1.
    if (err != 0) {
        const std::string line = "could not start " + program + ": " + strerror(err) + "\n";
        if (log >= 0)
            (void)!write(log, line.data(), line.size());
        pid = -1;
    }
    if (log >= 0)
        close(log);
    return pid;
}

// How much longer than its own limit a run may take: sanitized programs are
// several times slower, and "VANTREL_RUN_TIME_SCALE" stretches the limits on a
// slow or busy machine.
static int TimeScale()
{
    int scale = 1;
#ifdef VANTREL_SANITIZED
    scale = 4;
#endif
    // A positive value replaces the built-in scale and does not multiply it: 2 in a sanitized
    // build gives 2, not 8. Zero, negative or non-numeric text leaves the scale alone.
    if (const char* s = getenv("VANTREL_RUN_TIME_SCALE"))
        if (atoi(s) > 0)
            scale = atoi(s);
    return scale;
}

TRun WaitGame(pid_t pid, const TRunSpec& spec)
{
    TRun run;
    // Must return before the loop: waitpid with -1 would wait for any child of the test process,
    // and kill with -1 would signal every process it may.
    if (pid < 0) {
        run.log = Slurp(LogPath(spec));
        return run;
    }
    int wstatus = 0;
    // The default 120 seconds become 480 in a sanitized build.
    const int limit = spec.timeoutSeconds * TimeScale();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limit);
    bool killed = false;
    for (;;) {
        // WNOHANG makes the call return 0 while the program still runs. A program ended by a
        // signal has no exit status and reports -1.
        if (waitpid(pid, &wstatus, WNOHANG) == pid) {
            run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            // SIGKILL cannot be caught, so the blocking wait that follows only collects the dead
            // process. run.status keeps its initial -1.
            kill(pid, SIGKILL);
            waitpid(pid, &wstatus, 0);
            killed = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.log = Slurp(LogPath(spec));
    KeepHudShown(spec, run.log);
    if (killed)
        run.log += "\n(the run was killed after " + std::to_string(limit) + " s)\n";
    return run;
}

TRun RunGame(const TRunSpec& spec)
{
    return WaitGame(StartGame(spec), spec);
}

std::string OwnLeaks(const std::string& log)
{
    // The search for our names starts at the report, so paths the game logged earlier do not
    // count. One match is enough, and "in K" or "in T" catches a stack frame such as "in
    // KStats::...".
    size_t at = log.find("LeakSanitizer: detected memory leaks");
    if (at == std::string::npos)
        return std::string();
    std::string report = log.substr(at);
    for (const char* ours : {"/engine/src/", "/game/src/", "ZI50::", "in K", "in T"})
        if (report.find(ours) != std::string::npos)
            return report;
    return std::string();
}

void Tap(std::ostringstream& csv, long frame, int x, int y)
{
    // A tap at frame 10 on (5, 6) gives the rows "10,began,5,6" and "12,ended,5,6".
    csv << frame << ",began," << x << "," << y << "\n";
    csv << frame + 2 << ",ended," << x << "," << y << "\n";
}

void Type(std::ostringstream& csv, long frame, const std::string& text)
{
    // The text is written unescaped, so a line break in it would start another row.
    csv << frame << ",text," << text << "\n";
}

std::string WriteTouches(const std::string& dir, const std::ostringstream& csv, const std::string& name)
{
    const std::string path = dir + "/" + name;
    // The temporary stream closes at the end of this statement, so the file is complete when its
    // path is returned. The folder dir must already exist.
    std::ofstream(path) << "frame,phase,x,y\n" << csv.str();
    return path;
}

std::string TempDir(const std::string& prefix)
{
    std::string tmpl = TestScratchRoot() + "/" + prefix + "-XXXXXX";
    // mkdtemp fills in the X's in place and returns a pointer into tmpl, hence the writable buffer
    // and the copy. On failure the result is /tmp itself.
    char* made = mkdtemp(&tmpl[0]);
    return made ? std::string(made) : std::string("/tmp");
}

std::string HudShown(const std::string& log)
{
    const std::string mark = "HUD shows ";
    // The map sorts by name, so this list keeps the order of first showing: score 10, goal 3,
    // score 20 comes out as "score: 20", then "goal: 3".
    std::vector<std::string> order;
    std::map<std::string, std::string> last;
    std::istringstream lines(log);
    bool ending = false;
    for (std::string line; std::getline(lines, line);) {
        ending = ending || line.find("The game shuts down") != std::string::npos;
        // A bar that goes in play leaves the screen; one the shut-down takes
        // away stood on the last frame when that frame drew it.
        if (line.find("HUD goes;") != std::string::npos) {
            if (!ending || line.find("showed it: no") != std::string::npos) {
                order.clear();
                last.clear();
            }
            continue;
        }
        // After the shut-down line no value is taken up any more, but "HUD goes;" lines are still
        // judged above.
        if (ending)
            continue;
        const size_t at = line.find(mark);
        // Passes a missing mark on as npos, so one test below covers both. The first ": " splits,
        // so a value may itself contain one.
        const size_t colon = at == std::string::npos ? at : line.find(": ", at);
        if (colon == std::string::npos)
            continue;
        const std::string what = line.substr(at + mark.size(), colon - at - mark.size());
        if (!last.count(what))
            order.push_back(what);
        last[what] = line.substr(colon + 2);
    }
    std::string out;
    for (const std::string& what : order)
        out += what + ": " + last[what] + "\n";
    return out;
}

int CountLines(const std::string& log, const std::string& part)
{
    int n = 0;
    // Stepping by one counts overlapping matches, and several on one line: "aa" occurs twice in
    // "aaa".
    for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1))
        ++n;
    return n;
}

std::vector<std::string> PicturesReadAgain(const std::string& log, const std::string& mark, const std::string& folder)
{
    const std::string found = "File lookup: found " + folder;
    // When the mark is missing, each picture counts as read before it and the result is empty.
    const size_t at = log.find(mark);
    std::set<std::string> before;
    std::vector<std::string> again;
    std::istringstream lines(log);
    size_t offset = 0;
    // offset is where the current line starts in log; the 1 stands for the line break getline
    // removed.
    for (std::string line; std::getline(lines, line); offset += line.size() + 1) {
        const size_t name = line.find(found);
        if (name == std::string::npos || line.size() < 4 || line.compare(line.size() - 4, 4, ".png") != 0)
            continue;
        // Steps back over folder so that the name keeps it: with folder "pics/", the line "File
        // lookup: found pics/a.png" gives "pics/a.png".
        const std::string picture = line.substr(name + found.size() - folder.size());
        if (at == std::string::npos || offset < at)
            before.insert(picture);
        else if (before.count(picture))
            again.push_back(picture);
    }
    return again;
}

bool ShotMatchesGolden(const std::string& shot, const std::string& goldenDir, const std::string& name,
                       int tolerance, double maxFraction, const std::string& actualPath, std::string* why)
{
    goldentest::TImageRGBA frame;
    if (!goldentest::ReadPng(shot, &frame)) {
        *why = "no frame " + shot;
        return false;
    }
    return goldentest::MatchesGoldenFile(std::string(VANTREL_SOURCE_DIR) + "/" + goldenDir + "/" + name + ".png",
                                         frame, tolerance, maxFraction, actualPath, why);
}

TShot RunToShot(TRunSpec spec, const std::string& png)
{
    // spec is a copy, so the caller's options stay as they were.
    spec.options.push_back("--screenshot=" + png);
    TShot shot;
    shot.run = RunGame(spec);
    // These checks record failures without stopping, so the caller gets a TShot back even from a
    // failed run and must allow for an empty frame.
    EXPECT_EQ(0, shot.run.status) << shot.run.log;
    EXPECT_EQ("", OwnLeaks(shot.run.log));
    EXPECT_TRUE(goldentest::ReadPng(png, &shot.frame)) << png;
    return shot;
}

TShot ShotAtFrame(const std::string& bundle, const std::string& dir, int frames, const std::string& touches,
                  const std::vector<std::string>& options)
{
    TRunSpec spec;
    spec.bundle = bundle;
    // Home and picture are named by the frame count alone, so two calls with the same dir and
    // frames share both.
    spec.home = dir + "/home" + std::to_string(frames);
    spec.options = {"--frames=" + std::to_string(frames)};
    spec.options.insert(spec.options.end(), options.begin(), options.end());
    spec.options.push_back("--touches=" + touches);
    return RunToShot(spec, dir + "/frame" + std::to_string(frames) + ".png");
}

std::string CheatOption()
{
    ZI50::TEncrypt cipher{ZI50::str(kDefaultEncryptionKey)};
    return std::string("--cheat=") + cipher.EncryptStr(ZI50::cvGetComputerId()).c_str();
}

namespace {

// Forgets the file map's "user:" names (the map keeps where each one was
// found, in whichever player folder was current then); the rest stays.
void ForgetUserFiles()
{
    using namespace ZI50;
    // Names are gathered first and dropped afterwards, so the map does not change while it is
    // being walked.
    std::vector<str> names;
    for (str name; TFile::GetNextFile(str("user:"), &name, true);)
        names.push_back(name);
    for (const str& name : names)
        TFile::AddMemoryFile(name, nullptr, 0);
}

// Visits the player folder and puts the process's user folders, encryption
// and install keys back afterwards.
void VisitPlayerFolder(const std::string& home, const std::function<void()>& use)
{
    using namespace ZI50;
    const str oldKey = TPlatform::GetConfig(TPlatform::kEncryptionKey, str());
    const str oldInstall = TPlatform::GetConfig(TPlatform::kInstallKey, str());
    const str oldUser = TFile::GetUserDir(), oldCommon = TFile::GetCommonDir(), oldDesktop = TFile::GetDesktopDir();
    // Forgetting comes before each change of folders: here so that the test's own finds do not
    // stand in for the player's, and after use so that the player's do not outlast the visit.
    ForgetUserFiles();
    fs::create_directories(home + "/tarrowin");
    TFile::SetUserDataDirs(str((home + "/tarrowin").c_str()), str(), str());
    TPlatform::SetConfig(TPlatform::kEncryptionKey, kDefaultEncryptionKey);
    TPlatform::SetConfig(TPlatform::kInstallKey, str());
    // use must return normally, since an exception would skip the restoring below. A failed gtest
    // ASSERT inside it only leaves the callback.
    use();
    ForgetUserFiles();
    TFile::SetUserDataDirs(oldUser, oldCommon, oldDesktop);
    TPlatform::SetConfig(TPlatform::kEncryptionKey, oldKey);
    TPlatform::SetConfig(TPlatform::kInstallKey, oldInstall);
}

// Opens the player folder's database.
void VisitPlayerPrefs(const std::string& home, bool commit, const std::function<void(ZI50::TPrefsDB&)>& use)
{
    VisitPlayerFolder(home, [&] {
        // Lives inside the callback, so it is opened after the folders and keys are switched and
        // destroyed before they are put back.
        ZI50::TPrefsDB db(commit);
        use(db);
        if (commit)
            db.Commit();
    });
}

} // namespace

void WithPlayerPrefs(const std::string& home, const std::function<void(ZI50::TPrefsDB&)>& change)
{
    VisitPlayerPrefs(home, true, change);
}

void ReadPlayerPrefs(const std::string& home, const std::function<void(ZI50::TPrefsDB&)>& read)
{
    VisitPlayerPrefs(home, false, read);
}

void WithPlayerScores(const std::string& home, bool save, const std::function<void(ZI50::TCvHiscores&)>& use)
{
    VisitPlayerFolder(home, [&] {
        // Scoped like the database above, but with no commit step here: save goes to the
        // constructor.
        ZI50::TCvHiscores scores(save);
        use(scores);
    });
}

} // namespace gamerun
