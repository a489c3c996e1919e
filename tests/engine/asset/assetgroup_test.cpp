// Asset groups collected from C++ (the Lua language is tested in assetgroup_lua_test.cpp):
// prefix collection, option patterns, pruning, atlases, progress, script files; and asset
// maps.
#include "asset_fixture.h"
#include "cv/assetmap.h"
#include "cv/script.h"
#include <lua.hpp>

using namespace assettest;

namespace {

class TTestAtlas : public TAssetGroupAtlas {
public:
    explicit TTestAtlas(const std::string& name) : mName(name) {}
    void Add(const str& name) override { mMembers.push_back(name.get_utf8()); }
    void BuildAtlas(bool now) override { ++mBuilds; }
    float AmountLoaded() override { return mProgress; }
    std::string mName;
    std::vector<std::string> mMembers;
    int mBuilds = 0;
    float mProgress = 0;
};

class AssetGroupTest : public AssetTest {
protected:
    void SetUp() override
    {
        AssetTest::SetUp();
        TAssetLoader::SetAtlasMaker([this](const str& name) {
            auto atlas = std::make_shared<TTestAtlas>(name.get_utf8());
            mAtlases.push_back(atlas);
            return atlas;
        });
    }
    void TearDown() override
    {
        TAssetLoader::SetAtlasMaker(nullptr);
        AssetTest::TearDown();
    }
    static std::vector<std::string> Names(const std::set<std::string>& s) { return {s.begin(), s.end()}; }

    std::vector<std::shared_ptr<TTestAtlas>> mAtlases;
};

using TNames = std::vector<std::string>;

} // namespace

TEST_F(AssetGroupTest, PrefixesCollectFoldersOrTreesAndExcludeAgain)
{
    for (const char* n : {"menu/a.png", "menu/b.png", "menu/b.png.bak", "menu/old/c.png", "menu/old/d.png",
                          "menus.png", "other/x.png"})
        mFiles.Add(n);
    TAssetLoader group;
    group.AddFiles("menu/", false, false); // direct files only
    EXPECT_EQ(Names(group.GetData().mPending), (TNames{"menu/a.png", "menu/b.png", "menu/b.png.bak"}));
    group.AddFiles("menu", false, true); // any name beginning with the text
    EXPECT_EQ(Names(group.GetData().mPending), (TNames{"menu/a.png", "menu/b.png", "menu/b.png.bak",
                                                       "menu/old/c.png", "menu/old/d.png", "menus.png"}));
    group.AddFiles("menu/old/", true, true);
    group.AddFiles("menu/b.png", true, false); // also takes menu/b.png.bak
    group.AddFiles("menus", true, false);
    EXPECT_EQ(Names(group.GetData().mPending), (TNames{"menu/a.png"}));
}

TEST_F(AssetGroupTest, FlagPatternsApplyDeepestFirst)
{
    TAssetLoader group;
    group.SetFlags("ui/", "slow");
    group.SetFlags("ui/icons/", "alpha,mipmap");
    group.SetFlags("ui/icons/a.png", "never"); // equal to the whole name: not applied
    EXPECT_STREQ(group.AppendFlags("ui/icons/a.png").get_utf8(), "ui/icons/a.png?alpha,mipmap,slow");
    EXPECT_STREQ(group.AppendFlags("ui/b.png").get_utf8(), "ui/b.png?slow");
    EXPECT_STREQ(group.AppendFlags("other/c.png").get_utf8(), "other/c.png");
    group.SetFlags("ui/", "fast"); // replaces the earlier options of the pattern
    EXPECT_STREQ(group.AppendFlags("ui/b.png").get_utf8(), "ui/b.png?fast");

    // The walk back from a name stops at the first pattern that is no prefix of it: the
    // pattern of a sibling file sorting between hides the folders' patterns.
    EXPECT_STREQ(group.AppendFlags("ui/icons/b.png").get_utf8(), "ui/icons/b.png");

    mFiles.Add("ui/icons/0.png");
    group.AddFiles("ui/", false, true);
    EXPECT_EQ(Names(group.GetData().mPending), (TNames{"ui/icons/0.png?alpha,mipmap,fast"}));
}

