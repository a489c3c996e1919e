// The stream spooler's fills (looping, end of data, empty and unreadable
// sources) and the in-memory data source.
#include "cv/spooler.h"
#include <gtest/gtest.h>
#include <cstring>
#include <vector>

using namespace ZI50;

namespace {
// Bytes i % 251 + 1 (never 0), optionally unreadable from some offset on.
class TPatternSource : public TSoundDataSource {
public:
    // The default limit is the largest unsigned value, which leaves the length as the only bound.
    TPatternSource(unsigned length, unsigned readableUpTo = ~0u) : mLength(length), mReadable(readableUpTo) {}
    unsigned Read(void* buffer, unsigned offset, unsigned size) override
    {
        // Calls that deliver nothing count too, which lets a test bound how often the spooler
        // retries.
        ++reads;
        unsigned char* out = static_cast<unsigned char*>(buffer);
        unsigned got = 0;
        // The copy stops at the first of three limits: the requested size, the length or the
        // readable part. With length 1000, a 64-byte read at 990 returns 10.
        while (got < size && offset + got < mLength && offset + got < mReadable) {
            // The period 251 does not divide the 1000-byte length used below, so a restart is
            // visible: offset 1000 would give 248, while offset 0 gives 1.
            out[got] = (unsigned char)((offset + got) % 251 + 1);
            ++got;
        }
        return got;
    }
    // The full length is reported even when less is readable, which is how a damaged source is
    // imitated.
    uint64_t GetRawLength() override { return mLength; }
    unsigned GetBitRate() override { return 22050; }
    unsigned GetChannels() override { return 1; }
    // 22050 mono frames of 2 bytes make 44100 bytes a second.
    double GetSeconds() override { return mLength / 44100.0; }
    int reads = 0;

private:
    unsigned mLength;
    unsigned mReadable;
};

// This must stay the same formula as in TPatternSource::Read, since the tests compare the
// spooler's output against it.
unsigned char Pattern(unsigned offset)
{
    return (unsigned char)(offset % 251 + 1);
}
}

TEST(SoundSpooler, LoopingSourceContinuesSeamlesslyAcrossRestarts)
{
    TSoundSpooler spooler(std::make_shared<TPatternSource>(1000), nullptr);
    std::vector<unsigned char> buffer(4096, 0xEE);
    // Starting at -1 shows whether the fill really stores a count.
    int written = -1;
    EXPECT_TRUE(spooler.StreamToBuffer(4096, buffer.data(), &written, true));
    ASSERT_EQ(written, 4096);
    // 4096 bytes take four full passes of 1000 and 96 bytes of a fifth.
    for (unsigned i = 0; i < 4096; ++i)
        ASSERT_EQ(buffer[i], Pattern(i % 1000)) << "byte " << i;
    // The next fill continues at byte 96 of the source.
    EXPECT_TRUE(spooler.StreamToBuffer(8, buffer.data(), &written, true));
    EXPECT_EQ(buffer[0], Pattern(96));
}

TEST(SoundSpooler, EndOfDataZeroFillsTheRestAndEmptiesTheQueue)
{
    TSoundSpooler spooler(std::make_shared<TPatternSource>(4196), nullptr);
    std::vector<unsigned char> buffer(4096);
    int written = 0;
    EXPECT_TRUE(spooler.StreamToBuffer(4096, buffer.data(), &written, false));
    EXPECT_EQ(written, 4096);
    // The marker proves that the zeros checked below are written by the next fill and not left
    // over from before.
    std::memset(buffer.data(), 0xEE, buffer.size());
    // The source holds 4196 bytes, so 100 remain. The result is false although data was delivered,
    // so a caller must look at the written count as well.
    EXPECT_FALSE(spooler.StreamToBuffer(4096, buffer.data(), &written, false));
    EXPECT_EQ(written, 100);
    EXPECT_EQ(buffer[99], Pattern(4195));
    for (unsigned i = 100; i < 4096; ++i)
        ASSERT_EQ(buffer[i], 0) << "byte " << i;
    // The exhausted source has left the queue, and without a source there is no channel count to
    // report.
    EXPECT_EQ(spooler.GetTopDataSource(), nullptr);
    EXPECT_EQ(spooler.GetNumChannels(), 0u);
    // An empty queue writes nothing and leaves the buffer zeroed.
    std::memset(buffer.data(), 0xEE, buffer.size());
    EXPECT_FALSE(spooler.StreamToBuffer(4096, buffer.data(), &written, false));
    EXPECT_EQ(written, 0);
    EXPECT_EQ(buffer[0], 0);
}

