// The platform object over a fixture bundle: start-up fills the configuration,
// scans the files and loads the string tables (bundle, then user folder); the
// services answer; tear-down empties the configuration and the file map.
#include "cv/file.h"
#include "cv/platform.h"
#include "cv/platformdata.h"
#include "cv/stringtable.h"
#include "cv/task.h"
#include "files_fixture.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace ZI50;
using namespace filestest;

namespace {

// One test takes the platform object through its whole life over a bundle and a user folder
// written for it. The files and the environment variables must be in place before the constructor,
// which reads them while starting. Afterwards the static calls and the object's own services are
// checked, then the object is deleted and the shared state must be empty again. Row writes one
// label and its text as a table row in the string files' XML.
std::string Row(const std::string& label, const std::string& text)
{
    return "<Row><Cell><Data>" + label + "</Data></Cell><Cell><Data>" + text + "</Data></Cell></Row>";
}

class CountTask : public TTask
{
public:
    bool DoTask() override { return true; }
};

TEST(Platform, StartUpAndTearDown)
{
    std::string bundle = MakeTempDir("bundle");
    WriteFile(bundle + "/assets/strings.xml", Row("Hello", "Hi %1%") + Row("Bye", "Bye"));
    WriteFile(bundle + "/assets/ui/x.png", "x");
    WriteFile(bundle + "/localization/en/ui/x.png", "x-en");
    std::string user = cvGetUserDataDir().get_utf8();
    WriteFile(user + "/strings_extra.xml", Row("Bye", "Later"));
    // Kept so that the test can return here before removing the bundle, whatever folder start-up
    // leaves the process in.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    setenv("VANTREL_BUNDLE", bundle.c_str(), 1);
    // Only the language part picks the folder: "en_GB.UTF-8" leads to localization/en, hence
    // "x-en" below.
    setenv("LANG", "en_GB.UTF-8", 1);
    TFile::ShutDownFileSystem();

    TPlatform* platform = new TPlatform(new TPlatformData(nullptr, nullptr, new TStringTable));
    EXPECT_EQ(TPlatform::GetInstance(), platform);
    // 512 MB in bytes; the value below is 52 MB.
    EXPECT_EQ(TPlatform::GetConfig(str("memorymax")), "536870912");
    EXPECT_EQ(TPlatform::GetConfig(str("virtualvram")), "54525952");
    EXPECT_EQ(TPlatform::GetConfig(str("gamename")), "tarrowin");
    EXPECT_EQ(TPlatform::GetConfig(str("computerid")).bytes(), 16);
    EXPECT_EQ(TPlatform::GetConfig(str("cheatmode")), "0");

    TStringTable* strings = platform->GetStringTable();
    ASSERT_NE(strings, nullptr);
    // The argument takes the place of "%1%" in the bundle's text.
    EXPECT_EQ(strings->GetString(str("Hello"), str("Ann")), "Hi Ann");
    EXPECT_EQ(strings->GetString(str("Bye")), "Later");  // the user folder's table merged last
    TFile f;
    ASSERT_TRUE(f.Open(str("ui/x.png"), kFileRead));
    char buf[8] = {};
    // One byte less than the zeroed buffer, so the text stays terminated.
    f.Read(buf, sizeof buf - 1);
    EXPECT_STREQ(buf, "x-en");
    f.Close();

    EXPECT_EQ(platform->RandRange(3, 3), 3);
    for (int i = 0; i < 1000; ++i)
        EXPECT_LT(platform->RandFloat(), 1.0f);
    CountTask* task = new CountTask;
    platform->AdoptTask(task);
    // The task belongs to the test again, which deletes it below; a second call finds nothing to
    // give back.
    EXPECT_TRUE(platform->OrphanTask(task));
    EXPECT_FALSE(platform->OrphanTask(task));
    delete task;
    platform->AdoptTextureRefreshListener(new CountTask);  // deleted with the platform
    EXPECT_EQ(platform->StringFromClipboard(), "");
    EXPECT_FALSE(platform->StringToClipboard(str("x")));
    EXPECT_TRUE(platform->GetDisplayReady());

    delete platform;
    EXPECT_EQ(TPlatform::GetInstance(), nullptr);
    // The default coming back shows that the key itself is gone.
    EXPECT_EQ(TPlatform::GetConfig(str("memorymax"), str("gone")), "gone");
    EXPECT_FALSE(TFile::Exists(str("ui/x.png")));

    // Otherwise a later test would start on a bundle that no longer exists.
    unsetenv("VANTREL_BUNDLE");
    ASSERT_EQ(chdir(cwd), 0);
    RemoveTree(bundle);
    RemoveTree(user);
}

} // namespace
