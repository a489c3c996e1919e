// The metrics data files: the CSV line, escaping, "time.dat", timers, file
// names, the lines describing the computer and the repair of a line a crashed
// run left unfinished.
#include "metrics_fixture.h"

#include <memory>

using namespace ZI50;
using metricstest::Lines;
using metricstest::MetricsTest;

namespace {

class GameDataTest : public MetricsTest
{
};

// Hex dump for readable failures. The loop variable is unsigned so that a byte such as 0x90 is not
// sign-extended to FFFFFF90; the buffer holds two digits, a space and the terminator. The trailing
// space is part of the result.
std::string Bytes(const std::string& s)
{
    std::string out;
    char buffer[4];
    for (unsigned char c : s)
    {
        snprintf(buffer, sizeof buffer, "%02X ", c);
        out += buffer;
    }
    return out;
}

} // namespace

// The fourth field is play time in whole seconds, counted from the construction of TGameData:
// 65000 ms give 65. The values follow, escaped one by one, and the line ends in "\r\n".
TEST_F(GameDataTest, WritesTheExactLine)
{
    TGameData data;
    data.SetPath(str(mDir.c_str()));
    Advance(65000);
    data.Write(str("A"), {str("1"), str(""), str("x,y"), str("a\"b"), str("-2"), str("7.5")});
    EXPECT_EQ(filestest::ReadFile(MetricsFile()),
              "A,04.03.2012,09:05:03,65,1,\"\",\"x,y\",\"a\"\"b\",\"-2\",7.5\r\n");
}

// In these cases a value stays bare when it starts with a digit and holds no comma: "-5" and " 1"
// are quoted, and so is "1,2". Quote marks are doubled either way, so 9" becomes 9"" without outer
// quotes. Carriage return and line feed each turn into one space, which keeps a record on one
// line.
TEST_F(GameDataTest, EscapesValues)
{
    struct Case
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"12", "12"},          {"1.5", "1.5"},         {"-5", "\"-5\""},
        {"", "\"\""},          {"abc", "\"abc\""},     {"1,2", "\"1,2\""},
        {"9\"", "9\"\""},      {" 1", "\" 1\""},       {"1\r\n2", "1  2"},
        {"x\ny", "\"x y\""},   {"\xC3\xA9t\xC3\xA9", "\"\xC3\xA9t\xC3\xA9\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TGameData::EscapeValue(str(c.in)), c.out) << c.in;
}

TEST_F(GameDataTest, SavesAndLoadsThePlayTime)
{
    {
        TGameData first;
        first.SetPath(str(mDir.c_str()));
        // There is no time file yet, and loading then leaves the saved time at 0.
        first.LoadElapsedTime();
        EXPECT_EQ(first.GetSavedElapsed(), 0u);
        Advance(90000);
        first.SaveElapsedTime();
    }
    // The time is stored as four bytes, lowest first: 90000 is 0x00015F90, hence 90 5F 01 00.
    EXPECT_EQ(Bytes(filestest::ReadFile(TimeFile())), "90 5F 01 00 ");
    // No ".new" file may be left beside the real one after a save.
    EXPECT_FALSE(filestest::PathExists(TimeFile() + ".new"));

    TGameData second;
    second.SetPath(str(mDir.c_str()));
    second.LoadElapsedTime();
    EXPECT_EQ(second.GetSavedElapsed(), 90000u);
    Advance(500);
    // Total play time is the saved part plus the time since this object was made: 90000 + 500.
    EXPECT_EQ(second.ElapsedTime(), 90500u);
}

