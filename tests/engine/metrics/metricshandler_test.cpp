// The metrics command language: status, session and elapsed blocks, what is
// consumed while a block is open, errors, and whole sessions written by the
// early-access handler to "metrics.txt" and "time.dat".
#include "metrics_fixture.h"

#include <string>
#include <vector>

using namespace ZI50;
using metricstest::Lines;
using metricstest::MetricsTest;

namespace {

// Emitted records as "Name:v1|v2|...".
class CapturingHandler : public TMetricsGameStateHandler
{
public:
    explicit CapturingHandler(std::vector<std::string>* out) : mOut(out) {}
    // The check has to run in this destructor. Once it has finished, virtual calls no longer reach
    // this class, and a block that falls due at the end would miss WriteStatusBlock below. The
    // output vector must therefore outlive the bus.
    ~CapturingHandler() override { CheckElapsedTime(); }
    void WriteStatusBlock(TStatusBlock& block, TGameData& data) override
    {
        std::vector<str> values;
        // The values are looked up now, at emission, so states and timers show what they hold at
        // this moment and not when the block was declared. A block without values gives "Name:".
        block.CollectGameStateValues(data, values);
        std::string record = block.mName.std_str() + ":";
        for (size_t i = 0; i < values.size(); ++i)
            record += (i ? "|" : "") + values[i].std_str();
        mOut->push_back(record);
    }

private:
    std::vector<std::string>* mOut;
};

// Sees what the metrics handler passes on.
class Tail : public TGameStateHandler
{
public:
    explicit Tail(std::vector<std::string>* seen) : mSeen(seen) {}
    // Returns false so that it stays a pure observer. Being registered after the metrics handler,
    // it sees a key when that handler has not consumed it.
    bool SetState(const char* key, const char* value) override
    {
        mSeen->push_back(std::string(key) + "=" + value);
        return false;
    }

private:
    std::vector<std::string>* mSeen;
};

class MetricsHandlerTest : public MetricsTest
{
protected:
    // A bus with a capturing metrics handler (given the temp folder) and a
    // handler after it.
    CapturingHandler* Start(uint32_t savedMs = 0)
    {
        // Zero means a first run: no time file is written and play time starts from nothing.
        if (savedMs)
        {
            std::string bytes(4, '\0');
            // Lowest byte first, as the time file expects. 14 minutes are 840000 ms or 0x000CD140,
            // stored as 40 D1 0C 00. The file has to be in place before "userdatadir" is set
            // below, since the handler loads it from that folder.
            for (int i = 0; i < 4; ++i)
                bytes[i] = (char)(savedMs >> (8 * i));
            filestest::WriteFile(TimeFile(), bytes);
        }
        auto* h = new CapturingHandler(&mRecords);
        TGameState::RegisterHandler(h);
        TGameState::RegisterHandler(new Tail(&mSeen));
        Bus()->SetState(str("userdatadir"), str(mDir.c_str()));
        // Forgets what the setup itself sent, so that the tests see just their own keys.
        mSeen.clear();
        // The bus owns the handler, so the pointer is good until the bus is deleted.
        return h;
    }
    void Set(const char* key, const char* value) { Bus()->SetState(str(key), str(value)); }

    std::vector<std::string> mRecords;
    std::vector<std::string> mSeen;
};

} // namespace

TEST_F(MetricsHandlerTest, StatusBlockIsEmittedAtItsEnd)
{
    Start();
    Set("S", "seen");
    Set("begin-status", "A");
    Set("add-value", "x");
    Set("add-state", "S");
    Set("add-state", "Never");
    Set("add-timer", "S");
    // The timer is read when the block ends, not when it is added, so these 2500 ms count and give
    // 2. It has been running since S was set to "seen".
    Advance(2500);
    EXPECT_TRUE(mRecords.empty());
    // The block is closed by an "end-" key with a different word, so the words need not match.
    Set("end-anything", "");
    EXPECT_EQ(mRecords, (std::vector<std::string>{"A:x|seen||2"}));
    // Only the ordinary state reached the handler after it.
    EXPECT_EQ(mSeen, (std::vector<std::string>{"S=seen"}));
}

