// The metrics programme's requests on the wire, against the loopback server:
// the post-settings fetch into "user:postsettings.xml", the upload of the
// metrics file with its six fields, and a service that never answers (also
// while the game's clock stands still, as under a fixed frame clock).
#include "cv/platformdata.h"
#include "cv/postmetrics.h"
#include "online_fixture.h"
#include <future>

using namespace ZI50;
using namespace onlinetest;

namespace {

class MetricsUpload : public OnlineTest
{
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        Serve([this](const httptest::Request& r) {
            httptest::Reply reply;
            if (r.path == "/servlet/postSettings")
                reply.body = mSettings;
            return reply;
        });
        TPlatform::SetConfig("postmetrics", "1");
        TPlatform::SetConfig("site", str(mServer->host().c_str()));
        TPlatform::SetConfig("gamename", "tarrowin");
        TPlatform::SetConfig("cvgamehandle", "TW&1");
        TPlatform::SetConfig("version", "2.0");
        TPlatform::SetConfig("portalname", "portal");
        TPlatform::SetConfig("computerid", "DEVICEID");
    }
    std::string mSettings = "<postsettings/>";
};

} // namespace

TEST_F(MetricsUpload, ShutDownFetchesTheSettingsAndPostsTheFile)
{
    filestest::WriteFile(UserFile("metrics.txt"), "SessionData,04.03.2012,09:05:03,65,\"a,b\"\r\n");
    DebugLog log;
    cvMetricsPlatformExit();
    std::vector<httptest::Request> seen = mServer->requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].target, "/servlet/postSettings?game=tarrowin");
    EXPECT_EQ(filestest::ReadFile(UserFile("postsettings.xml")), "<postsettings/>");

    EXPECT_EQ(seen[1].method, "POST");
    EXPECT_EQ(seen[1].path, "/servlet/exitStats");
    std::vector<std::pair<std::string, std::string>> expected = {
        {"game", "TW&1"}, {"game_version", "2.0"}, {"game_variant", "macintosh"},
        {"portalname", "portal"}, {"guid", "DEVICEID"},
        {"game_data", "SessionData,04.03.2012,09:05:03,65,\"a,b\"\r\n"}};
    EXPECT_EQ(httptest::FormFields(seen[1].body), expected);
    EXPECT_FALSE(log.Has("DEVICEID")) << "the device id stays out of the log";
}

TEST_F(MetricsUpload, SettingsThatDisablePostingStopTheUpload)
{
    filestest::WriteFile(UserFile("metrics.txt"), "A,1\r\n");
    mSettings = "<anything><disablepostmetrics until=\"-1\"/></anything>";
    cvMetricsPlatformExit();
    ASSERT_EQ(mServer->requests().size(), 1u) << "the fetch only";
    // The saved settings now keep every later run from posting or fetching.
    cvMetricsPlatformExit();
    EXPECT_EQ(mServer->requests().size(), 1u);
    EXPECT_FALSE(IsPostMetricsEnabled(false));
}

TEST_F(MetricsUpload, AServiceThatNeverAnswersEndsTheWait)
{
    filestest::WriteFile(UserFile("metrics.txt"), "A,1\r\n");
    filestest::WriteFile(UserFile("postsettings.xml"), "<s><disablepostmetrics until=\"0\"/></s>");
    mServer->setHandler([](const httptest::Request&) {
        httptest::Reply reply;
        reply.silent = true;
        reply.silentMs = 3000;
        return reply;
    });
    auto start = std::chrono::steady_clock::now();
    cvMetricsPlatformExit();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_LT(ms.count(), 4 * (long)kTestLimitMs + 1000);
    EXPECT_EQ(filestest::ReadFile(UserFile("postsettings.xml")), "<s><disablepostmetrics until=\"0\"/></s>")
        << "a failed fetch keeps the earlier settings";
}

TEST_F(MetricsUpload, AServiceThatNeverAnswersEndsTheWaitWhileTheGameClockStandsStill)
{
    // A fixed frame clock moves only between frames, and at exit no frame
    // comes: the limits must run on real time or the program never ends.
    filestest::WriteFile(UserFile("metrics.txt"), "A,1\r\n");
    filestest::WriteFile(UserFile("postsettings.xml"), "<s><disablepostmetrics until=\"0\"/></s>");
    mServer->setHandler([](const httptest::Request&) {
        httptest::Reply reply;
        reply.silent = true;  // until the server stops
        return reply;
    });
    TPlatformData::SetFixedClock(16.0);
    std::future<void> exit = std::async(std::launch::async, [] { cvMetricsPlatformExit(); });
    // A generous bound: the limits end the wait within a few of their 400 ms.
    const bool ended = exit.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    EXPECT_TRUE(ended) << "the exit upload waited on the stopped game clock";
    mServer.reset();  // a hung wait fails now, so the test ends either way
    exit.get();
    TPlatformData::SetFixedClock(0.0);
}
