// The host running a small game headless: frame count, screenshot, the fixed
// clock, exit requests, ending signals, "nowindow", settings, init failure and
// scripted touches.
#include <gtest/gtest.h>
#include <csignal>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "cv/assetmanager.h"
#include "cv/bootstrap.h"
#include "cv/dbg.h"
#include "cv/heap.h"
#include "cv/display.h"
#include "cv/file.h"
#include "cv/host.h"
#include "cv/renderer.h"
#include "cv/platform.h"
#include "fork_alone.h"
#include "cv/platformdata.h"
#include "cv/task.h"
#include "files_fixture.h"
#include "host_harness.h"

using namespace ZI50;
using hosttest::Rec;
using hosttest::RunHost;

namespace {

// Runs the whole host inside the test program with a small recorded game, then checks the exit
// status, the record and the files left behind. Tests place hooks in Rec() before the run; the
// hooks act during frames, while the platform services exist, and most checks follow after the
// shut-down. The fixture replaces the record before each test, since it is static and would keep
// old counts and hooks whose captured variables are gone. Cases that end the process or need a
// first start-up of their own run in a child process.
class HostRun : public ::testing::Test
{
protected:
    void SetUp() override { Rec() = hosttest::TRecord(); }
};

TEST_F(HostRun, HeadlessRunCountsFramesAndWritesScreenshot)
{
    std::string dir = hosttest::MakeTempDir();
    std::string shot = dir + "/last.png";
    // The player's folders are made by the first file written there, and
    // private even with a cleared file-creation mask.
    const std::string data = getenv("XDG_DATA_HOME");
    mode_t oldMask = umask(0);
    // The second flag starts as true so that the test fails if the hook never gets to the frame
    // that clears it.
    bool servicesDuringRun = false, foldersBeforeWrite = true;
    Rec().onUpdate = [&](int update) {
        // Overwritten in every update, so after the run it holds the answer of the last frame.
        servicesDuringRun = TPlatform::GetInstance() && TAssetManager::GetInstance()
                            && TDisplay::GetInstance() && TRenderer::PeekInstance();
        if (update != 60)
            return;
        struct stat st;
        // Has to come before the writes below. By frame 60 the host has started and drawn many
        // frames, so a folder found here was made without need.
        foldersBeforeWrite = stat((data + "/tarrowin").c_str(), &st) == 0 ||
                             stat((data + "/corvane").c_str(), &st) == 0;
        // The two prefixes lead to different folders: "user:saves/note.txt" ends up as
        // tarrowin/saves/note.txt under the data folder, "common:note.txt" as
        // corvane/tarrowin/note.txt.
        for (const char* name : {"user:saves/note.txt", "common:note.txt"}) {
            TFile file;
            if (file.Open(name, kFileWrite))
                file.Write("x", 1);
        }
    };
    int status = RunHost({"--headless", "--frames=120", "--screenshot=" + shot});
    // The mask belongs to the whole process, and a failing ASSERT leaves the test at once, so it
    // is put back before the first check.
    umask(oldMask);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(foldersBeforeWrite) << "a folder was made before anything was written to it";
    for (const char* sub : {"/tarrowin", "/corvane/tarrowin"}) {
        struct stat st;
        std::string folder = data + sub;
        ASSERT_EQ(stat(folder.c_str(), &st), 0) << folder;
        // 077 picks the permission bits of group and others: a folder of mode 0700 gives 0, one of
        // mode 0755 gives 055 and fails.
        EXPECT_EQ(st.st_mode & 077, 0u) << folder << " is open to others";
    }
    EXPECT_TRUE(filestest::PathExists(data + "/tarrowin/saves/note.txt"));
    EXPECT_TRUE(filestest::PathExists(data + "/corvane/tarrowin/note.txt"));
    EXPECT_EQ(Rec().inits, 1);
    EXPECT_EQ(Rec().updates, 120);
    EXPECT_EQ(Rec().draws, 120);
    EXPECT_EQ(Rec().shutdowns, 1);
    EXPECT_EQ(Rec().commandLine, "hosttest --headless --frames=120 --screenshot=" + shot);

    // Activated once, before the first frame.
    auto act = hosttest::EventsOf(TEvent::kActivateEvent);
    ASSERT_EQ(act.size(), 1u);
    EXPECT_EQ(act[0].mValue, 1u);

    int w = 0, h = 0;
    std::vector<unsigned char> px;
    ASSERT_TRUE(hosttest::ReadPng(shot, &w, &h, &px));
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    // The record's default clear colour in bytes: 0.2, 0.4, 0.6 and 1.0 times 255. The tolerance
    // of 1 below allows for rounding in the renderer.
    const int expect[4] = {51, 102, 153, 255};
    // Byte offsets of the first pixel, one inside the picture and the last. 512 * 768 + 384 is
    // pixel 393600, which in rows of 1024 is row 384, column 384.
    for (size_t at : {size_t(0), size_t(512 * 768 + 384) * 4, px.size() - 4}) {
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(px[at + c], expect[c], 1) << "byte " << at + c;
    }
    // The services exist while frames run and are gone after the run.
    EXPECT_TRUE(servicesDuringRun);
    EXPECT_EQ(TPlatform::GetInstance(), nullptr);
    EXPECT_EQ(TAssetManager::GetInstance(), nullptr);
    EXPECT_EQ(TDisplay::GetInstance(), nullptr);
    EXPECT_EQ(TPlatformData::GetInstance(), nullptr);
}

TEST_F(HostRun, FixedClockGivesRepeatableSteps)
{
    std::vector<unsigned> times;
    Rec().onUpdate = [&](int) { times.push_back(TPlatform::GetTime()); };
    EXPECT_EQ(RunHost({"--headless", "--frames=5", "--frame-ms=16"}), 0);
    ASSERT_EQ(Rec().dts.size(), 5u);
    for (float dt : Rec().dts)
        EXPECT_FLOAT_EQ(dt, 0.016f);
    // The first update already sees 16, so the clock moves before the update and not after it.
    EXPECT_EQ(times, (std::vector<unsigned>{16, 32, 48, 64, 80}));
}

TEST_F(HostRun, ExitRequestEndsAtNextFrameWithOrderlyShutdown)
{
    // The code given to Exit does not become the run's status: both 0 and 5 must come back as 0.
    // The limit of 1000 frames only stops a run that missed the request.
    for (int code : {0, 5}) {
        Rec() = hosttest::TRecord();
        Rec().onUpdate = [code](int n) {
            if (n == 3)
                TPlatform::GetInstance()->GetData()->Exit(code);
        };
        EXPECT_EQ(RunHost({"--headless", "--frames=1000"}), 0) << code;
        EXPECT_EQ(Rec().updates, 3) << code;
        EXPECT_EQ(Rec().shutdowns, 1) << code;
    }
}

TEST_F(HostRun, ExitDuringFrameKeepsThatFrameForScreenshot)
{
    std::string shot = hosttest::MakeTempDir() + "/exit.png";
    // Without --frames only the Exit call ends this run. The colour changes in the same update, so
    // a red picture proves that frame 2 was still drawn; an earlier frame would show 51 and 102 in
    // the first two bytes.
    Rec().onUpdate = [](int n) {
        if (n == 2) {
            Rec().clear[0] = 1.0f;
            Rec().clear[1] = 0.0f;
            Rec().clear[2] = 0.0f;
            TPlatform::GetInstance()->GetData()->Exit(0);
        }
    };
    EXPECT_EQ(RunHost({"--headless", "--screenshot=" + shot}), 0);
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    ASSERT_TRUE(hosttest::ReadPng(shot, &w, &h, &px));
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
}

// SIGTERM, SIGINT and SIGHUP end the run as a quit does (the shut-down once,
// status 0) with a line naming the signal: one raised in a frame after that
// frame, one raised while the game starts before any frame. Afterwards each
// signal has its own action back.
TEST_F(HostRun, EndingSignalsRunTheShutDownOnceNamingThemselves)
{
    struct Case {
        int number;
        const char* line;
        bool starting;  // raised in the init callback
    } cases[] = {
        {SIGTERM, "asked to end by SIGTERM (a termination request)", false},
        {SIGINT, "asked to end by SIGINT", false},
        {SIGHUP, "asked to end by SIGHUP (its terminal was closed)", false},
        {SIGTERM, "asked to end by SIGTERM", true},
    };
    for (const Case& c : cases) {
        Rec() = hosttest::TRecord();
        struct sigaction before {};
        // With no new action given, sigaction only reads the present one, to be compared after the
        // run.
        sigaction(c.number, nullptr, &before);
        const int number = c.number;
        if (c.starting)
            Rec().onInit = [number] { raise(number); };
        else
            Rec().onUpdate = [number](int n) {
                // The handler runs before raise returns, so the update goes on normally and its
                // frame is completed. That is why four updates are expected, not three.
                if (n == 4)
                    raise(number);
            };
        std::string log;
        // The listener is a plain function pointer, so the lambda captures nothing and reaches the
        // log through the user pointer. It must be taken out again before `log` goes out of scope.
        cvSetDbgListener([](const str& line, void* user) { *static_cast<std::string*>(user) += line.std_str() + "\n"; },
                         &log);
        EXPECT_EQ(RunHost({"--headless", "--frames=1000"}), 0) << c.line;
        cvSetDbgListener(nullptr, nullptr);
        // A signal during init allows no frame, yet the shut-down still runs because init itself
        // succeeded. A failed init gets no shut-down.
        EXPECT_EQ(Rec().updates, c.starting ? 0 : 4) << c.line;
        EXPECT_EQ(Rec().shutdowns, 1) << c.line;
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        struct sigaction after {};
        sigaction(c.number, nullptr, &after);
        EXPECT_EQ(after.sa_handler, before.sa_handler) << c.line << ": its action is back";
    }
}

// A signal that comes again while the program ends (a shut-down that hangs)
// ends it at once, as the signal does; an ignored SIGHUP (nohup) stays ignored.
TEST_F(HostRun, ASignalAgainWhileEndingEndsAtOnceAndAnIgnoredOneStaysIgnored)
{
    // The second signal is meant to kill the process, so this half runs in a child and the parent
    // reads how it died.
    const pid_t child = forktest::ForkAlone();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Gives the signal its deadly default whatever the test program inherited; an inherited
        // SIG_IGN would change the outcome.
        signal(SIGTERM, SIG_DFL);
        Rec().onUpdate = [](int n) {
            if (n == 2)
                raise(SIGTERM);
        };
        // Frame 2 raises the first signal, which starts the orderly end; this one arrives in the
        // middle of that end and must kill. The _exit(0) below is reached only if it did not, and
        // the parent then sees a normal exit and fails.
        Rec().onShutdown = [] { raise(SIGTERM); };
        RunHost({"--headless", "--frames=1000"});
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;

    struct sigaction before {};
    sigaction(SIGHUP, nullptr, &before);
    signal(SIGHUP, SIG_IGN);
    Rec().onUpdate = [](int n) {
        if (n == 2)
            raise(SIGHUP);
    };
    EXPECT_EQ(RunHost({"--headless", "--frames=5"}), 0);
    EXPECT_EQ(Rec().updates, 5) << "the ignored signal ended nothing";
    // Puts back the complete saved action, since an ignored SIGHUP would otherwise stay with the
    // tests that follow.
    sigaction(SIGHUP, &before, nullptr);
}

// Counts its runs; ends itself after three.
class TCountingTask : public TTask
{
public:
    // The counter belongs to the test, so it can still be read once the task is gone; it has to
    // outlive the task.
    explicit TCountingTask(int* runs) : mRuns(runs) {}
    // True asks for another run. The count is raised first: runs 1 and 2 answer true, run 3
    // answers false.
    bool DoTask() override { return ++*mRuns < 3; }
    int* mRuns;
};

TEST_F(HostRun, PlatformServicesWhileRunning)
{
    int taskRuns = 0;
    bool ok = false;
    TPlatform::TDisplayMode before, after;
    bool letterboxAccepted = false;
    // Starting at the opposite ends lets the first number drawn replace both.
    float lowest = 1.0f, highest = 0.0f;
    Rec().onUpdate = [&](int n) {
        TPlatform* p = TPlatform::GetInstance();
        if (n == 1) {
            ok = p->GetAssetManager() == TAssetManager::GetInstance() && p->GetStringTable() != nullptr
                 && p->IsForeground() && p->GetDisplayReady();
            // The platform takes over the new task, so nothing here deletes it. The stranger lives
            // on the stack and was never adopted, which is why orphaning it must answer false.
            p->AdoptTask(new TCountingTask(&taskRuns));
            TCountingTask stranger(&taskRuns);
            ok = ok && !p->OrphanTask(&stranger);
            // Taken on both sides of the switch to show that letterboxing changes its own flag and
            // leaves size and fullscreen alone.
            before = p->GetDisplay();
            letterboxAccepted = p->SetLetterbox(true);
            after = p->GetDisplay();
        }
        for (int i = 0; i < 1000; ++i) {
            float f = p->RandFloat();
            lowest = std::min(lowest, f);
            highest = std::max(highest, f);
        }
    };
    EXPECT_EQ(RunHost({"--headless", "--frames=6"}), 0);
    EXPECT_TRUE(ok);
    // Six frames ran but the task only three times, so its false answer did remove it.
    EXPECT_EQ(taskRuns, 3); // ran each frame until it asked to end
    EXPECT_EQ(before.mWidth, 1024u);
    EXPECT_EQ(before.mHeight, 768u);
    EXPECT_TRUE(before.mFullscreen);
    EXPECT_FALSE(before.mLetterbox);
    EXPECT_TRUE(letterboxAccepted);
    EXPECT_TRUE(after.mLetterbox);
    EXPECT_EQ(after.mWidth, 1024u);
    EXPECT_TRUE(after.mFullscreen);
    EXPECT_GE(lowest, 0.0f);
    EXPECT_LT(highest, 1.0f);
}

// Maps a file of kb kilobytes and reads every page of it: the resident file pages grow
// as when a library's code runs. The mapping stays until the program ends.
bool GrowResidentFilePages(const std::string& path, long kb)
{
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    // Stretching the empty file fills it with zeros, which is why a sum of 0 at the end means that
    // the reads went well.
    if (fd < 0 || ftruncate(fd, kb * 1024) != 0)
        return false;
    void* map = mmap(nullptr, (size_t)kb * 1024, PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping keeps its own hold on the file, so the descriptor is no longer needed.
    close(fd);
    if (map == MAP_FAILED)
        return false;
    // Volatile keeps the compiler from dropping the reads, whose real purpose is to bring the
    // pages in.
    volatile const char* bytes = static_cast<const char*>(map);
    long sum = 0;
    // One byte is enough to make a page resident: 8192 kilobytes take 2048 reads.
    for (long at = 0; at < kb * 1024; at += 4096)
        sum += bytes[at];
    return sum == 0;
}

// A frame that brought in several megabytes of the named libraries' code (a screen's
// first frame builds the software driver's shader variants) hands them back once it is
// drawn, before the next frame's uploads add to the resident set, with no event needed.
TEST_F(HostRun, CodeBroughtInByAFrameIsHandedBackBeforeTheNextFrame)
{
    // The test program itself is sure to be loaded, so its name serves as the library whose code
    // is to be given back.
    const std::string own = filestest::OwnProgramName();
    ASSERT_FALSE(own.empty());
    TPlatform::SetConfig("releasecode", own.c_str());
    struct TLines {
        std::vector<std::pair<int, std::string>> lines;
        int update = 0;
    } seen;
    cvSetDbgListener(
        [](const str& line, void* user) {
            auto* s = static_cast<TLines*>(user);
            if (strstr(line.get_utf8(), "gives back its resident pages"))
                s->lines.emplace_back(s->update, line.get_utf8());
        },
        &seen);
    const std::string file = hosttest::MakeTempDir() + "/pages";
    bool grown = false;
    Rec().onUpdate = [&](int n) {
        // Set before the growth, so a line logged after this update and before the next one
        // carries this update's number. A hand-back delayed to frame 4 would be recorded as 4.
        seen.update = n;
        if (n == 3) {
            grown = GrowResidentFilePages(file, 8 * 1024);
            usleep(10 * 1000);   // past the check's rate limit
        }
    };
    EXPECT_EQ(RunHost({"--headless", "--frames=6"}), 0);
    cvSetDbgListener(nullptr, nullptr);
    // The setting is global and would otherwise keep this program's name for later runs.
    TPlatform::SetConfig("releasecode", "libLLVM");
    ASSERT_TRUE(grown);
    // Six frames but a single line: only the frame that grew causes a hand-back.
    ASSERT_EQ(seen.lines.size(), 1u);
    EXPECT_EQ(seen.lines[0].first, 3) << seen.lines[0].second;
    EXPECT_NE(seen.lines[0].second.find(own), std::string::npos) << seen.lines[0].second;
}

TEST_F(HostRun, ZeroFramesRunsInitAndShutdownOnly)
{
    // Zero is a real limit here and does not mean an endless run.
    EXPECT_EQ(RunHost({"--headless", "--frames=0"}), 0);
    EXPECT_EQ(Rec().inits, 1);
    EXPECT_EQ(Rec().updates, 0);
    EXPECT_EQ(Rec().shutdowns, 1);
}

TEST_F(HostRun, ScriptedTouchesBecomeMouseEvents)
{
    std::string file = hosttest::MakeTempDir() + "/touches.csv";
    // The heading and the # line make no events, so five lines give three touches. The first
    // column is the frame in which a touch is sent.
    hosttest::WriteFile(file, "frame,phase,x,y\n"
                              "1,began,100,200\n"
                              "2,moved,110,210\n"
                              "# the finger lifts\n"
                              "3,ended,120,220\n");
    EXPECT_EQ(RunHost({"--headless", "--frames=6", "--touches=" + file}), 0);
    auto touches = hosttest::EventsOf(TEvent::kTouchEvent);
    ASSERT_EQ(touches.size(), 3u);
    ASSERT_TRUE(touches[0].mTouches);
    EXPECT_EQ(touches[0].mTouches->Size(), 1);

    struct { uint32_t type; int x, y; } want[] = {
        {TEvent::kMouseDownEvent, 100, 200},
        {TEvent::kMouseMoveEvent, 110, 210},
        {TEvent::kMouseUpEvent, 120, 220},
    };
    std::vector<TEvent> mouse;
    for (const TEvent& e : Rec().events) {
        if (e.mType == TEvent::kMouseDownEvent || e.mType == TEvent::kMouseMoveEvent
            || e.mType == TEvent::kMouseUpEvent)
            mouse.push_back(e);
    }
    ASSERT_EQ(mouse.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(mouse[i].mType, want[i].type);
        EXPECT_EQ(mouse[i].mPoint.x, want[i].x);
        EXPECT_EQ(mouse[i].mPoint.y, want[i].y);
    }
    // Each touch event is followed at once by the mouse event it caused.
    size_t firstTouch = 0;
    // The search needs no bound, since the check for three touch events has already stopped the
    // test if there were none.
    while (Rec().events[firstTouch].mType != TEvent::kTouchEvent)
        ++firstTouch;
    EXPECT_EQ(Rec().events[firstTouch + 1].mType, TEvent::kMouseDownEvent);
}

// Named keys and typed text of a script arrive as the keyboard sends them:
// key down, character and key up for each, in the script's order.
TEST_F(HostRun, ScriptedKeysAndTextBecomeKeyEvents)
{
    std::string file = hosttest::MakeTempDir() + "/touches.csv";
    // One text line stands for several keys: "ab" is played as a and then b, so four lines give
    // five keys.
    hosttest::WriteFile(file, "1,key,F4\n2,text,ab\n3,key,Enter\n4,key,Escape\n");
    EXPECT_EQ(RunHost({"--headless", "--frames=6", "--touches=" + file}), 0);
    std::vector<uint32_t> downs, chars;
    for (const TEvent& e : Rec().events) {
        if (e.mType == TEvent::kKeyDownEvent)
            downs.push_back(e.mValue);
        else if (e.mType == TEvent::kCharEvent)
            chars.push_back(e.mValue);
    }
    const std::vector<uint32_t> want = {TEvent::kFnBase + 3, 'a', 'b', TEvent::kEnter, TEvent::kEscape};
    // Downs and characters are held to the same list, so named keys send a character event too,
    // with the key's own code; F4 is kFnBase + 3 in both.
    EXPECT_EQ(want, downs);
    EXPECT_EQ(want, chars);
    EXPECT_EQ(want.size(), hosttest::EventsOf(TEvent::kKeyUpEvent).size());
}

TEST_F(HostRun, InitFailureEndsAtOnceWithoutShutdown)
{
    // In this style the child starts the program afresh and runs only this test, so it doesn't
    // inherit a process in which earlier tests have used the host.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child passes the host's status on only if no shut-down, update or activation was
    // recorded. Otherwise it exits with 3, which can't match the expected 255.
    EXPECT_EXIT(
        {
            Rec().initResult = false;
            Rec().onUpdate = [](int) { fprintf(stderr, "a frame ran\n"); };
            int status = RunHost({"--headless", "--frames=10"});
            if (Rec().shutdowns == 0 && Rec().updates == 0 && hosttest::EventsOf(TEvent::kActivateEvent).empty())
                exit(status);
            exit(3);
        },
        ::testing::ExitedWithCode(255), "cvInit reported failure");
}

TEST(HostCommandLine, JoinsArgumentsWithSingleBlanks)
{
    // A null cheat means that the option is absent and the earlier setting must survive. The
    // option stays in the joined line even when its value is taken out.
    struct { std::vector<const char*> args; const char* line; const char* cheat; } cases[] = {
        {{"prog", "-url=x"}, "prog -url=x", nullptr},
        {{"prog"}, "prog", nullptr},
        {{"prog", "--cheat=ABC", "z"}, "prog --cheat=ABC z", "ABC"},
        {{"prog", "--cheat"}, "prog --cheat", ""},
    };
    for (auto& c : cases) {
        // Set anew for each case because joining the line stores the cheat code in the global
        // configuration as a side effect.
        TPlatform::SetConfig(str("cheatcode"), str("unset"));
        str line = cvJoinCommandLine(static_cast<int>(c.args.size()), c.args.data());
        EXPECT_STREQ(line.c_str(), c.line);
        if (c.cheat)
            EXPECT_STREQ(TPlatform::GetConfig(str("cheatcode"), str()).c_str(), c.cheat);
        else
            EXPECT_STREQ(TPlatform::GetConfig(str("cheatcode"), str()).c_str(), "unset");
    }
}

} // namespace

namespace {

TEST(HostSettings, SettingsBecomeConfigurationAndNowindowEndsAfterInit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Runs in a child because start-up reads the bundle once per process and VANTREL_BUNDLE must
    // be set before that. Each failed check sets its own bit, so an exit code of 20 means that the
    // status (4) and the shut-down count (16) were wrong.
    EXPECT_EXIT(
        {
            std::string bundle = hosttest::MakeTempDir();
            std::string assets = bundle + "/assets";
            mkdir(assets.c_str(), 0700);
            hosttest::WriteFile(assets + "/settings.xml",
                                "<?xml version=\"1.0\"?>\n<settings><a>1</a><b/>"
                                "<nowindow>1</nowindow></settings>\n");
            setenv("VANTREL_BUNDLE", bundle.c_str(), 1);
            hosttest::EnsureVTInit();
            int bad = 0;
            if (TPlatform::GetConfig(str("a"), str("d")) != "1") bad |= 1;
            if (TPlatform::GetConfig(str("b"), str("d")) != "") bad |= 2;
            Rec() = hosttest::TRecord();
            int status = RunHost({"--headless", "--frames=50"});
            if (status != 0) bad |= 4;
            if (Rec().inits != 1 || Rec().updates != 0 || Rec().draws != 0) bad |= 8;
            if (Rec().shutdowns != 1) bad |= 16;
            exit(bad);
        },
        ::testing::ExitedWithCode(0), "");
}

// The working folder becomes the resources folder at start-up; file names
// given on the command line still count from the folder the program was
// started in.
TEST(HostCommandLine, RelativeScreenshotNameCountsFromTheLaunchFolder)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string root = std::string(VANTREL_BINARY_DIR) + "/launch-folder-test";
    const std::string launch = root + "/launch", bundle = root + "/bundle";
    // The folders have fixed names and may remain from an earlier run, so mkdir's answer is
    // ignored and old pictures are removed first: a leftover could pass or fail the checks by
    // itself. The chdir must come before EnsureVTInit and the run, since start-up moves the
    // working folder and the launch folder has to be known by then.
    EXPECT_EXIT(
        {
            mkdir(root.c_str(), 0700);
            mkdir(launch.c_str(), 0700);
            mkdir(bundle.c_str(), 0700);
            mkdir((bundle + "/assets").c_str(), 0700);
            remove((launch + "/shot.png").c_str());
            remove((bundle + "/shot.png").c_str());
            int bad = chdir(launch.c_str()) == 0 ? 0 : 1;
            setenv("VANTREL_BUNDLE", bundle.c_str(), 1);
            hosttest::EnsureVTInit();
            Rec() = hosttest::TRecord();
            if (RunHost({"--headless", "--frames=2", "--screenshot=shot.png"}) != 0) bad |= 2;
            if (access((launch + "/shot.png").c_str(), R_OK) != 0) bad |= 4;
            if (access((bundle + "/shot.png").c_str(), R_OK) == 0) bad |= 8;
            _exit(bad);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