// While a block is open the handler swallows the keys, so "Inside" does not reach its own states
// and add-state finds an empty value. The bus stores a key before offering it, which is why it can
// still answer.
TEST_F(MetricsHandlerTest, KeysSetInsideABlockAreConsumed)
{
    CapturingHandler* h = Start();
    Set("begin-status", "A");
    Set("Inside", "1");
    Set("begin-status", "B");  // no effect while A is open
    Set("add-state", "Inside");
    Set("end-status", "");
    EXPECT_EQ(mRecords, (std::vector<std::string>{"A:"}));
    EXPECT_TRUE(mSeen.empty());
    EXPECT_EQ(h->GetGameData().mStates.count(str("Inside")), 0u);
    EXPECT_EQ(Bus()->GetState(str("Inside")), str("1")) << "the bus keeps it";
}

// Without an open block these keys have no special meaning: they are stored, passed on and leave
// the mode as it was.
TEST_F(MetricsHandlerTest, CommandsOutsideABlockAreOrdinaryStates)
{
    CapturingHandler* h = Start();
    Set("add-state", "X");
    Set("end-status", "");
    EXPECT_TRUE(mRecords.empty());
    EXPECT_EQ(mSeen, (std::vector<std::string>{"add-state=X", "end-status="}));
    EXPECT_EQ(h->GetGameData().mStates[str("add-state")], str("X"));
    EXPECT_EQ(h->GetMode(), TMetricsGameStateHandler::kNoBlock);
}

// Two declarations of the same name add to one block, so Alpha holds both 1 and 2. Output goes by
// name and not by order of declaration, which puts Alpha before Zeta.
TEST_F(MetricsHandlerTest, SessionBlocksCollectAcrossDeclarationsAndEmitAtShutdown)
{
    Start();
    Set("begin-session", "Zeta");
    Set("add-value", "z");
    Set("end-session", "");
    Set("begin-session", "Alpha");
    Set("add-value", "1");
    Set("end-session", "");
    Set("begin-session", "Alpha");
    Set("add-value", "2");
    Set("end-session", "");
    EXPECT_TRUE(mRecords.empty());
    TGameState::Delete();
    EXPECT_EQ(mRecords, (std::vector<std::string>{"Alpha:1|2", "Zeta:z"}));
}

// The limits are compared with total play time, saved time included. With 14 minutes saved, P15
// falls due after 60000 ms of this run and not at 59999. P14 has already been reached, equality
// included, so it is dropped, though its commands are still consumed.
TEST_F(MetricsHandlerTest, ElapsedBlocksAgainstSavedPlayTime)
{
    Start(14 * 60000);
    Set("begin-elapsed(15)", "P15");
    Set("add-value", "a");
    Set("end-elapsed(15)", "");
    Set("begin-elapsed(14)", "P14");  // already reached in an earlier run
    Set("add-value", "b");
    Set("end-elapsed(14)", "");
    Set("begin-elapsed(30)", "P30");
    Set("add-value", "c");
    Set("end-elapsed(30)", "");
    Advance(59999);
    Set("tick", "1");
    EXPECT_TRUE(mRecords.empty());
    Advance(1);
    EXPECT_EQ(Bus()->GetState(str("x")), str(""));  // any bus call checks
    EXPECT_EQ(mRecords, (std::vector<std::string>{"P15:a"}));
    mRecords.clear();
    // 15 and 45 minutes both due at once: smallest first.
    Set("begin-elapsed(45)", "P45");
    Set("end-elapsed(45)", "");
    // Total play time is now 15 + 45 = 60 minutes, past both 30 and 45.
    Advance(45 * 60000);
    Set("tick", "2");
    EXPECT_EQ(mRecords, (std::vector<std::string>{"P30:c", "P45:"}));
}

