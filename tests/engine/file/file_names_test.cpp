// Logical names over a fixture tree: assets, packs, localisation, user and common
// folders; precedence, enumeration, masks, caching and refused names.
#include "cv/file.h"
#include "cv/pack.h"
#include "cv/platform.h"
#include "files_fixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace ZI50;
using namespace filestest;

namespace {

// A small game tree is written to a temporary folder, the file system is started over it, and
// files are asked for by logical name to see which copy answers, which names are refused and what
// a new scan changes. The name map, the masks and the user folders belong to the whole process, so
// SetUp clears leftover masks and names before starting, and TearDown drops names and folders
// again. ReadAll turns a name into its contents, or into "<closed>" when it does not open, so that
// tests can compare plain strings.
std::string ReadAll(const char* name)
{
    TFile f;
    if (!f.Open(str(name), kFileRead))
        return "<closed>";
    std::string s(f.Size(), '\0');
    // Cut to what was really read, so that a short read shows as a shorter string and not as
    // trailing zeros.
    s.resize(f.Read(&s[0], s.size()));
    return s;
}

class FileTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mRoot = MakeTempDir("files");
        mUser = mRoot + "/data/tarrowin";
        mCommon = mRoot + "/data/corvane/tarrowin";
        const std::string a = mRoot + "/assets/";
        WriteFile(a + "sprites/hero.png", "hero-loose");
        WriteFile(a + "readme.txt", "readme");
        WriteFile(a + "Mixed/Case.TXT", "mixed");
        WriteFile(a + "sub/dir/b.png", "deep");
        WriteFile(a + "ui/title.png", "title");
        WriteFile(a + ".svn/entries", "svn");
        WriteFile(a + "notes.cvp.txt", "not a pack");
        // "ui/x.png" is in this pack and the next, and "sprites/hero.png" is both loose and
        // packed; the precedence cases rest on these doubles.
        WriteFile(a + "a.cvp", BuildPack({{"ui/x.png", "from-a"}, {"ui/only_a.png", "a-only"},
                                         {"UI/UPPER.PNG", "upper"}}));
        WriteFile(a + "b.cvp", BuildPack({{"ui/x.png", "from-b"}, {"sprites/hero.png", "hero-pack"}}));
        WriteFile(a + "empty.cvp", BuildPack({}));
        WriteFile(mRoot + "/localization/en/ui/title.png", "title-en");
        WriteFile(mRoot + "/localization/en/flat.txt", "flat");
        WriteFile(mUser + "/u.dat", "user-data");
        WriteFile(mUser + "/saves/s1.dat", "save");
        WriteFile(mUser + "/up.cvp", BuildPack({{"user/packed.txt", "user-packed"}}));
        WriteFile(mCommon + "/c.dat", "common-data");
        // Must come before the start below: "assets" and "localization" are found from the working
        // directory.
        mCwd.reset(new ScopedChdir(mRoot));
        // "-*" drops masks left by an earlier test, which would otherwise hide files from the
        // scan.
        TFile::InternalAddFileMask("-*", true);
        TFile::ShutDownFileSystem();
        TPlatform::StartFileSystem(str(mUser.c_str()), str(mCommon.c_str()), str(), str("en"));
    }

    void TearDown() override
    {
        TFile::ShutDownFileSystem();
        TFile::SetUserDataDirs(str(), str(), str());
        // Goes back to the old working directory before the tree under it is removed.
        mCwd.reset();
        RemoveTree(mRoot);
    }

    std::string mRoot, mUser, mCommon;
    std::unique_ptr<ScopedChdir> mCwd;
};

