// The switches of the metrics programme, the upload request, and the start-up
// and shut-down steps.
#include "cv/postmetrics.h"
#include "metrics_fixture.h"

#include <string>
#include <vector>

using namespace ZI50;
using metricstest::MetricsTest;

namespace {

// Requests in the order the metrics code made them. FakeTransport appends, and SetUp empties the
// list, so within one test the counts add up across calls and a check for the latest request has
// to look at the back.
std::vector<TMetricsRequest> gRequests;
// While this is empty, FakeTransport records a fetch but writes no file, which stands for a
// settings request that brought nothing back.
std::string gSettingsReply;

// Answers a settings fetch by writing gSettingsReply to the destination.
void FakeTransport(const TMetricsRequest& request)
{
    gRequests.push_back(request);
    // An upload carries no destination and is only recorded. A settings fetch names the file that
    // should receive the reply, and that file is written before the call returns, so the code
    // under test can read it straight afterwards.
    if (!request.mDestination.empty() && !gSettingsReply.empty())
    {
        TFile file;
        if (file.Open(request.mDestination, kFileWrite))
            file.Write(gSettingsReply.data(), gSettingsReply.size());
    }
}

// Puts the fake transport in place once the base fixture is ready and takes it out before the base
// is torn down, so requests made during a test body end up in gRequests.
class PostMetricsTest : public MetricsTest
{
protected:
    void SetUp() override
    {
        MetricsTest::SetUp();
        gRequests.clear();
        gSettingsReply.clear();
        cvSetMetricsTransport(FakeTransport);
    }
    void TearDown() override
    {
        cvSetMetricsTransport(nullptr);
        MetricsTest::TearDown();
    }
    void Settings(const std::string& xml) { filestest::WriteFile(mDir + "/postsettings.xml", xml); }
};

} // namespace

// Posting is off while the until date lies after today: 20120304 is today and no longer disables,
// 20120305 still does. The value -1 disables without an end. Zero, text that is no date, a missing
// attribute and an unclosed document all leave posting on, and the root element may have any name.
TEST_F(PostMetricsTest, PostSettingsUntilDates)
{
    // Today is 4 March 2012.
    struct Case
    {
        const char* xml;  // null: no file
        bool disabled;
    } cases[] = {
        {nullptr, false},
        {"<postsettings><disablepostmetrics until=\"-1\"/></postsettings>", true},
        {"<anything><disablepostmetrics until=\"20120303\"/></anything>", false},
        {"<x><disablepostmetrics until=\"20120304\"/></x>", false},
        {"<x><disablepostmetrics until=\"20120305\"/></x>", true},
        {"<x><disablepostmetrics until=\"0\"/></x>", false},
        {"<x><disablepostmetrics until=\"soon\"/></x>", false},
        {"<x><disablepostmetrics/></x>", false},
        {"<x><other until=\"-1\"/></x>", false},
        {"<x><disablepostmetrics until=\"-1\"", false},
    };
    for (const Case& c : cases)
    {
        // A case without xml leaves the folder as it is, so it has to come first; placed later it
        // would read the file of the case before it.
        if (c.xml)
            Settings(c.xml);
        EXPECT_EQ(IsPostMetricsDisabledByPostSettings(), c.disabled) << (c.xml ? c.xml : "none");
    }
}

TEST_F(PostMetricsTest, EnabledOnlyWithThePostMetricsSwitch)
{
    EXPECT_FALSE(IsPostMetricsEnabled(false));
    // Passing true asks for a fresh settings file, yet the postmetrics switch is looked at first
    // and no request goes out while it is off.
    EXPECT_FALSE(IsPostMetricsEnabled(true));
    EXPECT_TRUE(gRequests.empty()) << "no fetch while the switch is off";

    TPlatform::SetConfig(str("postmetrics"), str("1"));
    EXPECT_TRUE(IsPostMetricsEnabled(false));
    EXPECT_TRUE(gRequests.empty());

    // A fetch that brings a disabling file decides at once.
    TPlatform::SetConfig(str("site"), str("stats.example"));
    TPlatform::SetConfig(str("gamename"), str("tarrowin hotel"));
    gSettingsReply = "<s><disablepostmetrics until=\"-1\"/></s>";
    // The fetch, the saved file and the decision all happen inside this one call. The later call
    // with false makes no fetch and gets its answer from the file saved here.
    EXPECT_FALSE(IsPostMetricsEnabled(true));
    ASSERT_EQ(gRequests.size(), 1u);
    // The blank in the game name has to be escaped as %20, or the query would not be a valid URL.
    EXPECT_EQ(gRequests[0].mUrl, str("http://stats.example/servlet/postSettings?game=tarrowin%20hotel"));
    EXPECT_FALSE(gRequests[0].mPost);
    EXPECT_EQ(gRequests[0].mDestination, str("user:postsettings.xml"));
    EXPECT_FALSE(IsPostMetricsEnabled(false)) << "the saved file keeps it off";
}

