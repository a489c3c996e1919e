// Links: only http, https and mail links go to the desktop, started without a shell;
// the loading indicator's placement; the inert Flash host.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include "cv/bootstrap.h"
#include "cv/host.h"
#include "cv/link.h"
#include "cv/platformdata.h"
#include "host_harness.h"

using namespace ZI50;

namespace {

TEST(Links, OnlyWebLinksAreOpenable)
{
    struct { const char* url; bool ok; } cases[] = {
        {"http://example.com/", true},
        {"HTTPS://example.com/a?b=c", true},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"mailto:a@b.c", true},
        {"mailto:?subject=Hi%20there&body=%3Chtml%3E%20see%20https%3A%2F%2Fx.org", true},
        {"MAILTO:a@b.c?Subject=x&cc=c@d.e", true},
        {"mailto:", false},
        {"mailto:?subject=a b", false},                     // a blank left in a field
        {"mailto:?subject=a&attach=%2Fetc%2Fpasswd", false}, // a field that attaches a file
        {"mailto:?subject=<b>", false},                     // markup not escaped
        {"mailto:?subject=%zz", false},
        {"mailto:?body", false},
        {"mailto:a@b.c;rm", false},
        {"javascript:alert(1)", false},
        {"http://exa mple.com", false},
        {"http://example.com/\n--new-window", false},
        {"-http://example.com", false},
        {"", false},
        {nullptr, false},
    };
    for (auto& c : cases)
        EXPECT_EQ(cvIsOpenableUrl(c.url), c.ok) << (c.url ? c.url : "(null)");
}

TEST(Links, EscapingAndLogForm)
{
    // The accented letter is two UTF-8 bytes, C3 and A9, and each becomes its own escape. Escaping
    // &, = and ? as well keeps the text inside one field of the mail link.
    EXPECT_STREQ(cvEscapeMailField(str("R&D <b>caf\xC3\xA9</b> a=b?")).c_str(),
                 "R%26D%20%3Cb%3Ecaf%C3%A9%3C%2Fb%3E%20a%3Db%3F");
    // Here the characters that divide a link stay as they are; only the accented bytes and the
    // angle brackets are escaped.
    EXPECT_STREQ(cvEscapeUrl("http://x.org/caf\xC3\xA9?q=<a>").c_str(), "http://x.org/caf%C3%A9?q=%3Ca%3E");
    // An escape already present is kept: %20 does not turn into %2520.
    EXPECT_STREQ(cvEscapeUrl("http://x.org/a%20b").c_str(), "http://x.org/a%20b");
    // The query and the fragment are cut off, so a token carried there does not get into the log.
    EXPECT_STREQ(cvUrlForLog("https://x.org/p?token=secret#frag").c_str(), "https://x.org/p");
}

TEST(Links, BrowserGetsTheLinkAsOneArgumentWithoutShell)
{
    std::string dir = hosttest::MakeTempDir();
    std::string out = dir + "/args.txt";
    std::string script = dir + "/browser.sh";
    // The script writes its argument count and first argument to a temporary name, then renames
    // it, so the loop below finds either no file or a complete one.
    hosttest::WriteFile(script, "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" + out + ".tmp\"\nmv \"" + out
                                    + ".tmp\" \"" + out + "\"\n");
    chmod(script.c_str(), 0700);
    setenv("VANTREL_BROWSER", script.c_str(), 1);
    std::string marker = dir + "/pwned";
    // A shell would expand ${IFS} to blanks and run touch, leaving the marker file; the link
    // itself contains no literal blank.
    std::string url = "http://example.com/$(touch${IFS}" + marker + ");touch${IFS}" + marker;
    EXPECT_TRUE(cvHostLaunchBrowser(url.c_str()));
    EXPECT_FALSE(cvHostLaunchBrowser("file:///etc/passwd"));
    std::string got;
    // The script runs as a separate process, so its output is polled for up to about five seconds.
    for (int i = 0; i < 500 && got.empty(); ++i) {
        std::ifstream in(out);
        std::stringstream ss;
        ss << in.rdbuf();
        got = ss.str();
        if (got.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    unsetenv("VANTREL_BROWSER");
    EXPECT_EQ(got, std::string("1|") + cvEscapeUrl(url.c_str()).c_str()); // one argument, as given
    EXPECT_NE(access(marker.c_str(), F_OK), 0);
}

TEST(Links, AMissingOpenerIsReportedAndOpensNothing)
{
    setenv("VANTREL_BROWSER", "/nonexistent/link-opener", 1);
    testing::internal::CaptureStderr();
    bool started = cvHostLaunchBrowser("https://example.com/");
    std::string log = testing::internal::GetCapturedStderr();
    unsetenv("VANTREL_BROWSER");
    EXPECT_FALSE(started);
    EXPECT_NE(log.find("no link opener"), std::string::npos) << log;
    EXPECT_NE(log.find("/nonexistent/link-opener"), std::string::npos) << log;
}

TEST(ActivityIndicator, PlacedAroundThePoint)
{
    // The indicator is shared by the whole process; one left by earlier code must not carry over.
    TActivityIndicator::Destroy();
    TPlatformData data(nullptr, nullptr, nullptr);
    data.StartActivityIndicator(0, TPoint(400, 300));
    TActivityIndicator* a = TActivityIndicator::GetInstance();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->IsAnimating());
    TRect r = a->GetBounds();
    // The 36-pixel square is centred on the point: 400 - 18 = 382 and 300 - 18 = 282.
    EXPECT_EQ(r.left, 382);
    EXPECT_EQ(r.top, 282);
    EXPECT_EQ(r.right - r.left, 36);
    EXPECT_EQ(r.bottom - r.top, 36);
    data.StartActivityIndicator(5, TPoint(10, 10)); // moves the one indicator
    EXPECT_EQ(TActivityIndicator::GetInstance(), a);
    // 10 - 18 = -8: the bounds are not held to the screen's edge.
    EXPECT_EQ(a->GetBounds().left, -8);
    data.StopActivityIndicator();
    // Stopping ends the animation but keeps the object, so the pointer is still good here.
    EXPECT_FALSE(a->IsAnimating());
}

TEST(FlashHost, NeverPlays)
{
    TFlashHost host(str("movie.swf"));
    EXPECT_FALSE(host.Start(true, true, true));
    EXPECT_FALSE(host.IsPlaying());
    EXPECT_FALSE(host.IsReady());
    // With no movie to ask, the caller's second argument comes back as the value.
    EXPECT_STREQ(host.GetVariable(str("any"), str("x")).c_str(), "x");
}

} // namespace
