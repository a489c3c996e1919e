// A whole headless run of the engine with "vorlook" on: the platform registers
// the early-access handler, the bootstrapper gives it the user folder and sets
// up the analytics bridge from the bundle's events file, the game declares its
// records on the bus, and shut-down leaves the metrics lines and the play time
// in the user folder.
#include "cv/analytics.h"
#include "cv/bootstrap.h"
#include "cv/gamestate.h"
#include "cv/platform.h"
#include "files_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace ZI50;

namespace {

std::vector<std::string> gCalls;

class RunCapturePackage : public TAnalyticsPackage
{
public:
    void StartSession(const str& id) override { gCalls.push_back("session " + id.std_str()); }
    void LogEvent(const str& name, const TAnalyticsParameters&) override
    {
        gCalls.push_back("event " + name.std_str());
    }
    void LogError(const str&, const str&, const str&) override {}
} gCapture;

bool Init(const char*)
{
    TGameState* bus = TGameState::GetInstance();
    if (!bus)
        return false;
    bus->SetState(str("SessionTime"), 1);
    bus->SetState(str("begin-session"), str("SessionData"));
    bus->SetState(str("add-value"), str("v1"));
    bus->SetState(str("add-state"), str("LastGameHiScore"));
    bus->SetState(str("end-session"), str("SessionData"));
    return true;
}
bool Event(const TEvent&) { return false; }
void Draw() {}
void Update(float)
{
    static int frame = 0;
    if (++frame != 2)
        return;
    TGameState* bus = TGameState::GetInstance();
    bus->SetState(str("EndState"), 1);
    bus->SetState(str("begin-status"), str("LevelStoryExit"));
    bus->SetState(str("add-state"), str("EndState"));
    bus->SetState(str("add-value"), str("x"));
    bus->SetState(str("end-status"), str());
    bus->SetState(str("LastGameHiScore"), 777);
}
void Shutdown() {}

// Runs the engine and checks the user folder afterwards; 0 when all is well.
int RunAndCheck()
{
    std::string bundle = filestest::MakeTempDir("metrics-bundle");
    filestest::WriteFile(bundle + "/assets/analyticsevents.xml",
                         "<analytics><gameid>RUN-ID</gameid>"
                         "<event name=\"*\"><parameter name=\"p\"/></event></analytics>");
    setenv("VANTREL_BUNDLE", bundle.c_str(), 1);
    cvSetAnalyticsPackage(&gCapture);
    cvVTInit();
    TPlatform::SetConfig(str("vorlook"), str("1"));
    std::vector<std::string> args = {"metricsrun", "--headless", "--frames=4"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    int status = CorvaneExec((int)args.size(), argv.data(), Init, Event, Draw, Update,
                             Shutdown, false);
    int bad = status == 0 ? 0 : 1;
    std::string user = cvGetUserDataDir().std_str();
    std::string metrics = filestest::ReadFile(user + "/metrics.txt");
    // LevelStoryExit during play, SessionData at shut-down, nothing else.
    size_t exitLine = metrics.find("LevelStoryExit,");
    size_t sessionLine = metrics.find("SessionData,");
    if (exitLine != 0 || sessionLine == std::string::npos)
        bad |= 2;
    if (metrics.find(",1,\"x\"\r\nSessionData,") == std::string::npos)
        bad |= 4;
    const std::string last = ",\"v1\",777\r\n";
    if (metrics.size() < last.size() ||
        metrics.compare(metrics.size() - last.size(), last.size(), last) != 0)
        bad |= 8;
    if (filestest::ReadFile(user + "/time.dat").size() != 4)
        bad |= 16;
    // The bridge was set up, but the early-access handler took every record.
    if (gCalls != std::vector<std::string>{"session RUN-ID"})
        bad |= 32;
    if (bad)
        fprintf(stderr, "metrics.txt:\n%s\n", metrics.c_str());
    return bad;
}

} // namespace

TEST(MetricsPlatformRun, VorlookRunWritesMetricsAndPlayTime)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exit(RunAndCheck()), ::testing::ExitedWithCode(0), "");
}