TEST(SoundSpooler, LoopingSourceWithoutDataEndsTheFill)
{
    // The rows differ in what the source claims: the first reports no length, the second reports
    // 5000 bytes but delivers none.
    struct Case {
        const char* what;
        unsigned length;
        unsigned readable;
    } cases[] = {
        {"empty source", 0, ~0u},
        {"unreadable from its start", 5000, 0},
    };
    for (auto& c : cases) {
        auto source = std::make_shared<TPatternSource>(c.length, c.readable);
        TSoundSpooler spooler(source, nullptr);
        std::vector<unsigned char> buffer(4096);
        int written = -1;
        EXPECT_FALSE(spooler.StreamToBuffer(4096, buffer.data(), &written, true)) << c.what;
        EXPECT_EQ(written, 0) << c.what;
        // A loop that restarted after every empty read would never finish, so the number of
        // attempts is bounded.
        EXPECT_LE(source->reads, 2) << c.what;
    }
}

TEST(SoundSpooler, ShortReadInLoopRestartsFromTheStart)
{
    // A source damaged after byte 300 loops over its readable part.
    TSoundSpooler spooler(std::make_shared<TPatternSource>(1000, 300), nullptr);
    std::vector<unsigned char> buffer(1000);
    int written = 0;
    EXPECT_TRUE(spooler.StreamToBuffer(1000, buffer.data(), &written, true));
    EXPECT_EQ(written, 1000);
    EXPECT_EQ(buffer[299], Pattern(299));
    // Three passes of 300 bytes and 100 more fill the buffer. Byte 300 is therefore 1, the start
    // of the pattern, and not 50, which the source would hold at offset 300.
    EXPECT_EQ(buffer[300], Pattern(0));
}

TEST(SoundSpooler, SetPositionUsesWholeFrames)
{
    TSoundSpooler spooler(std::make_shared<TPatternSource>(44100 * 2), nullptr);
    spooler.SetPosition(0.5f);
    EXPECT_EQ(spooler.GetPosition(), 22050u);   // 11025 frames of 2 bytes
    spooler.SetPosition(0.0f);
    EXPECT_EQ(spooler.GetPosition(), 0u);
    // 88200 bytes at 44100 bytes a second last 2 seconds.
    EXPECT_NEAR(spooler.GetLength(), 2.0f, 1e-4f);
}

TEST(SoundMemDataSource, HoldsTheWholeSoundAndClipsReads)
{
    auto memory = std::make_shared<TMemDataSource>(std::make_shared<TPatternSource>(1000));
    ASSERT_TRUE(memory->IsValid());
    EXPECT_EQ(memory->GetRawLength(), 1000u);
    EXPECT_EQ(memory->GetBitRate(), 22050u);
    unsigned char buffer[64];
    // Only 10 bytes lie between offset 990 and the end, so index 9 is the last one written.
    EXPECT_EQ(memory->Read(buffer, 990, 64), 10u);
    EXPECT_EQ(buffer[9], Pattern(999));
    EXPECT_EQ(memory->Read(buffer, 1000, 64), 0u);
}

TEST(SoundMemDataSource, ShortReadKeepsOnlyDecodedBytes)
{
    // A source that fails half-way: no uninitialised bytes may be played.
    auto memory = std::make_shared<TMemDataSource>(std::make_shared<TPatternSource>(1000, 400));
    ASSERT_TRUE(memory->IsValid());
    // The length shrinks to what was actually read, not the 1000 bytes the source reports.
    EXPECT_EQ(memory->GetRawLength(), 400u);
    auto unreadable = std::make_shared<TMemDataSource>(std::make_shared<TPatternSource>(1000, 0));
    // A constructor cannot return failure, so a sound without a single decoded byte is reported
    // through IsValid.
    EXPECT_FALSE(unreadable->IsValid());
}