TEST_F(FileTree, EveryKindOfNameOpensWithPrecedence)
{
    // Copies of one name were written with different texts, so the content tells which copy was
    // opened.
    const struct { const char* name; const char* content; } cases[] = {
        {"sprites/hero.png", "hero-loose"},   // loose file beats pack entry
        {"ui/x.png", "from-b"},               // later pack wins
        {"ui/only_a.png", "a-only"},
        {"ui/upper.png", "upper"},            // pack names are lower-cased
        {"assets/ui/x.png", "from-b"},
        {"assets\\ui/x.png", "from-b"},
        {"sub/dir/b.png", "deep"},
        {"mixed/case.txt", "mixed"},          // key lower-cased, disk name kept
        {"ui/title.png", "title-en"},         // localisation replaces the asset
        {"flat.txt", "flat"},
        {"user:u.dat", "user-data"},
        {"user:saves/s1.dat", "save"},
        {"common:c.dat", "common-data"},
        {"::assets/readme.txt", "readme"},
        {"user/packed.txt", "user-packed"},   // pack in the user folder, read from there
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadAll(c.name), c.content) << c.name;
    // The built-in cursor is a PNG image, whose signature has these letters in its second to
    // fourth bytes.
    EXPECT_EQ(ReadAll("__systemcursor__.png").substr(1, 3), "PNG");
}

TEST_F(FileTree, LookupIsExactAndSkipsHiddenFolders)
{
    // Names are stored in lower case but the name asked for is not lowered, so "Sprites/Hero.png"
    // misses where "sprites/hero.png" is found. "entries" checks that the hidden folder's file did
    // not get in under its bare name.
    for (const char* name : {"Sprites/Hero.png", "UI/X.PNG", ".svn/entries", "entries",
                             "Mixed/Case.TXT", "user:missing.dat", "assets/nothing.png"})
        EXPECT_FALSE(TFile::Exists(str(name))) << name;
    // A file whose name merely contains ".cvp" is tried as a pack and adds nothing.
    EXPECT_TRUE(TFile::Exists(str("notes.cvp.txt")));
}

TEST_F(FileTree, SourceNamesTheBackend)
{
    EXPECT_EQ(TFile::Source(str("ui/x.png")), "::assets/b.cvp");
    EXPECT_EQ(TFile::Source(str("__systemcursor__.png")), "memoryfile");
    EXPECT_EQ(TFile::Source(str("readme.txt")), "filesystem");
    EXPECT_EQ(TFile::Source(str("nothing")), "");
}

TEST_F(FileTree, TraversalAndUnsetFoldersAreRefused)
{
    // A ".." step is refused even in "::assets/../assets/readme.txt", which would end at a file
    // that exists. "desktop:" is refused because SetUp gave that folder no path.
    for (const char* name : {"user:../escape.dat", "user:/tmp/escape.dat", "user:a/../../escape.dat",
                             "common:..", "::/etc/hostname", "::../escape.dat",
                             "::assets/../assets/readme.txt", "assets/::/etc/hostname",
                             "desktop:escape.dat"})
    {
        EXPECT_TRUE(TFile::TranslateResource(str(name), false).empty()) << name;
        TFile f;
        EXPECT_FALSE(f.Open(str(name), kFileWrite)) << name;
    }
    // Where the names would have landed: "user:../escape.dat" one level above the user folder, and
    // "desktop:escape.dat" in the root, its folder being empty.
    EXPECT_FALSE(PathExists(mRoot + "/data/escape.dat"));
    EXPECT_FALSE(PathExists("/escape.dat"));
}