TEST_F(AssetGroupTest, AnimationsPruneTheImagesTheyLoadThemselves)
{
    std::set<std::string> names = {"anims/hero.xml", "anims/hero.png", "anims/hero_shadow.png",
                                   "anims/heroes.png", "anims/her.png", "anims/walk.xml?slow",
                                   "anims/walk.png"};
    TAssetLoaderData::PruneSet(names);
    EXPECT_EQ(Names(names), (TNames{"anims/her.png", "anims/hero.xml", "anims/walk.png", "anims/walk.xml?slow"}));
}

TEST_F(AssetGroupTest, NestedAtlasesMakeOneAtlasNamedByTheFirstName)
{
    for (const char* n : {"icons/a.png", "icons/b.png", "icons/deep/c.png", "anim/x.xml", "anim/x.png"})
        mFiles.Add(n, 100);
    TAssetLoader group;
    group.StartAtlas("");
    group.StartAtlas("icons");
    group.AddFiles("icons/", false, true);
    group.StartAtlas("ignored");
    group.AddFiles("anim/", false, true);
    group.EndAtlas();
    group.EndAtlas();
    EXPECT_TRUE(mAtlases.empty()); // still open
    group.EndAtlas();
    ASSERT_EQ(mAtlases.size(), 1u);
    EXPECT_EQ(mAtlases[0]->mName, "icons");
    EXPECT_EQ(mAtlases[0]->mMembers, (TNames{"anim/x.xml", "icons/a.png", "icons/b.png", "icons/deep/c.png"}));
    EXPECT_EQ(mAtlases[0]->mBuilds, 1);
    EXPECT_TRUE(group.GetData().mPending.empty());

    // An atlas whose members were all excluded is not made.
    group.StartAtlas("empty");
    group.AddFiles("icons/", false, true);
    group.AddFiles("icons/", true, true);
    group.EndAtlas();
    EXPECT_EQ(mAtlases.size(), 1u);
    group.EndAtlas(); // unbalanced: ignored
    EXPECT_EQ(group.GetData().mAtlasDepth, 0);
}

TEST_F(AssetGroupTest, ProgressReachesOneWithFailuresAndCountsEachAtlasOnce)
{
    // Ten assets: one name loads nothing (no kind), one fails its load.
    TDbgCapture dbg;
    for (int i = 0; i < 8; ++i)
        mFiles.Add("level/img" + std::to_string(i) + ".png", 1000);
    mFiles.Add("level/broken.png", 1000);
    mFiles.Add("level/readme.txt", 1000);
    mFiles.Add("atlas/a.png", 4000);

    TAssetLoader group;
    EXPECT_EQ(group.AmountLoaded(), 1.0f); // nothing started
    group.AddFiles("level/", false, true);
    group.StartAtlas("atl");
    group.AddFiles("atlas/", false, true);
    group.StartLoading(); // closes the open atlas too
    ASSERT_EQ(mAtlases.size(), 1u);
    group.StartLoading(); // a spec's own Start followed by the caller's: counted once
    EXPECT_TRUE(dbg.Contains("TAssetLoader Failed to load level/readme.txt"));
    EXPECT_EQ(group.GetData().mAssets.size(), 9u);
    EXPECT_EQ(group.GetData().mTotalSize, 9 * 1000 + 4000);

    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    float amount = 0;
    while ((amount = group.AmountLoaded()) < 9000.0f / 13000.0f && std::chrono::steady_clock::now() < until)
        mManager->Idle();
    EXPECT_FLOAT_EQ(amount, 9000.0f / 13000.0f); // every asset done, the atlas not yet
    mAtlases[0]->mProgress = 1;
    EXPECT_EQ(group.AmountLoaded(), 1.0f);

    // The group holds what it started, failed ones included.
    mManager->Idle();
    EXPECT_TRUE(mManager->GetAsset("level/img3.png"));
    EXPECT_EQ(mManager->GetAsset("level/broken.png")->mLoadState.load(), TAsset::kLoadFailed);
}