// A file of fewer than four bytes is ignored and the value loaded earlier stays. The bytes 10 27
// 00 00 are 0x2710, which is 10000.
TEST_F(GameDataTest, ShortOrMissingTimeFileKeepsTheSavedTime)
{
    TGameData data;
    data.SetPath(str(mDir.c_str()));
    // The explicit length is needed because the literal contains zero bytes; without it the string
    // would end after two.
    filestest::WriteFile(TimeFile(), std::string("\x10\x27\x00\x00", 4));
    data.LoadElapsedTime();
    EXPECT_EQ(data.GetSavedElapsed(), 10000u);
    filestest::WriteFile(TimeFile(), std::string("\x01\x02\x03", 3));
    data.LoadElapsedTime();
    EXPECT_EQ(data.GetSavedElapsed(), 10000u);
    filestest::WriteFile(TimeFile(), std::string("\xFF\xFF\xFF\xFF", 4));
    data.LoadElapsedTime();
    Advance(5000);
    // A 32-bit sum would wrap round to 4999 here. The total stays at the maximum instead, so play
    // time cannot jump back.
    EXPECT_EQ(data.ElapsedTime(), 0xFFFFFFFFu) << "held, not wrapped";
}

TEST_F(GameDataTest, TimerRules)
{
    TGameData data;
    // Started, started again 5 s later (no reset), stopped 3 s later.
    data.UpdateTime("T", "1");
    Advance(5000);
    data.UpdateTime("T", "1");
    Advance(3000);
    data.UpdateTime("T", "0");
    // The second "1" at 5 s neither resets nor splits the run, so the stop at 8 s leaves 8000.
    EXPECT_EQ(data.mTimers[str("T")], 8000);
    Advance(4000);
    // The 4 s spent stopped are not counted. The number is right-aligned to twelve characters, and
    // the passed value "v" is dropped for this kind of key.
    EXPECT_STREQ(data.GetTime("elapsed-time:T", "v"), "        8000");
    // Resumed: runs on from 8000.
    data.UpdateTime("T", "yes");
    Advance(2000);
    EXPECT_STREQ(data.GetTime("elapsed-time:T", "v"), "       10000");
    // "restart" counts from now whatever it held.
    data.UpdateTime("T", "restart-level");
    Advance(1500);
    EXPECT_STREQ(data.GetTime("elapsed-time:T", "v"), "        1500");
    // Setting an "elapsed-time" key sets the timer itself.
    data.UpdateTime("elapsed-time:T", "42");
    EXPECT_STREQ(data.GetTime("elapsed-time:T", "v"), "          42");
    // The prefix is stripped before the lookup, so no second timer appears under the full key.
    EXPECT_EQ(data.mTimers.count(str("elapsed-time:T")), 0u);
    // Other keys answer their value.
    EXPECT_STREQ(data.GetTime("T", "v"), "v");
}

// Zero is a valid start time and must not be taken for a timer that is not running.
TEST_F(GameDataTest, TimerStartedAtTheClocksFirstMillisecondRuns)
{
    metricstest::gNowMs = 0;
    TGameData data;
    data.UpdateTime("T", "restart");
    Advance(2500);
    EXPECT_STREQ(data.GetTime("elapsed-time:T", ""), "        2500");
}

TEST_F(GameDataTest, TimerValuesInWholeSeconds)
{
    TGameData data;
    data.UpdateTime("run", "1");
    // Setting the time through the prefixed key leaves the timer stopped, so it still holds 2999
    // after the clock moves on.
    data.UpdateTime("elapsed-time:stopped", "2999");
    Advance(61999);
    // Milliseconds are cut, not rounded: 61999 gives 61 and 2999 gives 2.
    EXPECT_EQ(TElapsedTimeValue(str("run")).GetValue(data), str("61"));
    EXPECT_EQ(TElapsedTimeValue(str("stopped")).GetValue(data), str("2"));
    EXPECT_EQ(TElapsedTimeValue(str("absent")).GetValue(data), str("0"));
    // Reading an unknown name must not create an entry, as operator[] on the map would.
    EXPECT_EQ(data.mTimers.count(str("absent")), 0u);
    EXPECT_EQ(TStatusValue(str("absent")).GetValue(data), str(""));
    EXPECT_EQ(data.mStates.count(str("absent")), 0u);
}

