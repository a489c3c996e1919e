// The configuration map: defaults, empty values, switches, the command-line
// keys, and reads racing writes from another thread.
#include "cv/platform.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace ZI50;

namespace {

// Values go into one configuration map shared by the whole process, through SetConfig or
// ReadCommandLine, and come back through GetConfig or IsEnabled. What a test sets stays for the
// tests after it, so keys carry names of their own, and the command-line test clears the map
// before each line and once at the end. The last test uses the map from two threads at once.
TEST(Config, DefaultsAndEmptyValues)
{
    EXPECT_EQ(TPlatform::GetConfig(str("cfg.never"), str("d")), "d");
    EXPECT_FALSE(TConfig::Has(str("cfg.never")));  // reading never creates a key
    TPlatform::SetConfig(str("cfg.empty"), str(""));
    EXPECT_EQ(TPlatform::GetConfig(str("cfg.empty"), str("d")), "");
    TPlatform::SetConfig(str("cfg.empty"), str("v"));
    EXPECT_EQ(TPlatform::GetConfig(str("cfg.empty"), str("d")), "v");
    // Touch makes the key with an empty value, so the read below gives "" and not the default "d".
    EXPECT_EQ(TConfig::Touch(str("cfg.touched")), "");
    EXPECT_EQ(TPlatform::GetConfig(str("cfg.touched"), str("d")), "");
}

TEST(Config, IsEnabledReadsAnInteger)
{
    // The number at the start counts and the rest is ignored: " 7x" reads as 7, "abc" and "" as 0.
    // Anything but 0 is on, negative numbers too.
    const struct { const char* value; bool enabled; } cases[] = {
        {"0", false}, {"abc", false}, {"", false}, {"1", true}, {"2", true}, {"-3", true}, {" 7x", true}};
    for (const auto& c : cases)
    {
        TPlatform::SetConfig(str("cfg.switch"), str(c.value));
        EXPECT_EQ(TPlatform::IsEnabled(str("cfg.switch")), c.enabled) << c.value;
    }
    EXPECT_FALSE(TPlatform::IsEnabled(str("cfg.missing")));
}

TEST(Config, CommandLineKeys)
{
    // A null url means the key must stay unset, so the default comes back; "-url=" sets it, but
    // empty. "--stringtestmore" shows that the switch is matched by its beginning.
    const struct { const char* line; const char* url; bool stringtest; } cases[] = {
        {"app -url=abc rest", "abc", false},
        {"app -url=", "", false},
        {"app --url=x --stringtest", "x", true},
        {"app --stringtestmore", nullptr, true},
    };
    for (const auto& c : cases)
    {
        TConfig::Clear();
        TPlatform::ReadCommandLine(str(c.line));
        EXPECT_EQ(TPlatform::GetConfig(str("downloadurl"), str("<none>")), c.url ? c.url : "<none>") << c.line;
        EXPECT_EQ(TPlatform::IsEnabled(str("stringtest")), c.stringtest) << c.line;
    }
    TConfig::Clear();
}

TEST(Config, RandomFloatsStayBelowOne)
{
    EXPECT_LT(TPlatform::RandToFloat(0xFFFFFFFFu), 1.0f);
    // The smallest input that rounds up to 2^32 as a float, where neighbours are 256 apart;
    // dividing that by 2^32 would give exactly 1.
    EXPECT_LT(TPlatform::RandToFloat(0xFFFFFF80u), 1.0f);
    EXPECT_EQ(TPlatform::RandToFloat(0), 0.0f);
    EXPECT_NEAR(TPlatform::RandToFloat(0x80000000u), 0.5f, 1e-6);
}

TEST(Config, ReadersOnAnotherThreadSeeWholeValues)
{
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::thread reader([&] {
        while (!stop)
        {
            str v = TPlatform::GetConfig(str("cfg.count"), str("0"));
            // Before the first write the default "0" comes back and no write is empty, so an empty
            // value can only be a broken read.
            if (v.empty())
                ++bad;
        }
    });
    for (int i = 0; i < 20000; ++i)
    {
        TPlatform::SetConfig(str("cfg.count"), str(std::to_string(i).c_str()));
        // Adds up to 64 other keys, so the map itself changes shape while the reader searches it.
        TPlatform::SetConfig(str(("cfg.k" + std::to_string(i % 64)).c_str()), str("x"));
    }
    stop = true;
    reader.join();
    EXPECT_EQ(bad, 0);
}

} // namespace
