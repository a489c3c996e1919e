// The help pages as the bundle draws them: every line of a page's text
// stands inside the page's paper, a margin clear of its wooden frame (page
// 4's last line ran over both sides of the frame).
#include "golden.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// The paper of a page (the picture's own colours): its inside, and the
// band along its edges that no text may reach.
const int kPaper[4] = {86, 50, 938, 652};  // left, top, right, bottom
const int kMargin = 6;
const int kCorner = 16;

bool isPaper(const goldentest::TImageRGBA& image, int x, int y)
{
    const unsigned char* p = &image.pixels[((size_t)y * image.width + x) * 4];
    return p[0] == 248 && p[1] == 236 && p[2] == 224;
}

} // namespace

TEST(HelpPages, EveryLineStandsInsideThePaperClearOfTheFrame)
{
    for (int page = 1; page <= 6; ++page) {
        SCOPED_TRACE("help page " + std::to_string(page));
        goldentest::TImageRGBA image;
        const std::string path = VANTREL_BINARY_DIR "/bundle/assets/help/help" + std::to_string(page) + ".png";
        ASSERT_TRUE(goldentest::ReadPng(path, &image)) << path;
        ASSERT_EQ(image.width, 1024);
        ASSERT_EQ(image.height, 768);
        int ink = 0, firstX = -1, firstY = -1;
        // The sides and the foot, the rounded corners left out.
        for (int y = kPaper[1] + kCorner; y < kPaper[3]; ++y)
            for (int x = kPaper[0]; x < kPaper[2]; ++x) {
                const bool side = (x < kPaper[0] + kMargin || x >= kPaper[2] - kMargin) && y < kPaper[3] - kCorner;
                const bool foot = y >= kPaper[3] - kMargin && x >= kPaper[0] + kCorner && x < kPaper[2] - kCorner;
                const bool edge = side || foot;
                if (edge && !isPaper(image, x, y) && ink++ == 0)
                    firstX = x, firstY = y;
            }
        EXPECT_EQ(ink, 0) << "ink within " << kMargin << " pixels of the paper's edge, the first at " << firstX
                          << ", " << firstY;
    }
}