// SetPath derives both file paths and also publishes the folder in the configuration. A leading
// slash in the output name is not doubled when the name is joined to the folder.
TEST_F(GameDataTest, OutputFileNames)
{
    TGameData data;
    EXPECT_TRUE(data.mOutputPath.empty());
    data.SetPath(str("/docs"));
    EXPECT_EQ(data.mOutputPath, str("/docs/metrics.txt"));
    EXPECT_EQ(data.mTimePath, str("/docs/time.dat"));
    EXPECT_EQ(TPlatform::GetConfig(str("collectspecs")), str("/docs"));
    data.SetOutputFile(str("stats.csv"));
    EXPECT_EQ(data.mOutputPath, str("/docs/stats.csv"));
    data.SetOutputFile(str("/other.csv"));
    EXPECT_EQ(data.mOutputPath, str("/docs/other.csv"));
}

// Setting the folder writes two records when "specs" holds XML: the element names, then their
// contents in the same order. The empty gpu element still gives "", which keeps the columns
// aligned.
TEST_F(GameDataTest, ComputerSpecLinesFromTheConfiguration)
{
    TPlatform::SetConfig(str("specs"), str("<specs><cpu>arm</cpu><ram>512</ram><gpu/></specs>"));
    {
        TGameData data;
        data.SetPath(str(mDir.c_str()));
    }
    EXPECT_EQ(TPlatform::GetConfig(str("getspecs")), str(mDir.c_str()));
    EXPECT_EQ(Lines(filestest::ReadFile(MetricsFile())),
              (std::vector<std::string>{
                  "ComputerSpecFields,04.03.2012,09:05:03,0,\"cpu\",\"ram\",\"gpu\"",
                  "ComputerSpecs,04.03.2012,09:05:03,0,\"arm\",512,\"\""}));

    TPlatform::SetConfig(str("specs"), str("not xml <"));
    // Emptied first, so that the lines of the first half cannot hide a write caused by the
    // malformed text.
    filestest::WriteFile(MetricsFile(), "");
    {
        TGameData data;
        data.SetPath(str(mDir.c_str()));
    }
    EXPECT_EQ(filestest::ReadFile(MetricsFile()), "");
}

// Everything after the last "\r\n" is cut before the new line goes in. A lone "\r" does not end a
// line, so "B,2\r" is dropped too, and a file without a complete line is emptied. In the last case
// 9000 bytes have to be cut, so the search must reach far back from the end.
TEST_F(GameDataTest, UnfinishedLastLineIsCutBeforeAppending)
{
    struct Case
    {
        std::string before;
        std::string kept;
    } cases[] = {
        {"", ""},
        {"A,1\r\n", "A,1\r\n"},
        {"A,1\r\nB,2,hal", "A,1\r\n"},
        {"half line", ""},
        {"A,1\r\nB,2\r", "A,1\r\n"},
        {std::string(10000, 'x') + "\r\n" + std::string(9000, 'y'), std::string(10000, 'x') + "\r\n"},
    };
    for (const Case& c : cases)
    {
        filestest::WriteFile(MetricsFile(), c.before);
        ASSERT_TRUE(TGameData::AppendLine(MetricsFile(), "N,2\r\n"));
        EXPECT_EQ(filestest::ReadFile(MetricsFile()), c.kept + "N,2\r\n") << c.before.size();
    }
    // A path that cannot be opened is reported through the return value.
    EXPECT_FALSE(TGameData::AppendLine(mDir + "/missing/folder/m.txt", "x\r\n"));
}

// Without SetPath the paths are empty, and writing, saving and loading all have to cope with that:
// no metrics file appears in the folder and the saved time stays 0.
TEST_F(GameDataTest, NothingIsWrittenWithoutAFolder)
{
    TGameData data;
    data.Write(str("A"), {str("1")});
    data.SaveElapsedTime();
    data.LoadElapsedTime();
    EXPECT_EQ(data.GetSavedElapsed(), 0u);
    EXPECT_FALSE(filestest::PathExists(MetricsFile()));
}
