// The analytics bridge: descriptors, prefix patterns, parameter pairing, the
// events file, and the default debug-log package.
#include "cv/analytics.h"
#include "cv/dbg.h"
#include "metrics_fixture.h"

#include <string>
#include <vector>

using namespace ZI50;
using metricstest::MetricsTest;

namespace {

// Records every call as a line.
class CapturePackage : public TAnalyticsPackage
{
public:
    // The id passed to the bridge's constructor ends up here, so a "session" line in calls proves
    // that the bridge opened its session.
    void StartSession(const str& gameId) override { calls.push_back("session " + gameId.std_str()); }
    // Parameters are appended in the order the bridge passes them, so the expected strings check
    // order as well as name and value pairing. An event without parameters is just "event Name".
    void LogEvent(const str& name, const TAnalyticsParameters& parameters) override
    {
        std::string line = "event " + name.std_str();
        for (const auto& p : parameters)
            line += " " + p.first.std_str() + "=" + p.second.std_str();
        calls.push_back(line);
    }
    // The exception text is left out of the line, so a comparison against calls says nothing about
    // it.
    void LogError(const str& id, const str& message, const str& exception) override
    {
        calls.push_back("error " + id.std_str() + " " + message.std_str());
    }
    std::vector<std::string> calls;
};

// Puts mPackage in place of the global analytics package for the length of a test. The global
// holds a plain pointer to a fixture member, so it has to be reset before the fixture is
// destroyed.
class AnalyticsTest : public MetricsTest
{
protected:
    void SetUp() override
    {
        MetricsTest::SetUp();
        cvSetAnalyticsPackage(&mPackage);
    }
    void TearDown() override
    {
        MetricsTest::TearDown();  // deletes the bus (and the bridge) first
        // Deleting the bus can still emit events from session blocks, and those must find mPackage
        // installed. Only after that may the pointer be cleared; the other order would send them
        // past the capture.
        cvSetAnalyticsPackage(nullptr);
    }
    // Sends one complete status block over the bus: the name, the values in order, then the end
    // command that makes the bridge log the event.
    void Record(const char* name, std::vector<const char*> values)
    {
        TGameState* bus = Bus();
        bus->SetState(str("begin-status"), str(name));
        for (const char* v : values)
            bus->SetState(str("add-value"), str(v));
        bus->SetState(str("end-status"), str());
    }
    std::vector<str> Names(std::vector<const char*> names)
    {
        std::vector<str> out;
        for (const char* n : names)
            out.push_back(str(n));
        return out;
    }

    CapturePackage mPackage;
};

} // namespace

TEST_F(AnalyticsTest, BlocksBecomeEventsByExactNameOrPattern)
{
    // The bus deletes its registered handlers, so this pointer is for configuring the bridge and
    // must not be used after TGameState::Delete().
    auto* bridge = new TAnalyticsGameStateHandler(str("GAME-1"));
    TGameState::RegisterHandler(bridge);
    EXPECT_TRUE(TAnalyticsGameStateHandler::mAnalyticsHandlerExists);
    bridge->AddAnalyticsEventDescriptor(str("LevelStoryExit"), Names({"a", "b"}));
    bridge->AddAnalyticsEventDescriptor(str("Level*"), Names({"c"}));
    bridge->AddAnalyticsEventDescriptor(str("Up*"), Names({"first"}));
    bridge->AddAnalyticsEventDescriptor(str("Upg*"), Names({"second"}));
    // Names and values are paired by position and the shorter list decides: three names with the
    // one value "only" give p=only, with q and r left out.
    bridge->AddAnalyticsEventDescriptor(str("Short"), Names({"p", "q", "r"}));

    Record("LevelStoryExit", {"1", "2", "3"});  // surplus value dropped
    Record("LevelSelect", {"9"});
    Record("UpgradeScreenExit", {"u"});         // "Up*" sorts before "Upg*"
    Record("Short", {"only"});                  // fewer values than names
    Record("Unlisted", {"x"});                  // no descriptor: nothing
    Record("Lev", {"x"});                       // shorter than the prefix
    // "LevelStoryExit" also fits "Level*", yet its values come out as a and b, not c: the exact
    // name wins over a pattern. "Unlisted" and "Lev" leave no line at all.
    EXPECT_EQ(mPackage.calls,
              (std::vector<std::string>{"session GAME-1", "event LevelStoryExit a=1 b=2",
                                        "event LevelSelect c=9", "event UpgradeScreenExit first=u",
                                        "event Short p=only"}));

    // A descriptor "*" catches every name with no exact descriptor; a later
    // descriptor of the same name replaces the earlier one.
    mPackage.calls.clear();
    bridge->AddAnalyticsEventDescriptor(str("*"), Names({"any"}));
    bridge->AddAnalyticsEventDescriptor(str("Short"), Names({"z"}));
    Record("Unlisted", {"x"});
    Record("Short", {"s"});
    // No second "session" line appears after the clear, because adding descriptors does not start
    // a session again. "Short" yields z=s, so nothing of its former p, q, r list remains.
    EXPECT_EQ(mPackage.calls,
              (std::vector<std::string>{"event Unlisted any=x", "event Short z=s"}));
}

