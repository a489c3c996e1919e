// Asset groups described in the asset-group language: spec files run through LoadSpec.
#include "asset_fixture.h"
#include "cv/assetmap.h"

using namespace assettest;

namespace {

// Runs small Lua specs against a made-up file list and looks at what the group collected, without
// building real atlases. The fixture registers the files and an atlas maker that records each
// atlas it hands out. A test then writes a spec with Spec, runs it with LoadSpec, and compares the
// pending names and the recorded atlas members.
class TLuaTestAtlas : public TAssetGroupAtlas {
public:
    explicit TLuaTestAtlas(const std::string& name) : mName(name) {}
    void Add(const str& name) override { mMembers.push_back(name.get_utf8()); }
    void BuildAtlas(bool) override {}
    // Reports itself complete at once, so that only the assets can hold back a group's progress.
    float AmountLoaded() override { return 1.0f; }
    std::string mName;
    std::vector<std::string> mMembers;
};

using TLuaNames = std::vector<std::string>;

class AssetGroupSpecTest : public AssetTest {
protected:
    void SetUp() override
    {
        AssetTest::SetUp();
        for (const char* n : {"menu/a.png", "menu/b.png", "menu/old/c.png", "menu/icons/i1.png",
                              "menu/icons/i2.png", "other/x.png", "other/deep/y.png"})
            mFiles.Add(n, 100);
        // The maker captures this fixture, and so must be cleared before the fixture goes away;
        // TearDown does that.
        TAssetLoader::SetAtlasMaker([this](const str& name) {
            auto atlas = std::make_shared<TLuaTestAtlas>(name.get_utf8());
            mAtlases.push_back(atlas);
            return atlas;
        });
    }
    void TearDown() override
    {
        TAssetLoader::SetAtlasMaker(nullptr);
        AssetTest::TearDown();
    }
    // Registers a spec file; its text must outlive the test (memory files are borrowed).
    void Spec(const std::string& name, const std::string& text)
    {
        // Each text sits in its own allocation, so its address holds when the vector grows.
        // Strings stored directly in the vector could move and leave the memory file with a
        // dangling pointer.
        mTexts.push_back(std::make_unique<std::string>(text));
        TFile::AddMemoryFile(str(name.c_str()), mTexts.back()->data(), unsigned(mTexts.back()->size()));
        mSpecs.push_back(name);
    }
    // The body of a destructor runs before the members are destroyed, so the registrations are
    // replaced by null while the texts still exist.
    ~AssetGroupSpecTest() override
    {
        for (auto& n : mSpecs)
            TFile::AddMemoryFile(str(n.c_str()), nullptr, 0);
    }
    // A set iterates in sorted order, so expected lists must be written alphabetically, not in the
    // order of the spec.
    static TLuaNames Names(const std::set<std::string>& s) { return {s.begin(), s.end()}; }

    std::vector<std::shared_ptr<TLuaTestAtlas>> mAtlases;
    std::vector<std::unique_ptr<std::string>> mTexts;
    std::vector<std::string> mSpecs;
};

} // namespace

TEST_F(AssetGroupSpecTest, GroupTableCollectsMasksExclusionsFlagsAndNestedAtlases)
{
    Spec("specs/menu.lua", R"(
        SetFlags("menu/icons/", "alpha")
        MenuGroup = {
            "menu/a", "menu/b.png*", "menu/old/", "-menu/old/",
            { "other/deep/" },
            AsAtlas{ name = "icons", "menu/icons/", AsAtlas{ name = "inner", "other/x" } },
        }
    )");
    TAssetLoader group;
    ASSERT_TRUE(group.LoadSpec("specs/menu.lua", "MenuGroup"));
    // "menu/old/" is added and taken out again by the entry with the minus sign, and the icons are
    // missing because atlas members do not stay among the pending names.
    EXPECT_EQ(Names(group.GetData().mPending), (TLuaNames{"menu/a.png", "menu/b.png", "other/deep/y.png"}));
    // The inner AsAtlas opens no atlas of its own: its file joins "icons", and the name "inner" is
    // dropped.
    ASSERT_EQ(mAtlases.size(), 1u);
    EXPECT_EQ(mAtlases[0]->mName, "icons");
    EXPECT_EQ(mAtlases[0]->mMembers, (TLuaNames{"menu/icons/i1.png?alpha", "menu/icons/i2.png?alpha", "other/x.png"}));
}

TEST_F(AssetGroupSpecTest, AddTakesAFoldersFilesAndAddTreeItsWholeTree)
{
    Spec("specs/add.lua", R"( Add("menu/*") )");
    TAssetLoader direct;
    ASSERT_TRUE(direct.LoadSpec("specs/add.lua", ""));
    // The files in menu/old/ and menu/icons/ are left out, as the star does not reach into
    // subfolders.
    EXPECT_EQ(Names(direct.GetData().mPending), (TLuaNames{"menu/a.png", "menu/b.png"}));

    Spec("specs/tree.lua", R"( AddTree("menu/") ExcludeTree("menu/icons/") Exclude("menu/b") )");
    TAssetLoader tree;
    ASSERT_TRUE(tree.LoadSpec("specs/tree.lua", ""));
    // The tree gives five names; excluding the icons takes two and "menu/b" one, which leaves
    // these two.
    EXPECT_EQ(Names(tree.GetData().mPending), (TLuaNames{"menu/a.png", "menu/old/c.png"}));
}

TEST_F(AssetGroupSpecTest, FailuresOfTheSpecAreReported)
{
    TDbgCapture dbg;
    Spec("specs/bad.lua", "this is not Lua");
    // This one is valid Lua and runs; the fault is the value true in the list, met only when the
    // table is collected. "menu/a" stands before it and is kept, "menu/b" after it is never
    // reached.
    Spec("specs/error.lua", R"( Broken = { "menu/a", true, "menu/b" } )");
    TAssetLoader group;
    EXPECT_FALSE(group.LoadSpec("specs/missing.lua", "G"));
    EXPECT_FALSE(group.LoadSpec("specs/bad.lua", ""));
    EXPECT_FALSE(group.LoadSpec("specs/error.lua", "NoSuchTable"));
    // An error inside the group goes to _ALERT; what was collected before it stays.
    EXPECT_TRUE(group.LoadSpec("specs/error.lua", "Broken"));
    EXPECT_TRUE(dbg.Contains("Lua error"));
    EXPECT_EQ(Names(group.GetData().mPending), (TLuaNames{"menu/a.png"}));
}

TEST_F(AssetGroupSpecTest, SpecThatStartsItselfStillReachesFullProgress)
{
    Spec("specs/start.lua", R"(
        Level = { "menu/a", AsAtlas{ name = "ui", "menu/icons/" } }
        Load(Level)
        Start()
    )");
    TAssetLoader group;
    ASSERT_TRUE(group.LoadSpec("specs/start.lua", "Level")); // collected again: same names
    group.StartLoading();
    EXPECT_EQ(mAtlases.size(), 2u); // the table was loaded twice, each pass made its atlas
    // The deadline turns a load that never finishes into a failed check instead of a hanging test.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    float amount = 0;
    // Idle is called between the readings so that the manager can go on with its work while the
    // test waits.
    while ((amount = group.AmountLoaded()) < 1.0f && std::chrono::steady_clock::now() < until)
        mManager->Idle();
    EXPECT_EQ(amount, 1.0f);
}