// A block still being declared is not emitted, or its later values would be lost. Saved time is 10
// ms short of the limit, so the 20 ms step passes it before the value is added; the first bus call
// after the end then writes the block.
TEST_F(MetricsHandlerTest, ElapsedBlockDueWhileDeclaredWaitsForItsEnd)
{
    Start(15 * 60000 - 10);
    Set("begin-elapsed(15)", "P15");
    Advance(20);
    Set("add-value", "v");  // due now, but still being declared
    Set("end-elapsed(15)", "");
    EXPECT_TRUE(mRecords.empty());
    Set("tick", "1");
    EXPECT_EQ(mRecords, (std::vector<std::string>{"P15:v"}));
}

// A count that is missing or not a number gives an error line, while a negative one gives no line
// and no record. Even a rejected block stays open until its end, so "Hidden" is consumed and does
// not reach the tail.
TEST_F(MetricsHandlerTest, BadElapsedCountsAreReportedOrNeverDue)
{
    Start();
    Set("begin-elapsed(abc)", "Bad");
    Set("add-value", "x");
    Set("Hidden", "1");
    Set("end-elapsed(abc)", "");
    Set("begin-elapsed", "NoCount");
    Set("end-elapsed", "");
    Set("begin-elapsed(-5)", "Negative");
    Set("add-value", "y");
    Set("end-elapsed(-5)", "");
    Advance(600u * 60000u);
    Set("tick", "1");
    EXPECT_TRUE(mRecords.empty()) << "errors are written lines, not records";
    EXPECT_TRUE(mSeen.size() == 1 && mSeen[0] == "tick=1");
    // The error lines carry 0 seconds because they are written at the begin command, before the
    // clock moves.
    EXPECT_EQ(Lines(filestest::ReadFile(MetricsFile())),
              (std::vector<std::string>{
                  "TVorlookHandlerError,04.03.2012,09:05:03,0,\"Incorrect time value in: "
                  "begin-elapsed(abc)\"",
                  "TVorlookHandlerError,04.03.2012,09:05:03,0,\"Incorrect time value in: "
                  "begin-elapsed\""}));
}

// The handler works out the prefixed key when it is read; nothing was stored under it. The plain
// key keeps the command text as its ordinary value.
TEST_F(MetricsHandlerTest, AnswersElapsedTimeReads)
{
    Start();
    Set("PlayTime", "restart");
    Advance(1234);
    EXPECT_EQ(Bus()->GetState(str("elapsed-time:PlayTime")), str("        1234"));
    EXPECT_EQ(Bus()->GetState(str("PlayTime")), str("restart"));
}

// A due block is held while the handler is not ready, and is not lost. Setting "outputfile" is
// enough to make it ready, even without a user folder.
TEST_F(MetricsHandlerTest, ElapsedBlocksWaitForAFolder)
{
    auto* h = new CapturingHandler(&mRecords);
    TGameState::RegisterHandler(h);
    Set("begin-elapsed(1)", "P1");
    Set("end-elapsed(1)", "");
    Advance(120000);
    Set("tick", "1");
    EXPECT_FALSE(h->IsReady());
    EXPECT_TRUE(mRecords.empty());
    Set("outputfile", "stats.csv");
    EXPECT_TRUE(h->IsReady());
    Set("tick", "2");
    EXPECT_EQ(mRecords, (std::vector<std::string>{"P1:"}));
}

