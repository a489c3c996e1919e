// The link opener that follows redirections, as the platform data runs it: a
// link given to the platform data is moved on by each frame's update, its
// redirections (served by a loopback server) followed to the address they
// end at, which goes to the desktop's browser (a script here that writes
// down what it got); the game's event callback hears "opened" or "failed".
// Circles, addresses other than http and https, too many steps and a server
// that is not there all fail without opening anything.
#include "cv/bootstrap.h"
#include "cv/event.h"
#include "cv/link.h"
#include "cv/platformdata.h"
#include "online_fixture.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

using namespace ZI50;
using onlinetest::OnlineTest;

namespace {

std::vector<uint32_t>& Events()
{
    static std::vector<uint32_t> events;
    return events;
}

bool RecordEvent(const TEvent& e)
{
    Events().push_back(e.mType);
    return true;
}

class UrlConnectionTest : public OnlineTest
{
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        Events().clear();
        gGameRoutines.mEvent = RecordEvent;
        mOpened = mDir + "/opened.txt";
        const std::string script = mDir + "/browser.sh";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << mOpened << ".tmp\"\nmv \"" << mOpened
                              << ".tmp\" \"" << mOpened << "\"\n";
        chmod(script.c_str(), 0700);
        setenv("VANTREL_BROWSER", script.c_str(), 1);
        mData.reset(new TPlatformData(nullptr, nullptr, nullptr));
    }
    void TearDown() override
    {
        mData.reset();
        unsetenv("VANTREL_BROWSER");
        gGameRoutines.mEvent = nullptr;
        OnlineTest::TearDown();
    }
    // Frames until the outcome is heard (at most 10 s).
    void RunFrames()
    {
        for (int i = 0; i < 1000 && Events().empty(); ++i) {
            mData->HandleFrameUpdate(0.01f);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // What the browser was given: a started browser writes it a moment
    // later; "" when none was started (a failed link starts none).
    std::string Opened()
    {
        const int waits = !Events().empty() && Events().back() == TEvent::kLinkOpenedEvent ? 300 : 1;
        for (int i = 0; i < waits; ++i) {
            std::ifstream in(mOpened);
            if (in) {
                std::stringstream text;
                text << in.rdbuf();
                return text.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return "";
    }

    std::string mOpened;
    std::unique_ptr<TPlatformData> mData;
};

// A server of chained pages: "/go/N" leads to the target its table gives.
httptest::Reply Redirect(const std::string& location)
{
    httptest::Reply reply;
    reply.status = 302;
    reply.headers.push_back("Location: " + location);
    reply.body = "moved";
    return reply;
}

TEST_F(UrlConnectionTest, RedirectionsAreFollowedToTheAddressTheBrowserGets)
{
    struct Case {
        const char* what;
        std::map<std::string, std::string> redirects;  // path -> Location ("" : the page itself)
        const char* start;                               // path the link names
        const char* opened;                              // path the browser gets; null: nothing opened
    } cases[] = {
        {"a plain page", {}, "/page", "/page"},
        {"two steps, one relative", {{"/short", "/hop"}, {"/hop", "BASE/final?x=1"}}, "/short", "/final?x=1"},
        {"a circle", {{"/a", "/b"}, {"/b", "/a"}}, "/a", nullptr},
        {"a circle onto itself", {{"/self", "/self"}}, "/self", nullptr},
        {"to a file", {{"/evil", "file:///etc/passwd"}}, "/evil", nullptr},
        {"to a script", {{"/js", "javascript:alert(1)"}}, "/js", nullptr},
        {"a page not found still opens", {}, "/missing", "/missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Events().clear();
        std::remove(mOpened.c_str());
        std::map<std::string, std::string> redirects = c.redirects;
        httptest::LoopbackServer& server = Serve([&redirects](const httptest::Request& r) {
            auto it = redirects.find(r.target);
            if (it != redirects.end())
                return Redirect(it->second);
            httptest::Reply page;
            page.status = r.path == "/missing" ? 404 : 200;
            page.body = "<html>a page</html>";
            return page;
        });
        for (auto& r : redirects)
            if (r.second.compare(0, 4, "BASE") == 0)
                r.second = server.base() + r.second.substr(4);
        mData->OpenUrlConnection(str((server.base() + c.start).c_str()));
        RunFrames();
        ASSERT_EQ(Events().size(), 1u);
        EXPECT_EQ(Events()[0], c.opened ? (uint32_t)TEvent::kLinkOpenedEvent : (uint32_t)TEvent::kLinkFailedEvent);
        EXPECT_EQ(Opened(), c.opened ? server.base() + c.opened : "");
        EXPECT_FALSE(mData->GetUrlConnection()->IsRunning());
    }
}

TEST_F(UrlConnectionTest, EndlessChainsAndAbsentServersFail)
{
    // Every step leads one further: the opener gives up after its limit.
    httptest::LoopbackServer& server = Serve([](const httptest::Request& r) {
        return Redirect("/step" + std::to_string(std::atoi(r.path.c_str() + 5) + 1));
    });
    mData->OpenUrlConnection(str((server.base() + "/step0").c_str()));
    RunFrames();
    ASSERT_EQ(Events(), std::vector<uint32_t>{TEvent::kLinkFailedEvent});
    EXPECT_EQ(server.requests().size(), (size_t)TUrlConnection::kMaxRedirects + 1);
    const std::string base = server.base();
    mServer.reset();  // nobody answers there any more

    Events().clear();
    mData->OpenUrlConnection(str((base + "/gone").c_str()));
    RunFrames();
    EXPECT_EQ(Events(), std::vector<uint32_t>{TEvent::kLinkFailedEvent});
    EXPECT_EQ(Opened(), "");
}

} // namespace
