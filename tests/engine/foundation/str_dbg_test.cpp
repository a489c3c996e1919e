// The debug line writer, GUIDs and the computer id.
#include "cv/dbg.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace ZI50;

namespace {
// The listener gets back the pointer given to cvSetDbgListener, which here must be a vector of
// std::string. The line is copied, so it stays valid after the call.
void Collect(const str& line, void* user)
{
    static_cast<std::vector<std::string>*>(user)->push_back(line.std_str());
}
}  // namespace

TEST(Dbg, WritesOneLinePerCall)
{
    std::vector<std::string> lines;
    cvSetDbgListener(Collect, &lines);
    testing::internal::CaptureStderr();
    // An empty text still writes its newline, and the listener gets an empty line.
    cvWriteDbg(str(""));
    // There are no arguments, so the percent sign is plain text.
    cvWriteDbg("100% plain");
    cvWriteDbg("ERROR: can't open %s (%d)", "x.png", 2);
    cvWriteDbg(str("Warning: h\xC3\xA9"));
    const std::string err = testing::internal::GetCapturedStderr();
    // Must happen before lines goes out of scope, since the listener holds a pointer to it.
    cvSetDbgListener(nullptr, nullptr);
    EXPECT_EQ("\n100% plain\nERROR: can't open x.png (2)\nWarning: h\xC3\xA9\n", err);
    const std::vector<std::string> expect = {"", "100% plain", "ERROR: can't open x.png (2)",
                                             "Warning: h\xC3\xA9"};
    EXPECT_EQ(expect, lines);
}

TEST(Dbg, LinesFromThreadsDoNotInterleave)
{
    testing::internal::CaptureStderr();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            // Thread t ends its lines with 60 copies of its own letter, so pieces from two threads
            // in one line would show up below.
            for (int i = 0; i < 100; ++i)
                cvWriteDbg("thread %d line %d %s", t, i, std::string(60, 'a' + t));
        });
    // The captured output is complete once the threads have finished, so they are joined before it
    // is read.
    for (auto& th : threads)
        th.join();
    const std::string err = testing::internal::GetCapturedStderr();
    size_t count = 0, pos = 0;
    while (pos < err.size()) {
        const size_t end = err.find('\n', pos);
        ASSERT_NE(std::string::npos, end);
        const std::string line = err.substr(pos, end - pos);
        // "thread " is seven characters long, so index 7 holds the number. This works while thread
        // numbers have one digit.
        const int t = line[7] - '0';
        EXPECT_EQ(std::string(60, 'a' + t), line.substr(line.size() - 60)) << line;
        ++count;
        pos = end + 1;
    }
    EXPECT_EQ(400u, count);
}

TEST(Dbg, Guids)
{
    uint32_t a[4], b[4];
    cvGenerateGUID(a);
    cvGenerateGUID(b);
    EXPECT_EQ(0u, a[0]);
    EXPECT_EQ(0u, a[1]);
    // The subtraction is unsigned: a second value earlier than the first would wrap to a huge
    // number and fail.
    EXPECT_LE(b[2] - a[2], 1u);  // seconds since 1970, made a moment apart
    const str g = cvGenerateGUIDStr();
    ASSERT_EQ(32, g.bytes());
    EXPECT_EQ(str("0000000000000000"), g.substr(0, 16));
    for (int i = 0; i < 32; ++i)
        EXPECT_TRUE((g[i] >= '0' && g[i] <= '9') || (g[i] >= 'a' && g[i] <= 'f')) << g;
    std::set<str> seen;
    for (int i = 0; i < 50; ++i)
        seen.insert(cvGenerateGUIDStr().substr(24));
    // Compares the last eight digits and leaves room for a few chance repeats among the 50.
    EXPECT_GT(seen.size(), 40u);
}

TEST(Dbg, ComputerId)
{
    const str id = cvGetComputerId();
    ASSERT_EQ(16u, id.length_u());
    for (int i = 0; i < 16; i += 2) {
        EXPECT_GE(id[i], 64);
        EXPECT_LE(id[i], 95);
        EXPECT_GE(id[i + 1], 66);
        EXPECT_LE(id[i + 1], 80);
    }
    // The zero fingerprint gives the same id everywhere.
    EXPECT_EQ(str("@B@C@D@E@F@G@H@I"), id);
    int64_t f = 77;
    EXPECT_TRUE(GetHardwareFingerprint(f));
    EXPECT_EQ(77, f);
}

TEST(DbgTest, HeapFiguresFollowAnAllocationAndKeepTheirPeak)
{
    const size_t before = cvGetTotalAllocated();
    std::vector<char>* block = new std::vector<char>(8u << 20, 'x');
    const size_t during = cvGetTotalAllocated();
    EXPECT_GE(during, before + (8u << 20));
    delete block;
    EXPECT_LT(cvGetTotalAllocated(), during);
    // The block is gone, but the peak must still cover the moment when it was in use.
    EXPECT_GE(cvGetMaxAllocated(), during);
}
