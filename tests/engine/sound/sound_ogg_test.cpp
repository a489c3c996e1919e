// The Ogg Vorbis data source: stream facts, offset-tracking reads, damaged
// data, and the builder's choice between decoded memory and compressed data.
#include "cv/oggdatasource.h"
#include "cv/platform.h"
#include "snd_fixtures.h"
#include "snd_testenv.h"
#include <gtest/gtest.h>
#include <cmath>

using namespace ZI50;

// Each test encodes a sine tone with sndMakeOgg, so the expected byte counts follow from rate,
// channels and seconds at two bytes a sample. The first three tests hand the encoded bytes to a
// TOggDataSource through InitFromMemory and then call Read with an explicit byte offset into the
// decoded sound. The last test writes files into a test environment and goes through gOggBuilder,
// whose choice also depends on a platform-wide setting, so that setting is put back at the end.
TEST(SoundOgg, ReportsTheStreamAndDecodesTheTone)
{
    std::vector<unsigned char> ogg = sndMakeOgg(1, 22050, 1.0, sndSine(440, 0.5f));
    TOggDataSource source;
    ASSERT_TRUE(source.InitFromMemory(ogg.data(), ogg.size()));
    EXPECT_EQ(source.GetChannels(), 1u);
    EXPECT_EQ(source.GetBitRate(), 22050u);
    // The length counts decoded bytes, not the size of the Ogg data: 22050 mono frames of 2 bytes
    // give 44100.
    EXPECT_EQ(source.GetRawLength(), 2u * 22050u);
    EXPECT_NEAR(source.GetSeconds(), 1.0, 1e-3);

    TSndWav wav;
    wav.rate = 22050;
    wav.channels = 1;
    wav.samples.resize(22050);
    ASSERT_EQ(source.Read(wav.samples.data(), 0, 44100), 44100u);
    // The window of 11025 frames is half a second, exactly 220 cycles of 440 Hz. The tolerance
    // leaves room for the lossy codec.
    EXPECT_NEAR(sndToneAmplitude(wav, 0, 2000, 11025, 440), 0.5, 0.03);
    EXPECT_EQ(source.Read(wav.samples.data(), 44100, 100), 0u);
}

TEST(SoundOgg, ReadsContinueOrSeekByOffset)
{
    std::vector<unsigned char> ogg = sndMakeOgg(2, 22050, 1.0, sndSine(300, 0.4f));
    TOggDataSource sequential, seeking;
    ASSERT_TRUE(sequential.InitFromMemory(ogg.data(), ogg.size()));
    ASSERT_TRUE(seeking.InitFromMemory(ogg.data(), ogg.size()));
    std::vector<unsigned char> whole(16384), part(4096);
    ASSERT_EQ(sequential.Read(whole.data(), 0, 16384), 16384u);
    EXPECT_EQ(sequential.GetPosition(), 16384u);

    // A stereo read at byte 8192 starts at frame 2048.
    ASSERT_EQ(seeking.Read(part.data(), 8192, 4096), 4096u);
    // The sequential source serves as the reference, so a seek that landed on a neighbouring frame
    // would show up as differing bytes.
    EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin() + 8192));
    // The next read continues where that one ended.
    ASSERT_EQ(seeking.Read(part.data(), 12288, 4096), 4096u);
    EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin() + 12288));
    // Back to the start.
    ASSERT_EQ(seeking.Read(part.data(), 0, 4096), 4096u);
    EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin()));
}

TEST(SoundOgg, DamagedDataNeverCountsErrorsAsBytes)
{
    std::vector<unsigned char> ogg = sndMakeOgg(1, 22050, 2.0, sndSine(500, 0.5f));
    // Overwrite a stretch of audio pages after the headers.
    for (size_t i = ogg.size() * 3 / 4; i < ogg.size() * 3 / 4 + 300 && i < ogg.size(); ++i)
        ogg[i] = (unsigned char)(i * 37);
    TOggDataSource source;
    ASSERT_TRUE(source.InitFromMemory(ogg.data(), ogg.size()));
    // The 64 extra bytes hold a marker, so a write past the decoded length changes the byte
    // checked below.
    std::vector<unsigned char> out(source.GetRawLength() + 64, 0xEE);
    // A negative decoder result added to an unsigned count would wrap to a huge number and break
    // the upper bound.
    unsigned got = source.Read(out.data(), 0, (unsigned)source.GetRawLength());
    EXPECT_LE(got, source.GetRawLength());
    EXPECT_EQ(out[source.GetRawLength()], 0xEE);

    std::vector<unsigned char> junk(3000, 0x55);
    TOggDataSource bad;
    EXPECT_FALSE(bad.InitFromMemory(junk.data(), junk.size()));
    // After a failed init the source must still accept a read and report zero bytes.
    EXPECT_EQ(bad.Read(out.data(), 0, 100), 0u);
}

TEST(SoundOgg, BuilderDecodesShortInMemorySoundsOnly)
{
    TSndTestEnv env;
    env.WriteFile("snd/short.ogg", sndMakeOgg(1, 22050, 1.5, sndSine(440, 0.5f)));
    env.WriteFile("snd/long.ogg", sndMakeOgg(1, 22050, 3.0, sndSine(440, 0.5f)));
    struct Case {
        const char* name;
        bool stream;
        bool keepUncompressed;
        bool decoded;
    } cases[] = {
        {"snd/short.ogg", false, false, true},
        {"snd/long.ogg", false, false, false},
        {"snd/short.ogg", true, false, false},   // a streamed sound is never converted
        {"snd/long.ogg", false, true, true},
        {"snd/short.ogg", true, true, false},
        {"snd/short", false, false, true},        // ".ogg" appended by the source itself
    };
    for (auto& c : cases) {
        // The setting outlives a loop pass, so every row writes it before creating its source.
        TPlatform::SetConfig("keepogguncompressed", c.keepUncompressed ? "1" : "0");
        auto source = gOggBuilder.Create(env.Name(c.name), c.stream);
        ASSERT_TRUE(source) << c.name;
        // The concrete type reveals the choice: a TMemDataSource means the sound was decoded up
        // front.
        bool decoded = std::dynamic_pointer_cast<TMemDataSource>(source) != nullptr;
        EXPECT_EQ(decoded, c.decoded) << c.name << " stream " << c.stream << " keep " << c.keepUncompressed;
    }
    TPlatform::SetConfig("keepogguncompressed", "0");
    EXPECT_FALSE(gOggBuilder.Create(env.Name("snd/missing.ogg"), true));
}
