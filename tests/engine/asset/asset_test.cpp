// TAsset: option normalisation of asset names, run-time type checks and load states.
#include "asset_fixture.h"

using namespace assettest;

namespace {

// Drives a table of names through the option functions, then checks casts by address and load
// states by reading them right after the load call, so each load must be over when that call
// returns. Tests declared with TEST run without the fixture's asset manager, those on AssetTest
// with it, and a load takes a different path in each case.
struct TFlagCase {
    const char* name;
    const char* flags;
    const char* added;   // AddFlags(name, flags)
    const char* removed; // RemoveFlags(name, flags)
};

// The options come out as a sorted set without duplicates, in byte order, so "Slow" and "slow" are
// two options and the capital comes first. For example "x,b" plus "slow,proxyload" gives
// "b,proxyload,slow,x". A second question mark separates options like a comma, an empty option
// between two commas is kept and sorts first, and the question mark goes when the last option is
// removed.
const TFlagCase kFlagCases[] = {
    {"a.png", "", "a.png", "a.png"},
    {"a.png?", "", "a.png", "a.png"},
    {"a.png?x,b", "slow,proxyload", "a.png?b,proxyload,slow,x", "a.png?b,x"},
    {"a.png?x,x", "x", "a.png?x", "a.png"},
    {"a.png?y?x", "", "a.png?x,y", "a.png?x,y"},
    {"a.png?x", "x", "a.png?x", "a.png"},
    {"a.png?x", "zz", "a.png?x,zz", "a.png?x"},
    {"a.png?slow", "Slow", "a.png?Slow,slow", "a.png?slow"},
    {"a.png?a,,b", "", "a.png?,a,b", "a.png?,a,b"},
    {"dir.v/a.png?mask=m.png,group=1", "alpha", "dir.v/a.png?alpha,group=1,mask=m.png",
     "dir.v/a.png?group=1,mask=m.png"},
};

} // namespace

TEST(AssetNames, AddAndRemoveFlagsNormaliseTheOptions)
{
    for (const TFlagCase& c : kFlagCases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.flags);
        EXPECT_STREQ(TAsset::AddFlags(c.name, c.flags).get_utf8(), c.added);
        // Removing an option that is not there still rewrites the name: taking "alpha" from
        // "mask=m.png,group=1" only swaps the two into order.
        EXPECT_STREQ(TAsset::RemoveFlags(c.name, c.flags).get_utf8(), c.removed);
    }
}

TEST(AssetNames, BaseNameStopsAtTheFirstQuestionMark)
{
    EXPECT_STREQ(TAsset::BaseName("a.png").get_utf8(), "a.png");
    EXPECT_STREQ(TAsset::BaseName("a.png?x?y").get_utf8(), "a.png");
    EXPECT_STREQ(TAsset::BaseName("?x").get_utf8(), "");
}

TEST(AssetTypes, GetCastFollowsTheClassChain)
{
    // Both are held as TAsset, so the casts below depend on the class of the object and not on the
    // type of the pointer.
    std::shared_ptr<TAsset> picture = std::make_shared<TTestPicture>("p");
    std::shared_ptr<TAsset> plain = std::make_shared<TTestAsset>("a");
    EXPECT_EQ(picture->GetCast<TTestAsset>().get(), picture.get());
    EXPECT_EQ(picture->GetCast<TTestPicture>().get(), picture.get());
    EXPECT_EQ(picture->GetCast<TAsset>().get(), picture.get());
    EXPECT_FALSE(plain->GetCast<TTestPicture>());
    EXPECT_FALSE(cvAssetCast<TTestAsset>(nullptr));
    EXPECT_NE(TTestAsset::ClassId(), TTestPicture::ClassId());
    EXPECT_NE(TAsset::ClassId(), TTestAsset::ClassId());
    EXPECT_STREQ(picture->GetTypeName(), "TTestPicture");

    // Without a shared owner there is nothing to share.
    TTestAsset unowned("u");
    EXPECT_FALSE(unowned.GetCast<TTestAsset>());
}

// Without any asset manager (tools, early start-up) a load runs on the calling thread.
TEST(AssetLoad, WithoutManagerLoadsOnTheCallingThread)
{
    // Precondition of the whole test: a manager left over from an earlier test would change how
    // the loads below run.
    ASSERT_EQ(TAssetManager::GetInstance(), nullptr);
    auto base = std::make_shared<TAsset>();
    base->InternalLoadNow();
    EXPECT_EQ(base->mLoadState.load(), TAsset::kLoadFailed); // no Process of its own

    auto ok = std::make_shared<TTestAsset>("ok");
    ok->QueueToLoad(false);
    EXPECT_EQ(ok->mLoadState.load(), TAsset::kLoaded);
    // Shows that the processing ran here and was not handed to a loader thread.
    EXPECT_EQ(ok->mProcessThread.load(), std::this_thread::get_id());
}

TEST_F(AssetTest, AnAssetWithoutSharedOwnerIsRefusedAndMarkedFailed)
{
    TDbgCapture dbg;
    TTestAsset unowned("u");
    unowned.InternalLoadNow(); // must not wait
    EXPECT_EQ(unowned.mLoadState.load(), TAsset::kLoadFailed);
    // The refusal comes before any processing, so the failed state is set without Process having
    // run.
    EXPECT_EQ(unowned.mProcessCount.load(), 0);
    EXPECT_TRUE(dbg.Contains("ERROR: TAsset::QueueToLoad"));
}

TEST_F(AssetTest, BaseAssetEndsFailedAndProcessMaySetItsOwnState)
{
    auto base = std::make_shared<TAsset>();
    base->InternalLoadNow();
    EXPECT_EQ(base->mLoadState.load(), TAsset::kLoadFailed);

    // A Process that marks itself loaded but answers false stays loaded.
    auto self = std::make_shared<TTestAsset>("self", false);
    // The hook sets the state from inside Process, before its false answer is seen, so the load
    // must not overwrite a state already set.
    self->mOnProcess = [](TTestAsset& a) { a.mLoadState = TAsset::kLoaded; };
    self->InternalLoadNow();
    EXPECT_EQ(self->mLoadState.load(), TAsset::kLoaded);
}
