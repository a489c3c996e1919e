// TSimpleHttp against the loopback server: escaping and argument text, the
// request states, GET and POST on the wire, replies in memory and in files,
// the time limits, aborting, redirections and the null backend.
#include "online_fixture.h"

using namespace ZI50;
using namespace onlinetest;
using httptest::Reply;
using httptest::Request;

namespace {

// Each test starts from the base fixture's temporary "user:" folder and 1500 ms limit. No server
// runs until a test calls Serve, so tests that stay off the network never start one.
class SimpleHttp : public OnlineTest
{
protected:
    // Polls while the status is 0 and returns the first other value: 1 for a finished request, 2
    // for a failed one. A result of 0 means the request was still busy after about 10 s, well past
    // the 1500 ms limit, so comparing with 1 or 2 also catches a hang.
    int Wait(TSimpleHttp& http) { return WaitFor([&] { return http.GetStatus(); }); }
};

} // namespace

TEST_F(SimpleHttp, EscapesMeaningfulControlAndNonAsciiCharacters)
{
    // Escaping works byte by byte with upper-case hex: the two UTF-8 bytes C3 A9 become "%C3%A9",
    // and a blank becomes "%20" rather than a plus sign. The second and third rows hold the
    // punctuation that must pass through unchanged.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a b&c=d", "a%20b%26c%3Dd"},
        {"x~y*z", "x~y*z"},
        {"AZaz09-._!'()*", "AZaz09-._!'()*"},
        {" \"#$%&+,/:;<=>?@[\\]^`{|}", "%20%22%23%24%25%26%2B%2C%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E%60%7B%7C%7D"},
        {"caf\xC3\xA9", "caf%C3%A9"},
        {"line\r\nnext\t\x7F", "line%0D%0Anext%09%7F"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TSimpleHttp::HttpSafeString(c.in), str(c.out)) << c.in;
}

TEST_F(SimpleHttp, StatusBeforeAndAfterInit)
{
    TSimpleHttp http;
    // Before Init the object already reports 2, the same value as a failed request, and neither
    // AddArg nor DoRequest moves it from there.
    EXPECT_EQ(http.GetStatus(), 2);
    http.AddArg("a", "1");
    http.DoRequest();
    EXPECT_EQ(http.GetStatus(), 2);
    EXPECT_EQ(http.GetContents(), nullptr);
    http.Init("http://127.0.0.1:9/", true, "");
    // Status 0 covers both prepared and running, so polling an object whose DoRequest was never
    // called would use up the whole wait.
    EXPECT_EQ(http.GetStatus(), 0) << "prepared, not started";
    EXPECT_EQ(http.GetContents(), nullptr);
}

TEST_F(SimpleHttp, GetAndPostOnTheWire)
{
    httptest::LoopbackServer& server = Serve([](const Request& r) {
        Reply reply;
        reply.body = "<ok method=\"" + r.method + "\"/>";
        return reply;
    });
    // A GET appends its arguments to the address, with "?" when there is no query yet and "&" when
    // there is one. A POST leaves the address and its query alone and sends the arguments as the
    // body.
    struct Case {
        bool post;
        std::string url;
        std::string target;
        std::string body;
    } cases[] = {
        {false, "/path", "/path?a=1&b=x%20y&n=-5", ""},
        {false, "/path?k=v", "/path?k=v&a=1&b=x%20y&n=-5", ""},
        {true, "/path?k=v", "/path?k=v", "a=1&b c=x%20y&n=-5"},
    };
    for (const Case& c : cases) {
        TSimpleHttp http;
        http.Init(str((server.base() + c.url).c_str()), c.post, "");
        http.AddArg("a", "1");
        // A name goes as it is: a POST's "b c" keeps its blank.
        http.AddArg(c.post ? "b c" : "b", "x y");
        http.AddArg("n", -5);
        http.DoRequest();
        ASSERT_EQ(Wait(http), 1) << c.url;
        // One server serves all the cases and its list keeps growing; the last entry belongs to
        // this case because Wait has already seen its request finish.
        const Request r = server.requests().back();
        EXPECT_EQ(r.method, c.post ? "POST" : "GET");
        EXPECT_EQ(r.target, c.target);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.headers.at("content-type"), "application/x-www-form-urlencoded");
        // An Expect header would have the client hold back the body until the server sends an
        // interim answer.
        EXPECT_EQ(r.headers.count("expect"), 0u);
        ASSERT_NE(http.GetContents(), nullptr);
        EXPECT_EQ(std::string(http.GetContents()), "<ok method=\"" + r.method + "\"/>");
    }
}

