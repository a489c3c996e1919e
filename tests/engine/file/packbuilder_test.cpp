// The pack builder tool's output is read back by the engine: every file of the
// folder is found by its lower-cased relative name with its exact bytes.
#include "cv/file.h"
#include "files_fixture.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace ZI50;
using namespace filestest;

TEST(PackBuilder, EngineReadsWhatTheToolWrote)
{
    const std::string tool = std::string(VANTREL_BINARY_DIR) + "/tools/packbuilder/packbuilder";
    if (!PathExists(tool))
        GTEST_SKIP() << "packbuilder not built";
    std::string root = MakeTempDir("packtool");
    std::string binary("\0\x01\xff data", 8);
    WriteFile(root + "/src/ui/Button.PNG", binary);
    WriteFile(root + "/src/strings.xml", "<Row/>");
    WriteFile(root + "/src/.svn/skip", "no");
    std::string cmd = "'" + tool + "' '" + root + "/assets/all.cvp' '" + root + "/src' > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    ScopedChdir cwd(root);
    TFile::ShutDownFileSystem();
    TFile::ScanFolderForResources(str("assets"), str());
    TFile f;
    ASSERT_TRUE(f.Open(str("ui/button.png"), kFileRead));
    std::string got(f.Size(), '\0');
    got.resize(f.Read(&got[0], got.size()));
    EXPECT_EQ(got, binary);
    EXPECT_TRUE(TFile::Exists(str("strings.xml")));
    EXPECT_FALSE(TFile::Exists(str(".svn/skip")));
    EXPECT_EQ(TFile::Source(str("strings.xml")), "::assets/all.cvp");
    TFile::ShutDownFileSystem();
    RemoveTree(root);
}