// The parameter with the empty name is skipped and takes up no value: the names become level and
// time, so "7" and "42" pair with them and "x" is surplus. Events with an empty or absent name are
// ignored.
TEST_F(AnalyticsTest, EventsFileSetsUpTheBridge)
{
    filestest::WriteFile(mDir + "/events.xml",
                         "<analytics><gameid>ABC123</gameid>"
                         "<event name=\"LevelStoryExit\"><parameter name=\"level\"/>"
                         "<parameter name=\"\"/><parameter name=\"time\"/></event>"
                         "<event name=\"\"><parameter name=\"lost\"/></event>"
                         "<event><parameter name=\"lost\"/></event>"
                         "<event name=\"Session*\"><parameter name=\"version\"/></event>"
                         "</analytics>");
    // "user:" resolves to mDir, which the fixture set as the user data folder. There is no
    // RegisterHandler call here: the function registers the bridge itself, and the returned
    // pointer is needed just for the null check.
    TAnalyticsGameStateHandler* bridge = cvCreateAnalyticsHandler(str("user:events.xml"));
    ASSERT_NE(bridge, nullptr);
    Record("LevelStoryExit", {"7", "42", "x"});
    TGameState* bus = Bus();
    // A session block is held back at its end command, unlike the status block above.
    // "SessionData" finds its descriptor through the "Session*" pattern.
    bus->SetState(str("begin-session"), str("SessionData"));
    bus->SetState(str("add-value"), str("1.0"));
    bus->SetState(str("end-session"), str());
    TGameState::Delete();  // session blocks become events at shut-down
    EXPECT_EQ(mPackage.calls,
              (std::vector<std::string>{"session ABC123", "event LevelStoryExit level=7 time=42",
                                        "event SessionData version=1.0"}));
}

// A game id is required, and the XML must parse as a whole: "broken" does contain the id X, but
// its unclosed tag still makes the result null.
TEST_F(AnalyticsTest, NoBridgeWithoutAGameId)
{
    struct Case
    {
        const char* name;
        const char* text;  // null: no file
    } cases[] = {
        {"missing", nullptr},
        {"empty id", "<a><gameid></gameid><event name=\"E\"/></a>"},
        {"no id", "<a><event name=\"E\"/></a>"},
        {"broken", "<a><gameid>X</gameid"},
        {"empty file", ""},
    };
    for (const Case& c : cases)
    {
        // A separate name per case keeps one case from reading the file of another. For "missing"
        // the null text means that nothing is written.
        std::string file = std::string("user:") + c.name + ".xml";
        if (c.text)
            filestest::WriteFile(mDir + "/" + c.name + ".xml", c.text);
        EXPECT_EQ(cvCreateAnalyticsHandler(str(file.c_str())), nullptr) << c.name;
    }
    // None of the failed attempts may have left a handler on the bus or opened a session, so a
    // complete block has to pass without a trace.
    Record("E", {"1"});
    EXPECT_TRUE(mPackage.calls.empty());
}

// Handlers are asked in registration order and TVorlookHandler consumes the block commands, so the
// bridge behind it gets no event even though its "*" descriptor would match. Its session line
// still appears, since that does not depend on the bus traffic.
TEST_F(AnalyticsTest, EarlyAccessHandlerTakesTheRecordsFirst)
{
    TGameState::RegisterHandler(new TVorlookHandler);
    auto* bridge = new TAnalyticsGameStateHandler(str("G"));
    TGameState::RegisterHandler(bridge);
    bridge->AddAnalyticsEventDescriptor(str("*"), Names({"v"}));
    // Gives TVorlookHandler its output folder. Without one it has nowhere to write the line
    // checked below.
    Bus()->SetState(str("userdatadir"), str(mDir.c_str()));
    Record("A", {"1"});
    EXPECT_EQ(mPackage.calls, (std::vector<std::string>{"session G"}));
    EXPECT_EQ(metricstest::Lines(filestest::ReadFile(MetricsFile())),
              (std::vector<std::string>{"A,04.03.2012,09:05:03,0,1"}));
}

// Runs without the fixture, so no capture package is installed and cvGetAnalyticsPackage() answers
// with the default one.
TEST(AnalyticsPackage, DebugLogPackageWritesEachCall)
{
    std::vector<std::string> lines;
    // The lambda captures nothing, so that it converts to a plain function pointer; the vector
    // travels through the user argument instead.
    cvSetDbgListener([](const str& line, void* user) {
        static_cast<std::vector<std::string>*>(user)->push_back(line.std_str());
    }, &lines);
    TAnalyticsPackage* package = cvGetAnalyticsPackage();
    package->StartSession(str("G7"));
    package->LogEvent(str("LevelStoryExit"), {{str("a"), str("1")}, {str("b"), str("x y")}});
    package->LogEvent(str("Bare"), {});
    package->LogError(str("Uncaught"), str("Crash!"), str("bad_alloc"));
    // The listener holds the address of the local vector and must be removed before that goes out
    // of scope.
    cvSetDbgListener(nullptr, nullptr);
    // Parameters are quoted and put in braces, and the braces disappear when there are none. An
    // error carries the "ERROR: " prefix and has the exception in parentheses.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Analytics: session started for game id \"G7\"",
                         "Analytics: event LevelStoryExit {a=\"1\", b=\"x y\"}",
                         "Analytics: event Bare",
                         "ERROR: Analytics: Uncaught: Crash! (bad_alloc)"}));
}
