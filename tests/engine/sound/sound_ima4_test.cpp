// The CAF container reader and the IMA4 decoder, on fixtures made by the
// test-side encoder.
#include "cv/cafreader.h"
#include "cv/ima4datasource.h"
#include "snd_fixtures.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>

using namespace ZI50;

namespace {
struct TCafFixture {
    std::vector<int16_t> expected;   // before file: file's initialiser fills it
    std::vector<unsigned char> file;
    TCafMemorySource source;
    TIma4DataSource ima4;
    TCafFixture(std::vector<int16_t> const& pcm, int channels, double rate)
        : file(sndMakeCafIma4(pcm, channels, rate, &expected)), source(file.data(), file.size())
    {
    }
    bool Open() { return ima4.InitFromSource(&source); }
};

std::vector<int16_t> Sine(int channels, double seconds)
{
    return sndMakePcm(channels, 22050, seconds, [](int ch, double t) {
        return (float)(0.5 * std::sin(2.0 * M_PI * (ch ? 660.0 : 440.0) * t));
    });
}
}

TEST(SoundIma4, DecoderFollowsTheBlockHeaderAndNibbles)
{
    unsigned char block[34] = {0};
    block[0] = 0x00;   // predictor 0, step index 0
    block[1] = 0x00;
    block[2] = 0xC4;   // low nibble 4 first, then 0xC
    int16_t out[64];
    cvDecodeIma4Block(block, out, 1);
    const int16_t expected[] = {7, -3, -2, -1, 0, 1, 1, 1};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(out[i], expected[i]) << "sample " << i;
    EXPECT_EQ(out[63], 1);

    // The header's predictor keeps its top nine bits; the low seven hold the index.
    unsigned char negative[34] = {0xFF, 0x05};
    cvDecodeIma4Block(negative, out, 1);
    // step index 5 (step 12), nibble 0: -256 + (12 >> 3)
    EXPECT_EQ(out[0], -255);
}

TEST(SoundIma4, MonoFileDecodesToTheEncodersSamples)
{
    TCafFixture f(Sine(1, 640 / 22050.0), 1, 22050.0);   // exactly 10 packets
    ASSERT_TRUE(f.Open());
    EXPECT_EQ(f.ima4.GetChannels(), 1u);
    EXPECT_EQ(f.ima4.GetBitRate(), 22050u);
    EXPECT_EQ(f.ima4.GetRawLength(), 1280u);
    EXPECT_NEAR(f.ima4.GetSeconds(), 640 / 22050.0, 1e-9);

    std::vector<int16_t> pcm(640);
    ASSERT_EQ(f.ima4.Read(pcm.data(), 0, 1280), 1280u);
    EXPECT_EQ(pcm, f.expected);
    // And close to the signal that was encoded, once the step size has
    // adapted from its start value.
    std::vector<int16_t> original = Sine(1, 640 / 22050.0);
    double err = 0;
    for (size_t i = 32; i < pcm.size(); ++i)
        err = std::max(err, std::fabs((double)pcm[i] - original[i]));
    EXPECT_LT(err, 2500.0);
}

TEST(SoundIma4, ReadsAtOffsetsAndOddSizes)
{
    TCafFixture f(Sine(1, 640 / 22050.0), 1, 22050.0);
    ASSERT_TRUE(f.Open());
    const unsigned char* expected = reinterpret_cast<const unsigned char*>(f.expected.data());
    struct Case {
        unsigned offset, size, result;
    } cases[] = {
        {128, 128, 128},    // from the second packet's header on
        {0, 1279, 1279},    // an odd size ends with a sample's low byte
        {200, 300, 300},    // inside a packet
        {1200, 500, 80},    // short at the end of the file
        {1280, 16, 0},
    };
    for (auto& c : cases) {
        std::vector<unsigned char> out(c.size + 4, 0xEE);
        EXPECT_EQ(f.ima4.Read(out.data(), c.offset, c.size), c.result) << c.offset << "+" << c.size;
        EXPECT_EQ(0, std::memcmp(out.data(), expected + c.offset, c.result)) << c.offset << "+" << c.size;
        EXPECT_EQ(out[c.result], 0xEE);
    }
}

TEST(SoundIma4, StereoPacketsHoldOneBlockPerChannel)
{
    TCafFixture f(Sine(2, 0.05), 2, 22050.0);
    ASSERT_TRUE(f.Open());
    EXPECT_EQ(f.ima4.GetChannels(), 2u);
    ASSERT_EQ(f.ima4.GetRawLength(), f.expected.size() * 2);
    std::vector<int16_t> pcm(f.expected.size());
    ASSERT_EQ(f.ima4.Read(pcm.data(), 0, (unsigned)pcm.size() * 2), pcm.size() * 2);
    EXPECT_EQ(pcm, f.expected);
}

TEST(SoundIma4, ContainerProblemsAreRefused)
{
    std::vector<unsigned char> good = sndMakeCafIma4(Sine(1, 0.01), 1, 22050.0);
    auto patched = [&](size_t at, std::vector<unsigned char> bytes) {
        std::vector<unsigned char> f = good;
        std::copy(bytes.begin(), bytes.end(), f.begin() + at);
        return f;
    };
    // desc chunk body starts at 8 + 12 = 20: rate 8 bytes, then the format id.
    struct Case {
        const char* what;
        std::vector<unsigned char> file;
    } cases[] = {
        {"not a caf file", patched(0, {'R', 'I', 'F', 'F'})},
        {"linear PCM data", patched(28, {'l', 'p', 'c', 'm'})},
        {"three channels", patched(44, {0, 0, 0, 3})},
        {"wrong packet size", patched(36, {0, 0, 0, 35})},
        {"truncated header", std::vector<unsigned char>(good.begin(), good.begin() + 30)},
        {"chunk larger than the file", patched(12, {0x7F, 0, 0, 0})},
    };
    for (auto& c : cases) {
        TCafMemorySource source(c.file.data(), c.file.size());
        TCafReader reader;
        EXPECT_FALSE(reader.Open(&source)) << c.what;
    }
    TCafMemorySource source(good.data(), good.size());
    TCafReader reader;
    EXPECT_TRUE(reader.Open(&source));
}