TEST_F(SimpleHttp, ReplyKeepsItsLengthAndAZeroByteAfterIt)
{
    // The explicit length keeps the zero byte and what follows; built from the literal alone, the
    // string would stop at "ab".
    const std::string binary("ab\0cd", 5);
    httptest::LoopbackServer& server = Serve([&](const Request&) {
        Reply reply;
        reply.body = binary;
        reply.noLength = true;  // the body ends with the connection
        return reply;
    });
    TSimpleHttp http;
    http.Init(str(server.base().c_str()), true, "");
    http.DoRequest();
    ASSERT_EQ(Wait(http), 1);
    ASSERT_EQ(http.GetContentLength(), 5u);
    EXPECT_EQ(std::string(http.GetContents(), 5), binary);
    // Index 5 is one past the reply: the terminator must be there, yet not be counted in the
    // length.
    EXPECT_EQ(http.GetContents()[5], '\0');
}

TEST_F(SimpleHttp, TimeLimitsEndEveryWait)
{
    struct Case {
        const char* what;
        Reply reply;
    } cases[4];
    cases[0].what = "no answer";
    cases[0].reply.silent = true;
    cases[1].what = "head, then silence";
    cases[1].reply.body = std::string(4000, 'x');
    cases[1].reply.headThenStall = true;
    // The stall outlasts both the 1500 ms limit and the 2500 ms bound below, so only the client's
    // own limit can end this case in time.
    cases[1].reply.stallMs = 3000;
    cases[2].what = "cut connection";
    cases[2].reply.cut = true;
    cases[3].what = "no server";
    for (const Case& c : cases) {
        std::string base = "http://127.0.0.1:9";  // nothing listens on port 9
        if (std::string(c.what) != "no server") {
            Reply scripted = c.reply;
            base = Serve([scripted](const Request&) { return scripted; }).base();
        }
        TSimpleHttp http;
        http.Init(str(base.c_str()), true, "");
        http.AddArg("a", "1");
        auto start = std::chrono::steady_clock::now();
        http.DoRequest();
        EXPECT_EQ(Wait(http), 2) << c.what;
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        // The limit of 1500 ms plus a second of slack for a busy machine.
        EXPECT_LT(ms.count(), 2500) << c.what;
        // A failed request gives out no contents, even when the head of a reply had already
        // arrived.
        EXPECT_EQ(http.GetContents(), nullptr) << c.what;
        EXPECT_EQ(http.GetContentLength(), 0u) << c.what;
        mServer.reset();
    }
}

TEST_F(SimpleHttp, AFinishedRequestStaysFinishedHoweverLatePolled)
{
    httptest::LoopbackServer& server = Serve([](const Request&) {
        Reply reply;
        reply.body = "done";
        return reply;
    });
    TSimpleHttp http;
    http.Init(str(server.base().c_str()), true, "");
    http.DoRequest();
    ASSERT_EQ(Wait(http), 1);
    // Sleeps 1700 ms, longer than the limit, so a limit that was still applied to a finished
    // request would turn the status to 2 here.
    std::this_thread::sleep_for(std::chrono::milliseconds(kTestLimitMs + 200));
    EXPECT_EQ(http.GetStatus(), 1);
    ASSERT_NE(http.GetContents(), nullptr);
    EXPECT_STREQ(http.GetContents(), "done");
}