// A whole run of the game's declarations through the early-access handler,
// then a second run that picks up the saved play time.
TEST_F(MetricsHandlerTest, SessionWritesExactLinesAndPlayTime)
{
    // Declarations live in the handler and not on disk, so both runs have to repeat them.
    // SessionTime is started first so that it covers the whole run.
    auto declare = [&]() {
        Set("SessionTime", "1");
        Set("begin-session", "SessionData");
        Set("add-value", "1.0");
        Set("add-timer", "SessionTime");
        Set("add-state", "LastGameHiScore");
        Set("add-state", "HighestSwarmLevel");
        Set("end-session", "SessionData");
        for (const char* n : {"15", "30"})
        {
            // The joined strings are temporaries that live to the end of the full call, which is
            // as long as the pointers are needed.
            Set((std::string("begin-elapsed(") + n + ")").c_str(),
                (std::string("Progress-") + n).c_str());
            Set("add-state", "PlayedSimpleGame");
            Set((std::string("end-elapsed(") + n + ")").c_str(), "");
        }
    };
    // The order of these commands fixes the columns: 3, the play timer, EndState, TutorialEnd, 0,
    // IceBucketDelivered.
    auto levelExit = [&]() {
        Set("begin-status", "LevelStoryExit");
        Set("add-value", "3");
        Set("add-timer", "PlayTime");
        Set("add-state", "EndState");
        Set("add-state", "TutorialEnd");
        Set("add-value", "0");
        Set("add-state", "IceBucketDelivered");
        Set("end-status", "LevelStoryExit");
    };

    // First run.
    TGameState::RegisterHandler(new TVorlookHandler);
    Set("commondatadir", "/nowhere");
    Set("userdatadir", mDir.c_str());
    declare();
    Set("++PlayedSimpleGame", "");
    Advance(15 * 60000 + 1000);
    Set("PlayTime", "restart");  // Progress-15 falls due here
    Set("EndState", "0");
    Set("TutorialEnd", "-1");
    Set("IceBucketDelivered", "0");
    Set("++IceBucketDelivered", "");
    Set("++IceBucketDelivered", "");
    Advance(30000);
    // Replaces the earlier "0" before the block reads it, so the record shows 1.
    Set("EndState", "1");
    levelExit();
    // Set long after the session block was declared and still written, because that block reads
    // its states at shutdown.
    Set("LastGameHiScore", "12345");
    Advance(9000);
    TGameState::Delete();

    // Seconds add up as 901, then 901 + 30 = 931, then 931 + 9 = 940. PlayTime restarted at 901,
    // so it shows 30, while SessionTime ran from the start and shows 940. HighestSwarmLevel was
    // not set and comes out as "".
    EXPECT_EQ(Lines(filestest::ReadFile(MetricsFile())),
              (std::vector<std::string>{
                  "Progress-15,04.03.2012,09:05:03,901,1",
                  "LevelStoryExit,04.03.2012,09:05:03,931,3,30,1,\"-1\",0,2",
                  "SessionData,04.03.2012,09:05:03,940,1.0,940,12345,\"\""}));
    EXPECT_EQ(filestest::ReadFile(TimeFile()), std::string("\xE0\x57\x0E\x00", 4));  // 940000

    // Second run: Progress-15 is behind, Progress-30 falls due after 15 more
    // minutes (940 s + 860 s = 30 min).
    filestest::WriteFile(MetricsFile(), "");
    // Deleting the first bus deleted its handler too, so the second run needs a new one. It takes
    // the 940000 ms from the time file, which was left in place.
    TGameState::RegisterHandler(new TVorlookHandler);
    Set("userdatadir", mDir.c_str());
    declare();
    Set("++PlayedSimpleGame", "");
    Set("++PlayedSimpleGame", "");
    Advance(860000);
    Set("tick", "1");
    TGameState::Delete();
    // The fourth field is total play time, 940 + 860 = 1800, but SessionTime shows 860, since
    // timers start anew with each run. The counter and the hi-score are not carried over either:
    // two games give 2, and the score is empty.
    EXPECT_EQ(Lines(filestest::ReadFile(MetricsFile())),
              (std::vector<std::string>{"Progress-30,04.03.2012,09:05:03,1800,2",
                                        "SessionData,04.03.2012,09:05:03,1800,1.0,860,\"\",\"\""}));
}

// The bus by itself just stores these keys. Both files come from a registered handler, so neither
// may appear, even after the deletion.
TEST_F(MetricsHandlerTest, NoMetricsFileWithoutTheHandler)
{
    Set("userdatadir", mDir.c_str());
    Set("begin-status", "A");
    Set("end-status", "");
    TGameState::Delete();
    EXPECT_FALSE(filestest::PathExists(MetricsFile()));
    EXPECT_FALSE(filestest::PathExists(TimeFile()));
}
