// The bundle's sounds: the sound maker writes streams of exactly the length
// described (short clicks included), refuses a broken description with the
// line number, and every sound of the built bundle decodes to audible,
// unclipped samples of the length its description gives.
#include <gtest/gtest.h>
#include "scratch.h"

#include <vorbis/vorbisfile.h>

#include "cv/oggdatasource.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kSoundMaker = std::string(VANTREL_BINARY_DIR) + "/tools/soundmaker/soundmaker";
const std::string kSources = std::string(VANTREL_SOURCE_DIR) + "/data/bundle/assets/";

struct TDecoded
{
    bool ok = false;
    int channels = 0;
    long rate = 0;
    long long frames = 0;     // as the stream states it
    long long decoded = 0;    // as decoding yields it
    double peak = 0;
};

TDecoded Decode(const std::string& path)
{
    TDecoded d;
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) < 0)
        return d;
    vorbis_info* info = ov_info(&vf, -1);
    d.channels = info->channels;
    d.rate = info->rate;
    d.frames = ov_pcm_total(&vf, -1);
    std::vector<char> buffer(8192);
    int section = 0;
    for (;;)
    {
        long got = ov_read(&vf, buffer.data(), (int)buffer.size(), 0, 2, 1, &section);
        if (got == OV_HOLE)
            continue;
        if (got <= 0)
            break;
        const short* s = reinterpret_cast<const short*>(buffer.data());
        for (long i = 0; i < got / 2; ++i)
            d.peak = std::max(d.peak, std::fabs(s[i] / 32768.0));
        d.decoded += got / (2 * d.channels);
    }
    ov_clear(&vf);
    d.ok = true;
    return d;
}

// Removes its folder when it goes out of scope.
struct TTempDir
{
    std::string dir;
    ~TTempDir() { fs::remove_all(dir); }
};

std::string SoundTempDir()
{
    std::string tmpl = TestScratchRoot() + "/soundmaker-XXXXXX";
    char* made = mkdtemp(&tmpl[0]);
    return made ? std::string(made) : std::string("/tmp");
}

// Runs the sound maker; returns its exit status and puts its messages in *log.
int Make(const std::string& description, const std::string& out, std::string* log)
{
    std::string dir = fs::path(out).parent_path().string();
    std::string in = dir + "/in.snd", err = dir + "/err.txt";
    std::ofstream(in) << description;
    std::string command = kSoundMaker + " " + in + " " + out + " 2>" + err;
    int status = std::system(command.c_str());
    std::ifstream e(err);
    std::ostringstream s;
    s << e.rdbuf();
    *log = s.str();
    return status;
}

} // namespace

TEST(BundleSound, StreamsHaveExactlyTheDescribedLength)
{
    ASSERT_TRUE(fs::exists(kSoundMaker)) << kSoundMaker;
    std::string dir = SoundTempDir();
    TTempDir guard{dir};
    // Lengths below one encoder chunk, between chunks and over a second; mono
    // and stereo.
    struct Case { double seconds; int channels; };
    const Case cases[] = {{0.02, 1}, {0.035, 1}, {0.1, 2}, {0.5, 1}, {1.3, 2}};
    for (const Case& c : cases)
    {
        std::ostringstream d;
        d << "rate 22050\nchannels " << c.channels << "\nseconds " << c.seconds << "\n"
          << "voice sine 0 " << c.seconds << " A4 gain 0.5 attack 0.002 release 0.005\n";
        std::string out = dir + "/out.ogg", log;
        ASSERT_EQ(0, Make(d.str(), out, &log)) << log;
        TDecoded s = Decode(out);
        ASSERT_TRUE(s.ok) << c.seconds;
        long long expected = (long long)(c.seconds * 22050);
        EXPECT_EQ(c.channels, s.channels);
        EXPECT_EQ(expected, s.frames) << c.seconds << " s";
        EXPECT_EQ(expected, s.decoded) << c.seconds << " s";
        EXPECT_GT(s.peak, 0.2) << c.seconds << " s";
    }
}

TEST(BundleSound, BrokenDescriptionIsRefusedWithItsLine)
{
    std::string dir = SoundTempDir(), log;
    TTempDir guard{dir};
    EXPECT_NE(0, Make("rate 22050\nvoice sine 0 0.1 A4\nvoice wobble 0 0.1 A4\n", dir + "/a.ogg", &log));
    EXPECT_NE(std::string::npos, log.find("line 3")) << log;
    EXPECT_NE(0, Make("# nothing to play\nrate 22050\n", dir + "/b.ogg", &log));
    EXPECT_NE(std::string::npos, log.find("no voices")) << log;
}

// Every sound description of the bundle against its built stream: the stated
// "seconds" (or the end of the last note) is the length, the sound is neither
// silent nor driven into the limiter, and the engine's own decoder reads all
// of it (a stream without its end mark decodes to nothing).
TEST(BundleSound, EveryBundleSoundDecodes)
{
    const std::string built = fs::exists(std::string(VANTREL_BINARY_DIR) + "/bundle/assets/bundle.cvp")
                                  ? std::string(VANTREL_BINARY_DIR) + "/bundle-files/assets/"
                                  : std::string(VANTREL_BINARY_DIR) + "/bundle/assets/";
    int count = 0;
    for (const auto& e : fs::recursive_directory_iterator(kSources))
    {
        if (e.path().extension() != ".snd")
            continue;
        ++count;
        std::string rel = fs::relative(e.path(), kSources).replace_extension(".ogg").string();
        TDecoded s = Decode(built + rel);
        ASSERT_TRUE(s.ok) << rel;
        EXPECT_GT(s.decoded, 0) << rel;
        EXPECT_EQ(s.frames, s.decoded) << rel;
        EXPECT_GT(s.peak, 0.05) << rel << " is nearly silent";
        EXPECT_LT(s.peak, 0.99) << rel << " is clipped";
        std::ifstream file(built + rel, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ZI50::TOggDataSource source;
        ASSERT_TRUE(source.InitFromMemory(bytes.data(), bytes.size())) << rel;
        ASSERT_EQ((unsigned long long)s.frames * s.channels * 2, (unsigned long long)source.GetRawLength()) << rel;
        std::vector<char> pcm(source.GetRawLength());
        EXPECT_EQ(pcm.size(), source.Read(pcm.data(), 0, (unsigned)pcm.size())) << rel;

        std::ifstream in(e.path());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::smatch m;
        if (std::regex_search(text, m, std::regex("\\nseconds ([0-9.]+)")))
        {
            EXPECT_EQ((long long)(std::stod(m[1]) * s.rate), s.frames) << rel;
        }
    }
    EXPECT_GT(count, 5);
}