TEST_F(FileTree, WritingCreatesPrivateFoldersAndCachesTheName)
{
    {
        // The scope closes the file before it is opened again by name.
        TFile f;
        ASSERT_TRUE(f.Open(str("user:a/b/c.dat"), kFileWrite));
        EXPECT_EQ(f.Write(str("hello")), 5u);
    }
    EXPECT_EQ(ReadAll("user:a/b/c.dat"), "hello");
    for (const char* sub : {"/a", "/a/b"})
    {
        struct stat st;
        ASSERT_EQ(stat((mUser + sub).c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // The folders made on the way must not be writable by other users.
        EXPECT_EQ(st.st_mode & S_IWOTH, 0u) << sub;
    }
    // Once translated, the name stays known even after the file went away.
    ASSERT_EQ(unlink((mUser + "/a/b/c.dat").c_str()), 0);
    EXPECT_TRUE(TFile::Exists(str("user:a/b/c.dat")));
}

TEST_F(FileTree, GetNextFileWalksOneFolderOrATree)
{
    auto list = [](const char* folder, bool recursive) {
        std::vector<std::string> names;
        str name;
        // The name is also the position: empty it asks for the first file, and each call replaces
        // it with the next one until the call returns false.
        while (TFile::GetNextFile(str(folder), &name, recursive))
            names.push_back(name.get_utf8());
        return names;
    };
    // Without recursion "saves/s1.dat" is left out; a pack in the folder is listed like any other
    // file.
    EXPECT_EQ(list("user:", false), (std::vector<std::string>{"user:u.dat", "user:up.cvp"}));
    EXPECT_EQ(list("user:", true),
              (std::vector<std::string>{"user:saves/s1.dat", "user:u.dat", "user:up.cvp"}));
    // Loose, localised and packed files come as one sorted list, and "ui/x.png" appears once
    // though two packs hold it.
    EXPECT_EQ(list("ui", false),
              (std::vector<std::string>{"ui/only_a.png", "ui/title.png", "ui/upper.png", "ui/x.png"}));
}

TEST_F(FileTree, MasksHideLooseFilesUntilCleared)
{
    // Tabs and spaces both separate masks, and case does not matter: "Sub/Dir/B.png" hides
    // "sub/dir/b.png".
    EXPECT_FALSE(TFile::InternalAddFileMask("Sub/Dir/B.png\treadme.txt ui/x.png", true));
    // Masks act while scanning, so names already known must be dropped before the new scan can
    // leave them out.
    TFile::ShutDownFileSystem();
    TFile::ScanForResources();
    EXPECT_FALSE(TFile::Exists(str("sub/dir/b.png")));
    EXPECT_FALSE(TFile::Exists(str("readme.txt")));
    EXPECT_TRUE(TFile::Exists(str("ui/x.png")));  // masks apply to loose files only
    EXPECT_TRUE(TFile::InternalAddFileMask("-*", true));
    TFile::ScanForResources();
    EXPECT_TRUE(TFile::Exists(str("sub/dir/b.png")));

    // The mask file in the working directory is read at scan time, unless it
    // is 100,000 bytes or longer.
    WriteFile(mRoot + "/final.txt", "readme.txt\n");
    TFile::ShutDownFileSystem();
    TFile::ScanForResources();
    EXPECT_FALSE(TFile::Exists(str("readme.txt")));
    // Without this the mask read from the short file would still hide "readme.txt", and the long
    // file could not be shown to be ignored. That one has 10 + 100,000 bytes.
    TFile::InternalAddFileMask("-*", true);
    WriteFile(mRoot + "/final.txt", "readme.txt" + std::string(100000, ' '));
    TFile::ShutDownFileSystem();
    TFile::ScanForResources();
    EXPECT_TRUE(TFile::Exists(str("readme.txt")));
}

TEST_F(FileTree, MemoryFilesRegisterUnderLowerCaseNames)
{
    static const char data[] = "block";
    TFile::AddMemoryFile(str("Mem/Block.bin"), data, 5);
    EXPECT_EQ(ReadAll("mem/block.bin"), "block");
    TFile::AddMemoryFile(str("Mem/Block.bin"), nullptr, 0);  // other case: not removed
    EXPECT_TRUE(TFile::Exists(str("mem/block.bin")));
    // Adding lowers the name, but removing with a null block takes it as written, so only the
    // lower-case spelling removes the entry.
    TFile::AddMemoryFile(str("mem/block.bin"), nullptr, 0);
    EXPECT_FALSE(TFile::Exists(str("mem/block.bin")));
    TFile f;
    EXPECT_FALSE(f.Open(str("__systemcursor__.png"), kFileWrite));
}

} // namespace
