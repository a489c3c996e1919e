// Handing back the resident code pages of chosen libraries: which mappings a list of names
// picks, that the code runs on afterwards, and that its pages left the resident set.
#include "cv/heap.h"
#include "files_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ZI50;

// Work that runs through a good deal of the program's code.
int Busy()
{
    std::string s;
    for (int i = 0; i < 200; ++i)
        s += std::to_string(i * 7919 % 1000);
    return (int)s.size();
}

TEST(CodePagesTest, NamesPickOnlyTheirLibraries)
{
    const std::string own = filestest::OwnProgramName();
    ASSERT_FALSE(own.empty());
    struct Case {
        std::string names;
        bool picks;
    } cases[] = {
        {"", false},
        {",", false},
        {"no-such-library-here", false},
        {own, true},
        {"no-such-library-here," + own, true},
        {own + ",", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cvReleaseCodePages(c.names.c_str()) > 0, c.picks) << "names \"" << c.names << "\"";
    EXPECT_EQ(cvReleaseCodePages(nullptr), 0);
}

TEST(CodePagesTest, CodeRunsOnFromTheFileCacheAfterwards)
{
    const std::string own = filestest::OwnProgramName();
    const int before = Busy();
    const long fileKb = cvResidentFileKb();
    ASSERT_GT(fileKb, 0);
    ASSERT_GT(cvReleaseCodePages(own.c_str()), 0);
    // The program's code left the resident set, and comes back as it runs.
    EXPECT_LT(cvResidentFileKb(), fileKb);
    EXPECT_EQ(Busy(), before);
    // A second call finds the same mappings (kept from the first) and works as well.
    EXPECT_GT(cvReleaseCodePages(own.c_str()), 0);
    EXPECT_EQ(Busy(), before);
}

} // namespace