TEST_F(AssetGroupTest, WithoutAtlasSupportMembersLoadSeparately)
{
    TAssetLoader::SetAtlasMaker(nullptr);
    mFiles.Add("icons/a.png");
    TAssetLoader group;
    group.StartAtlas("icons");
    group.AddFiles("icons/", false, true);
    group.StartLoading();
    ASSERT_EQ(group.GetData().mAssets.size(), 1u);
    EXPECT_TRUE(group.GetData().mAtlases.empty());
}

TEST_F(AssetGroupTest, AssetMapKeepsItsAssetsAlive)
{
    TDbgCapture dbg;
    std::vector<std::string> names;
    for (int i = 0; i < 9; ++i) {
        names.push_back("sfx/key" + std::to_string(i) + ".ogg");
        mFiles.Add(names.back());
    }
    names.push_back("sfx/missing.ogg");
    std::vector<const char*> list;
    for (auto& n : names)
        list.push_back(n.c_str());
    list.push_back(nullptr);
    {
        TAssetMap map;
        map.AddAssets(list.data());
        EXPECT_EQ(map.GetCount(), 9u);
        EXPECT_TRUE(dbg.Contains("TAssetMap::AddAsset: Error loading sfx/missing.ogg"));
        map.AddAsset("sfx\\key1.ogg"); // backslashes are folder separators
        EXPECT_EQ(map.GetCount(), 9u);
        for (int i = 0; i < 9; ++i)
            ASSERT_TRUE(WaitLoaded(map.GetAsset(names[i].c_str())));
        mManager->Idle(); // the loader lets go of its own references
        EXPECT_TRUE(mManager->GetAsset("sfx/key4.ogg")); // alive through the map only
        EXPECT_FALSE(map.GetAsset("sfx/missing.ogg"));
    }
    EXPECT_FALSE(mManager->GetAsset("sfx/key4.ogg"));
}

// Script files are assets of their own kind: a group that lists them loads each as
// compiled code, shared with what the scripts ask for by name; a script that does not
// compile is reported and left out, the others still load.
TEST_F(AssetGroupTest, ScriptFilesLoadAsCompiledCode)
{
    const std::string good = "return 6 * 7", other = "local t = {} return #t", bad = "return +";
    TFile::AddMemoryFile("fx/a.lua", good.data(), (unsigned)good.size());
    TFile::AddMemoryFile("fx/b.lua", other.data(), (unsigned)other.size());
    TFile::AddMemoryFile("fx/broken.lua", bad.data(), (unsigned)bad.size());
    TDbgCapture dbg;
    TAssetLoader group;
    group.AddFiles("fx/", false, false);
    group.StartLoading();
    EXPECT_EQ(group.GetData().mAssets.size(), 2u);
    EXPECT_TRUE(dbg.Contains("fx/broken.lua does not compile"));
    EXPECT_TRUE(dbg.Contains("TAssetLoader Failed to load fx/broken.lua"));
    EXPECT_FALSE(dbg.Contains("Failed to load fx/a.lua"));
    EXPECT_FLOAT_EQ(group.AmountLoaded(), 1.0f);

    // By name, without extension: the same compiled chunk, and it runs.
    std::shared_ptr<TScriptCode> code = cvAssetCast<TScriptCode>(mManager->LoadAsset("fx/a", true));
    ASSERT_TRUE(code);
    EXPECT_EQ(code->mLoadState, TAsset::kLoaded);
    EXPECT_EQ(TScriptCode::Get("fx/a.lua", str(), nullptr), code);
    lua_State* L = luaL_newstate();
    ASSERT_EQ(luaL_loadbuffer(L, code->GetCode(), code->GetCodeSize(), "fx/a.lua"), 0);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
    EXPECT_EQ(lua_tonumber(L, -1), 42);
    lua_close(L);
    EXPECT_FALSE(mManager->LoadAsset("fx/broken", true, true));
    TFile::AddMemoryFile("fx/a.lua", nullptr, 0);
    TFile::AddMemoryFile("fx/b.lua", nullptr, 0);
    TFile::AddMemoryFile("fx/broken.lua", nullptr, 0);
}