TEST_F(SimpleHttp, ASecondStartAbortsTheFirst)
{
    int served = 0;
    httptest::LoopbackServer& server = Serve([&](const Request& r) {
        Reply reply;
        reply.body = r.body;
        // Only the first request is delayed, which keeps it running when the second DoRequest
        // comes.
        if (served++ == 0)
            reply.delayMs = 200;
        return reply;
    });
    TSimpleHttp http;
    http.Init(str(server.base().c_str()), true, "");
    http.AddArg("n", 1);
    http.DoRequest();
    EXPECT_EQ(http.GetStatus(), 0);
    http.DoRequest();
    ASSERT_EQ(Wait(http), 1);
    // The arguments survive a restart and are sent once: "n=1", not "n=1&n=1".
    EXPECT_STREQ(http.GetContents(), "n=1");
    // A new Init drops the arguments of the old request.
    http.Init(str(server.base().c_str()), true, "");
    http.DoRequest();
    ASSERT_EQ(Wait(http), 1);
    // A successful empty reply gives an empty string, not the null pointer of a failure.
    EXPECT_STREQ(http.GetContents(), "");
}

TEST_F(SimpleHttp, FileRepliesReplaceTheFileOnlyOnSuccess)
{
    // The handler reads both variables by reference, so changing them later changes the next reply
    // of the same server.
    int status = 200;
    std::string body = "<settings/>";
    httptest::LoopbackServer& server = Serve([&](const Request&) {
        Reply reply;
        reply.status = status;
        reply.body = body;
        return reply;
    });
    DebugLog log;
    TSimpleHttp http;
    http.Init(str((server.base() + "/s").c_str()), false, "user:sub/post.xml");
    http.DoRequest();
    ASSERT_EQ(Wait(http), 1);
    EXPECT_EQ(filestest::ReadFile(UserFile("sub/post.xml")), body);
    EXPECT_EQ(http.GetContents(), nullptr);
    EXPECT_TRUE(log.Has("Called GetContents on TSimpleHttp that is downloading to file.  This is illegal."));

    // An error page or a failure leaves the earlier file as it was.
    status = 404;
    body = "<html>not here</html>";
    // Without a new Init, the request repeats with the same address and destination file.
    http.DoRequest();
    EXPECT_EQ(Wait(http), 2);
    EXPECT_EQ(filestest::ReadFile(UserFile("sub/post.xml")), "<settings/>");
    EXPECT_FALSE(filestest::PathExists(UserFile("sub/post.xml.part")));

    // A destination that cannot be mapped fails at once.
    http.Init(str(server.base().c_str()), false, "user:../outside.xml");
    http.DoRequest();
    // Read without Wait, since the failure must already show when DoRequest returns.
    EXPECT_EQ(http.GetStatus(), 2);
}

TEST_F(SimpleHttp, FollowsRedirectionsOverHttpOnly)
{
    std::string base;
    httptest::LoopbackServer& server = Serve([&](const Request& r) {
        Reply reply;
        if (r.path == "/old") {
            reply.status = 302;
            reply.headers.push_back("Location: " + base + "/new");
        } else if (r.path == "/file") {
            reply.status = 302;
            reply.headers.push_back("Location: file:///etc/passwd");
        } else
            reply.body = "moved here";
        return reply;
    });
    // The address is known only once the server runs, so the handler refers to base and reads it
    // when a request arrives.
    base = server.base();
    TSimpleHttp http;
    http.Init(str((base + "/old").c_str()), false, "");
    http.DoRequest();
    ASSERT_EQ(Wait(http), 1);
    EXPECT_STREQ(http.GetContents(), "moved here");

    http.Init(str((base + "/file").c_str()), false, "");
    http.DoRequest();
    EXPECT_EQ(Wait(http), 2);
    // The limit to HTTP holds for the starting address as well as for redirections.
    http.Init("file:///etc/passwd", false, "");
    http.DoRequest();
    EXPECT_EQ(Wait(http), 2);
}

TEST_F(SimpleHttp, NullBackendFailsAtOnceAndSaysSo)
{
    DebugLog log;
    cvSetHttpTransferFactory(&cvCreateNullHttpTransfer);
    TSimpleHttp http;
    http.Init("http://127.0.0.1:9/", true, "");
    http.DoRequest();
    EXPECT_EQ(http.GetStatus(), 2);
    // The factory is set outside the request object and would outlive it, so it is cleared before
    // the test ends.
    cvSetHttpTransferFactory(nullptr);
    EXPECT_TRUE(log.Has("no HTTP backend")) << log.All();
}
