// Decoded pictures' memory: pictures decoded on the decoding threads and freed on another
// thread (the loader's, once uploaded) leave the resident set, with the game's heap set-up
// in force, under which freed heap blocks stay with the thread's own heap.
#include "asset_fixture.h"
#include "files_fixture.h"
#include "cv/file.h"
#include "cv/heap.h"
#include "cv/imagecodec.h"
#include "cv/pixelbuffer.h"
#include "cv/surfacetexture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace ZI50;

namespace {


// A picture of w x h whose texels differ across it, so that a wrong buffer shows.
std::vector<uint32_t> Gradient(int w, int h)
{
    std::vector<uint32_t> px((size_t)w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[(size_t)y * w + x] = 0xff000000u | (uint32_t)(x & 0xff) << 8 | (uint32_t)(y & 0xff);
    return px;
}

struct TCodecCase {
    const char* file;
    int (*save)(const char*, float, int, int, int, const unsigned char*);
};

} // namespace

TEST(DecodedPictureMemory, PicturesFreedOnAnotherThreadLeaveTheResidentSet)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(VANTREL_SANITIZED)
    GTEST_SKIP() << "a sanitizer's allocator stands in for the heap";
#elif !defined(__linux__)
    GTEST_SKIP() << "reads the resident set from /proc";
#else
    cvTuneHeap();
    static std::string root = filestest::MakeTempDir("pixelmemory");
    TFile::SetUserDataDirs(str(root.c_str()), str(root.c_str()), str(root.c_str()));
    const int kW = 1024, kH = 768, kCount = 8;
    const long kPictureKb = (long)kW * kH * 4 / 1024;
    const std::vector<uint32_t> gradient = Gradient(kW, kH);
    const TCodecCase cases[] = {
        {"user:wide.png", EzPngSaveImage},
        {"user:wide.jpg", EzJpegSaveImage},
    };
    for (const TCodecCase& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(c.save(c.file, 0.9f, kW, kH, kW * 4, (const unsigned char*)gradient.data()), 1);
        cvWaitFreedPixels();
        const long before = assettest::ResidentKbNow();
        // Two decoding threads take turns, as the loader's do; the pictures outlive them.
        std::vector<std::unique_ptr<TDecodedPicture>> decoded(kCount);
        for (int i = 0; i < kCount; i += 2) {
            std::thread a([&, i] { decoded[i].reset(new TDecodedPicture); cvDecodePictureFile(c.file, "", decoded[i].get()); });
            std::thread b([&, i] { decoded[i + 1].reset(new TDecodedPicture); cvDecodePictureFile(c.file, "", decoded[i + 1].get()); });
            a.join();
            b.join();
        }
        const long holding = assettest::ResidentKbNow();
        for (const auto& picture : decoded) {
            ASSERT_TRUE(picture->ok);
            ASSERT_EQ(picture->width, kW);
            ASSERT_EQ(picture->height, kH);
        }
        const uint32_t* texels = reinterpret_cast<const uint32_t*>(decoded.back()->pixels);
        EXPECT_EQ(texels[0] & 0xff000000u, 0xff000000u);
        if (std::string(c.file).find(".png") != std::string::npos) {
            EXPECT_EQ(0, memcmp(texels, gradient.data(), gradient.size() * 4)) << "the last picture's texels";
        }
        EXPECT_GE(holding - before, kCount * kPictureKb * 3 / 4) << "KB resident before and holding the pictures";
        decoded.clear(); // freed here, on this thread, as the loader thread frees them
        cvWaitFreedPixels();
        const long after = assettest::ResidentKbNow();
        EXPECT_LE(after, before + kPictureKb) << "KB resident before the pictures and after they were freed";
    }
#endif
}

// A freed picture's buffer serves the next picture it can hold (its pages are already
// written: fresh ones cost the decoder more than decoding), stays while pictures keep
// coming (a load with pictures still to decode), however long the load, and leaves the
// process within a second and a half once none comes.
TEST(DecodedPictureMemory, AFreedBufferServesTheNextPicturesThenLeaves)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(VANTREL_SANITIZED)
    GTEST_SKIP() << "a sanitizer's allocator stands in for the heap";
#elif !defined(__linux__)
    GTEST_SKIP() << "reads the resident set from /proc";
#else
    const size_t kBytes = 3u << 20;
    // Four pictures wait to be decoded until the test ends, as the loader's decoding
    // threads would say; then none, as after a load.
    struct TLoadGoesOn {
        TLoadGoesOn() { cvSetPicturesAhead(4); }
        ~TLoadGoesOn() { cvSetPicturesAhead(0); }
    } load;
    cvWaitFreedPixels();
    const long before = assettest::ResidentKbNow();
    unsigned char* first = static_cast<unsigned char*>(cvAllocPixels(kBytes));
    ASSERT_NE(first, nullptr);
    memset(first, 0x5a, kBytes);
    cvFreePixels(first);
    unsigned char* next = static_cast<unsigned char*>(cvAllocPixels(kBytes - 4096));
    EXPECT_EQ(next, first) << "the next picture of the same size";
    ASSERT_NE(next, nullptr);
    memset(next, 0x33, kBytes - 4096);
    cvFreePixels(next);
    unsigned char* small = static_cast<unsigned char*>(cvAllocPixels(kBytes / 3));
    EXPECT_EQ(small, next) << "a smaller picture takes the resident buffer, not fresh pages";
    ASSERT_NE(small, nullptr);
    memset(small, 0x11, kBytes / 3);
    cvFreePixels(small);
    // A load longer than the hand-back's second: a picture comes and goes meanwhile, and
    // the buffer kept 1.2 s stays.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    unsigned char* other = static_cast<unsigned char*>(cvAllocPixels(kBytes * 2));
    ASSERT_NE(other, nullptr);
    memset(other, 0x22, kBytes * 2);
    cvFreePixels(other);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    unsigned char* later = static_cast<unsigned char*>(cvAllocPixels(kBytes));
    EXPECT_EQ(later, small) << "the buffer kept while the load went on";
    ASSERT_NE(later, nullptr);
    later[0] = 1;
    cvFreePixels(later);
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
    EXPECT_LE(assettest::ResidentKbNow(), before + 512) << "KB resident before and 1.6 s after the frees";
#endif
}