TEST_F(PostMetricsTest, PostsTheMetricsFile)
{
    PostMetrics();
    filestest::WriteFile(MetricsFile(), "");
    PostMetrics();
    EXPECT_TRUE(gRequests.empty()) << "missing or empty file: nothing sent";

    // With the five bytes of "A,1\r\n" in front the file holds 70005 bytes, more than the 65536
    // that one upload carries in game_data.
    std::string big(70000, 'm');
    filestest::WriteFile(MetricsFile(), "A,1\r\n" + big);
    TPlatform::SetConfig(str("site"), str("stats.example"));
    TPlatform::SetConfig(str("cvgamehandle"), str("TW"));
    TPlatform::SetConfig(str("version"), str("1.2"));
    TPlatform::SetConfig(str("computerid"), str("DEVICE"));
    PostMetrics();
    ASSERT_EQ(gRequests.size(), 1u);
    const TMetricsRequest& r = gRequests[0];
    EXPECT_EQ(r.mUrl, str("http://stats.example/servlet/exitStats"));
    EXPECT_TRUE(r.mPost);
    ASSERT_EQ(r.mFields.size(), 6u);
    const char* names[] = {"game", "game_version", "game_variant", "portalname", "guid", "game_data"};
    // One value fewer than there are names, because game_data is checked by its size below. The
    // portal name is empty here and its field is sent all the same.
    const char* values[] = {"TW", "1.2", "macintosh", "", "DEVICE"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(r.mFields[i].first, str(names[i]));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(r.mFields[i].second, str(values[i])) << names[i];
    EXPECT_EQ(r.mFields[5].second.bytes(), 65536);
    EXPECT_TRUE(filestest::PathExists(MetricsFile())) << "the file is kept";

    TPlatform::SetConfig(str("postmetricsid"), str("CHOSEN"));
    PostMetrics();
    // The chosen id takes the place of the computer id in the guid field. The check goes through
    // gRequests because r points into the vector, and the second upload may have moved its
    // elements.
    EXPECT_EQ(gRequests.back().mFields[4].second, str("CHOSEN"));
}

TEST_F(PostMetricsTest, StartUpAndShutDownSteps)
{
    // The platform would make the bus; here the test does.
    // Switched off: no handler, no file.
    TGameState* bus = Bus();
    cvMetricsPlatformStart();
    cvMetricsPublishFolders(str("/common"), str(mDir.c_str()));
    bus->SetState(str("begin-status"), str("A"));
    bus->SetState(str("end-status"), str());
    EXPECT_EQ(bus->GetState(str("userdatadir")), str(mDir.c_str()));
    cvMetricsShutdown();
    EXPECT_FALSE(filestest::PathExists(MetricsFile()));

    // "vorlook" on: the handler writes the records and the play time.
    TPlatform::SetConfig(str("vorlook"), str("1"));
    Bus();
    cvMetricsPlatformStart();
    cvMetricsPublishFolders(str("/common"), str(mDir.c_str()));
    Bus()->SetState(str("begin-status"), str("A"));
    Bus()->SetState(str("end-status"), str());
    cvMetricsShutdown();
    // The handler stamps the record with the day first, 04.03.2012, and the time of the fixture's
    // clock. The file is read after shut-down, when the records have been written.
    EXPECT_EQ(metricstest::Lines(filestest::ReadFile(MetricsFile())),
              (std::vector<std::string>{"A,04.03.2012,09:05:03,0"}));
    EXPECT_TRUE(filestest::PathExists(TimeFile()));

    // Posting at exit only when enabled.
    cvMetricsPlatformExit();
    EXPECT_TRUE(gRequests.empty());
    TPlatform::SetConfig(str("postmetrics"), str("1"));
    cvMetricsPlatformExit();
    // Enabling posting adds two requests, and the upload is the second. The reply is empty, so no
    // settings file appears that could stop it, and the file posted is the one the shut-down above
    // left behind.
    ASSERT_EQ(gRequests.size(), 2u);
    EXPECT_EQ(gRequests[1].mFields[5].second, str("A,04.03.2012,09:05:03,0\r\n"));
}
