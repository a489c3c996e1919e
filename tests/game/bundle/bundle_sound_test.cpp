// Every sound the build synthesised into the bundle decodes to the whole
// sound: samples present, and reading them all gives the length the stream
// declares (a stream without its end mark decodes to nothing).
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include "cv/oggdatasource.h"

namespace {

TEST(BundleSounds, EverySoundDecodesWhole)
{
    const std::filesystem::path root = std::filesystem::path(VANTREL_BINARY_DIR) / "bundle" / "assets";
    ASSERT_TRUE(std::filesystem::is_directory(root)) << root;
    int seen = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".ogg")
            continue;
        ++seen;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ZI50::TOggDataSource source;
        ASSERT_TRUE(source.InitFromMemory(bytes.data(), bytes.size())) << entry.path();
        EXPECT_GT(source.GetSeconds(), 0.005) << entry.path();
        ASSERT_GT(source.GetRawLength(), 0u) << entry.path();
        std::vector<char> pcm(source.GetRawLength());
        EXPECT_EQ(source.Read(pcm.data(), 0, (unsigned)pcm.size()), pcm.size()) << entry.path();
    }
    EXPECT_GT(seen, 0) << "the bundle has sounds";
}

} // namespace
