// Skeletal animation sampling, bones and skeletons, and blending weighted instances.
#include "model_fixture.h"

#include "cv/skeletalanimation.h"
#include "cv/skeleton.h"
#include "cv/task.h"
#include "skeletalanimation.pb.h"
#include "skeleton.pb.h"

namespace modeltest {
namespace {

TMat4 BoneTranslation(float x, float y, float z)
{
    return TMat4(1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1);
}

// A channel whose key k has translation (k, 0, 0), unit scale and no rotation.
TAnimationChannel Keys(const char* bone, int n)
{
    // Channels are matched by bone id, not by bone name. The key number is stored as the x
    // translation, so a sampled x directly shows the position between keys.
    TAnimationChannel channel{str(bone)};
    for (int k = 0; k < n; ++k) {
        channel.mRotations.push_back(TQuat::IDENTITY);
        channel.mTranslations.emplace_back((float)k, 0.0f, 0.0f);
        channel.mScales.emplace_back(1.0f, 1.0f, 1.0f);
    }
    return channel;
}

TEST(SkeletalAnimation, KeysAreSpreadOverTheDurationAndHeldAtTheEnds)
{
    // The longest channel sets the rate: 4 keys over 2 seconds give 2 per second. Key 3 of hip is
    // thus reached at 1.5 and held to the end, and the shorter channels are sampled at the same
    // rate.
    TSkeletalAnimation animation(str("walk"), {Keys("hip", 4), Keys("knee", 2), Keys("still", 1)}, 2.0f);
    EXPECT_EQ(animation.NumFrames(), 4);
    EXPECT_FLOAT_EQ(animation.GetFPS(), 2.0f);
    struct {
        const char* bone;
        float time;
        float x;
    } cases[] = {
        {"hip", 0, 0},      {"hip", 0.25f, 0.5f}, {"hip", 1.5f, 3},   {"hip", 1.9f, 3},
        {"hip", 5, 3},      {"hip", -1, 0},       {"knee", 0.25f, 0.5f},
        {"knee", 1.0f, 1},  // the shorter channel reaches its last key early and holds it
        {"still", 0.7f, 0},
    };
    for (const auto& c : cases) {
        TQuat r;
        // Starts at a value no case expects, so a call that reports success without writing the
        // translation would fail.
        TVec3 t(9, 9, 9), s;
        ASSERT_TRUE(animation.GetBoneAtTime(str(c.bone), c.time, r, t, s)) << c.bone;
        EXPECT_TRUE(Near(t, TVec3(c.x, 0, 0))) << c.bone << " at " << c.time;
        EXPECT_TRUE(Near(s, TVec3(1, 1, 1)));
    }
    TQuat r;
    TVec3 t(7, 7, 7), s;
    // An unknown bone returns false and leaves the outputs as they were, so callers can keep their
    // own defaults in them.
    EXPECT_FALSE(animation.GetBoneAtTime(str("nobody"), 0.5f, r, t, s));
    EXPECT_TRUE(Near(t, TVec3(7, 7, 7)));
}

TEST(SkeletalAnimation, DataWithoutAFrameRateOrKeysAnswersSafely)
{
    TDbgCapture dbg;
    TAnimationChannel empty{str("empty")};
    TAnimationChannel shortLists = Keys("short", 3);
    // Leaves three rotations, one translation and no scales. The number of rotations decides the
    // length, and the missing translations are filled up to three with a debug line.
    shortLists.mTranslations.resize(1);
    shortLists.mScales.clear();
    TSkeletalAnimation zero(str("z"), {Keys("a", 3), empty, shortLists, Keys("one", 1)}, 0.0f);
    TQuat r;
    TVec3 t, s;
    // With a zero duration there is no rate to place a time among several keys, so the call fails.
    // The channel with one key needs no rate and still answers.
    EXPECT_FALSE(zero.GetBoneAtTime(str("a"), 0.5f, r, t, s));
    EXPECT_FALSE(zero.GetBoneAtTime(str("empty"), 0.0f, r, t, s));
    EXPECT_TRUE(zero.GetBoneAtTime(str("one"), 3.0f, r, t, s));
    EXPECT_EQ(zero.GetChannels()[2].mTranslations.size(), 3u);
    EXPECT_TRUE(dbg.Contains("fewer translation or scale keys"));

    // When no channel has more than one key there is nothing to step through, and the frame count
    // is 0, not 1.
    TSkeletalAnimation single(str("s"), {Keys("a", 1), Keys("b", 1)}, 1.0f);
    EXPECT_EQ(single.NumFrames(), 0);

    // A duration so short that the frame rate is endless: time zero is the first
    // key (the product is NaN there), any later time the last.
    TSkeletalAnimation instant(str("i"), {Keys("a", 3)}, 1e-40f);
    // 3 keys over 1e-40 seconds overflow a float to infinity, and zero times infinity is NaN. The
    // sampler has to turn that into key 0 before using it as an index.
    EXPECT_TRUE(instant.GetBoneAtTime(str("a"), 0.0f, r, t, s));
    EXPECT_TRUE(Near(t, TVec3(0, 0, 0)));
    // Any positive time multiplied by the infinite rate is infinite too, so it is clamped to the
    // last key, where x is 2.
    EXPECT_TRUE(instant.GetBoneAtTime(str("a"), 1e-41f, r, t, s));
    EXPECT_TRUE(Near(t, TVec3(2, 0, 0)));
}

TEST(SkeletalAnimation, RotationsAreSlerpedAlongTheShorterArc)
{
    TAnimationChannel spin = Keys("b", 2);
    spin.mRotations[1] = TQuat(0, 0, 1, 0);   // half a turn about z
    TSkeletalAnimation animation(str("spin"), {spin}, 1.0f);
    TQuat r;
    TVec3 t, s;
    ASSERT_TRUE(animation.GetBoneAtTime(str("b"), 0.25f, r, t, s));   // halfway between keys 0 and 1
    // Half of the half turn is a quarter turn about z, whose quaternion has the sine and cosine of
    // 45 degrees in z and w.
    EXPECT_NEAR(r.z, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(r.w, std::sqrt(0.5f), 1e-4f);
}

class SkeletalAnimationFiles : public ModelTest {};

TEST_F(SkeletalAnimationFiles, AnimationsWriteReadBackAndRegister)
{
    TSkeletalAnimation animation(str("run"), {Keys("hip", 3), Keys("knee", 2)}, 1.5f);
    VtProtoBuf::SkeletalAnimation message;
    animation.CopyToV3dAnimation(message);
    std::shared_ptr<TSkeletalAnimation> back = TSkeletalAnimation::Create(str("m/f"), message);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetName(), str("run"));
    EXPECT_FLOAT_EQ(back->GetDuration(), 1.5f);
    ASSERT_EQ(back->GetChannels().size(), 2u);
    EXPECT_EQ(back->GetChannels()[0].mTranslations[2], TVec3(2, 0, 0));
    // Creating from a message also registers the animation, under the file name with its own name
    // in angle brackets. The lookup must return the same object, not a second copy.
    EXPECT_EQ(mManager->GetAsset(str("m/f<run>")), back);
    EXPECT_TRUE(back->IsKindOf(T3dAnimation::ClassId()));
    EXPECT_TRUE(back->IsKindOf(TAnimation::ClassId()));
    EXPECT_STREQ(back->GetTypeName(), "TSkeletalAnimation");
}

TEST(Skeleton, MatricesFollowTheChainAndScaleOnlyBelowTheRoot)
{
    TSkeleton chain(str("s"), {TBone(str("root"), str("r"), TBone::kNoParent, BoneTranslation(1, 0, 0)),
                               TBone(str("child"), str("c"), 0, BoneTranslation(0, 2, 0))});
    const TMat4& child = chain.GetBones()[1].GetBoneToSkinMatrix();
    EXPECT_TRUE(Near(child * TVec3(0, 0, 0), TVec3(1, 2, 0)));

    // Posed with scale 2: the child scales its own space, the root does not.
    TSkeleton posed(chain);
    // GetBones gives read access only, so the cast is needed to pose bones by hand. It is legal
    // because posed itself is not const.
    std::vector<TBone>& bones = const_cast<std::vector<TBone>&>(posed.GetBones());
    for (TBone& bone : bones) {
        bone.mRotation = TQuat::IDENTITY;
        bone.mTranslation = TVec3(0, 0, 0);
        bone.mScale = TVec3(2, 2, 2);
    }
    // The loop above only assigns fields. This call builds the matrices from them, and the zero
    // translations replace the bind offsets instead of adding to them.
    posed.UpdateBoneMatrices();
    EXPECT_TRUE(Near(bones[0].GetBoneToSkinMatrix() * TVec3(1, 0, 0), TVec3(1, 0, 0)));
    // The child's own scale gives 2. If the root's scale were passed down as well, the result
    // would be 4.
    EXPECT_TRUE(Near(bones[1].GetBoneToSkinMatrix() * TVec3(1, 0, 0), TVec3(2, 0, 0)));
    // The copy keeps its own pose.
    EXPECT_TRUE(Near(chain.GetBones()[1].GetBoneToSkinMatrix() * TVec3(0, 0, 0), TVec3(1, 2, 0)));

    EXPECT_EQ(chain.GetBoneIdxByName(str("child")), 1);
    EXPECT_EQ(chain.GetBoneIdxByName(str("nobody")), -1);
}

TEST(Skeleton, BonesWriteTheirBindAndParentAndReadBack)
{
    // A quarter turn about z with the offset (3, 4, 0). The message stores rotation and
    // translation separately, so the matrix is taken apart and rebuilt, and the comparison below
    // allows for rounding.
    TMat4 bind = cvQuatRotationMatrix(TQuat(0, 0, std::sqrt(0.5f), std::sqrt(0.5f)));
    bind.m[0][3] = 3;
    bind.m[1][3] = 4;
    TSkeleton skeleton(str("sk"), {TBone(str("a"), str("A"), TBone::kNoParent, TMat4::IDENTITY),
                                   TBone(str("b"), str("B"), 0, bind)});
    VtProtoBuf::Skeleton message;
    skeleton.CopyToV3dSkeleton(message);
    EXPECT_EQ(message.bones(0).parentindex(), -1);
    EXPECT_FALSE(message.bones(1).has_parentindex());   // parent 0 is the default
    std::shared_ptr<TSkeleton> back = TSkeleton::Create(str("f"), message);
    ASSERT_EQ(back->GetBones().size(), 2u);
    EXPECT_EQ(back->GetBones()[0].mParent, TBone::kNoParent);
    EXPECT_EQ(back->GetBones()[1].mParent, 0u);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(back->GetBones()[1].mBindMatrix.Data()[i], bind.Data()[i], 1e-5f) << i;
}

TEST(Skeleton, ABoneNamingALaterParentBecomesARoot)
{
    TDbgCapture dbg;
    // Bone 0 names bone 1 as its parent, but a parent has to stand earlier in the list than its
    // child. The link is dropped with a debug line and the bone is kept.
    TSkeleton skeleton(str("sk"), {TBone(str("a"), str("A"), 1, BoneTranslation(1, 0, 0)),
                                   TBone(str("b"), str("B"), TBone::kNoParent, TMat4::IDENTITY)});
    EXPECT_EQ(skeleton.GetBones()[0].mParent, TBone::kNoParent);
    EXPECT_TRUE(dbg.Contains("becomes a root"));
}

TEST(Skeleton, InstancesBlendByWeightAndUndrivenBonesReturnToTheirBind)
{
    auto clock = TClock::Create();
    auto still = std::make_shared<TSkeletalAnimation>(str("still"), std::vector<TAnimationChannel>{Keys("B", 1)}, 1.0f);
    TAnimationChannel moved = Keys("B", 1);
    moved.mTranslations[0] = TVec3(4, 0, 0);
    auto away = std::make_shared<TSkeletalAnimation>(str("away"), std::vector<TAnimationChannel>{moved}, 1.0f);

    TSkeleton skeleton(str("sk"), {TBone(str("a"), str("A"), TBone::kNoParent, BoneTranslation(0, 5, 0)),
                                   TBone(str("b"), str("B"), 0, BoneTranslation(0, 1, 0))});
    TCvLinkList<std::shared_ptr<T3dAnimationInstance>> instances;
    instances.Add(T3dAnimationInstance::Create(still, clock, 1.0f));
    instances.Add(T3dAnimationInstance::Create(away, clock, 3.0f));
    instances.Add(T3dAnimationInstance::Create(away, clock, 0.0f));   // contributes nothing
    // The weights 1 and 3 blend x as (0 * 1 + 4 * 3) / 4 = 3. Dividing by the sum means weights
    // need not add up to 1.
    skeleton.SetToAnimatedState(instances);
    skeleton.UpdateBoneMatrices();
    // No channel names bone A, so it stays unposed and keeps its bind offset of 5. The posed child
    // adds (3, 0, 0) to that, and its own bind offset of 1 is replaced.
    EXPECT_FALSE(skeleton.GetBones()[0].IsPosed());
    EXPECT_TRUE(Near(skeleton.GetBones()[1].mTranslation, TVec3(3, 0, 0)));
    EXPECT_TRUE(Near(skeleton.GetBones()[1].GetBoneToSkinMatrix() * TVec3(0, 0, 0), TVec3(3, 5, 0)));

    // An empty list must clear the earlier pose. Both bones are back in their bind, so the child's
    // origin is at 5 + 1 = 6.
    skeleton.SetToAnimatedState(TCvLinkList<std::shared_ptr<T3dAnimationInstance>>());
    skeleton.UpdateBoneMatrices();
    EXPECT_FALSE(skeleton.GetBones()[1].IsPosed());
    EXPECT_TRUE(Near(skeleton.GetBones()[1].GetBoneToSkinMatrix() * TVec3(0, 0, 0), TVec3(0, 6, 0)));
}

TEST(Skeleton, LoopingInstancesWrapTheirTimeAndOthersStopAtTheEnd)
{
    auto clock = TClock::Create();
    auto animation = std::make_shared<TSkeletalAnimation>(str("a"), std::vector<TAnimationChannel>{Keys("B", 3)}, 2.0f);
    auto loop = T3dAnimationInstance::Create(animation, clock, 1.0f, true);
    auto once = T3dAnimationInstance::Create(animation, clock, 1.0f, false);
    // Past the duration of 2, the looping instance wraps 2.5 to 0.5 and the other one is held at
    // 2.0.
    loop->SetTime(2.5f);
    once->SetTime(2.5f);
    EXPECT_NEAR(loop->GetCurrentAnimTime(), 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(once->GetCurrentAnimTime(), 2.0f);
}

} // namespace
} // namespace modeltest
