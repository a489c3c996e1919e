// Render effects: dirty tracking, defaults, cloning and the v3d message round trip.
#include "cv/effect.h"
#include "cv/specialeffect.h"

#include <gtest/gtest.h>

using namespace ZI50;

TEST(Effect, OpaqueBlendModesDropTheAlphaTestOthersKeepIt)
{
    struct Case {
        int mode;
        uint8_t alphaTestAfter;
    };
    const Case cases[] = {{TEffect::kBlendOpaque, 0},       {TEffect::kBlendSourceOnly, 0},
                          {TEffect::kBlendAdditiveAlpha, 128}, {TEffect::kBlendNormal, 128},
                          {TEffect::kBlendAdditive, 128}};
    for (const Case& c : cases) {
        auto e = T2dEffect::Create();
        e->SetAlphaTest(128);
        // Clears the mark left by setting the alpha test, so that the check after SetBlendMode
        // reports that call alone.
        e->CheckDirty();
        e->SetBlendMode(c.mode);
        EXPECT_EQ(e->GetAlphaTest(), c.alphaTestAfter) << "mode " << c.mode;
        // A new effect already has the normal mode, so setting it again changes nothing and leaves
        // the effect clean; the other four modes mark it.
        EXPECT_EQ(e->CheckDirty(), c.mode != TEffect::kBlendNormal || c.alphaTestAfter == 0)
            << "mode " << c.mode;
    }
}

// CheckDirty both reports and clears, and it does so for the whole chain: a change to the second
// effect shows when the first is asked, and the next call gives false. A caller that drops the
// result loses the change.
TEST(Effect, DirtyIsReportedOncePerChangeAlongTheChain)
{
    auto first = T2dEffect::Create();
    auto second = T2dEffect::Create();
    first->SetNext(second);
    EXPECT_TRUE(first->CheckDirty());    // setting the next effect is a change
    EXPECT_FALSE(first->CheckDirty());
    second->SetBlendMode(TEffect::kBlendAdditiveAlpha);
    second->SetBlendMode(TEffect::kBlendAdditiveAlpha);   // same value: no second mark
    EXPECT_TRUE(first->CheckDirty());
    EXPECT_FALSE(first->CheckDirty());
    second->SetTexture(nullptr);   // textures never mark dirty
    EXPECT_FALSE(first->CheckDirty());
}

// The constructors set values of their own, yet a new effect must not count as changed. The flat
// and the solid kind differ in culling, depth test and mapping, so code that swaps one for the
// other has to set these itself.
TEST(Effect, NewEffectsStartCleanWithTheirDefaults)
{
    auto flat = T2dEffect::Create();
    EXPECT_FALSE(flat->IsDirty());
    EXPECT_EQ(flat->GetCullMode(), TEffect::kCullNone);
    EXPECT_EQ(flat->GetFilteringMode(), TBasicEffect::kFilterLinear);
    EXPECT_EQ(flat->GetUMapMode(), TBasicEffect::kMapClamp);
    EXPECT_FALSE(flat->GetDepthTest());

    auto solid = T3dEffect::Create();
    EXPECT_FALSE(solid->IsDirty());
    EXPECT_EQ(solid->GetCullMode(), TEffect::kCullClockwise);
    EXPECT_TRUE(solid->GetDepthTest());
    EXPECT_TRUE(solid->GetDepthWrite());
    EXPECT_EQ(solid->GetUMapMode(), TBasicEffect::kMapWrap);
    EXPECT_EQ(solid->GetShadeMode(), T3dEffect::kShadeSmooth);
    EXPECT_FALSE(solid->GetLight(0).mEnabled);

    auto ink = TInkingEffect::Create();
    EXPECT_EQ(ink->GetOutlineWidth(), 3.0f);
    // The inking effect descends from T3dEffect and through it from TBasicEffect; the flat effect
    // is a separate branch, so a cast to it would be wrong.
    EXPECT_TRUE(ink->IsKindOf(T3dEffect::ClassId()));
    EXPECT_TRUE(ink->IsKindOf(TBasicEffect::ClassId()));
    EXPECT_FALSE(ink->IsKindOf(T2dEffect::ClassId()));
}

TEST(Effect, CloneCopiesFieldsAndSharesTheChain)
{
    auto next = T2dEffect::Create();
    auto e = T3dEffect::Create();
    e->SetNext(next);
    e->SetBlendMode(TEffect::kBlendMultiplicative);
    e->SetAmbientColor(TColor(0.5f, 0.25f, 0, 1));
    std::shared_ptr<TEffect> copy = e->Clone();
    ASSERT_TRUE(copy);
    EXPECT_STREQ(copy->GetTypeName(), "T3dEffect");
    // The next effect is the same object in both, not a copy: a change made to it through the
    // clone shows in the original's chain too.
    EXPECT_EQ(copy->GetNext(), next);
    EXPECT_EQ(copy->GetBlendMode(), TEffect::kBlendMultiplicative);
    auto copy3d = std::static_pointer_cast<T3dEffect>(copy);
    // The test calls only SetAmbientColor, so the flag has to come over with the colour for the
    // clone to use it.
    EXPECT_TRUE(copy3d->GetUseOwnAmbient());
    EXPECT_EQ(copy3d->GetAmbientColor(), TColor(0.5f, 0.25f, 0, 1));
    // The clone is its own object with its own self reference.
    EXPECT_EQ(copy->shared_from_this(), copy);
}

// The filter, U mapping, culling and depth test are set away from the defaults of a new flat
// effect, so a field dropped on the way would read back as its default and fail. U and V get
// different modes to catch a swap.
TEST(Effect, V3dRoundTripKeepsA2dEffect)
{
    auto e = T2dEffect::Create();
    e->SetFilteringMode(TBasicEffect::kFilterNearest);
    e->SetTextureMapMode(TBasicEffect::kMapWrap, TBasicEffect::kMapMirror);
    e->SetBlendMode(TEffect::kBlendSubtractive);
    e->SetCullMode(TEffect::kCullCounterClockwise);
    e->SetColorWrite(false);
    e->SetDepthTest(true);
    std::string bytes = e->SaveToV3dBytes();
    // The length is passed along because the message is binary and may hold zero bytes.
    std::shared_ptr<TEffect> back = TEffect::CreateFromV3dBytes(str("model.v3d"), bytes.data(),
                                                                bytes.size());
    ASSERT_TRUE(back);
    EXPECT_STREQ(back->GetTypeName(), "T2dEffect");
    auto b = std::static_pointer_cast<T2dEffect>(back);
    EXPECT_EQ(b->GetFilteringMode(), TBasicEffect::kFilterNearest);
    EXPECT_EQ(b->GetUMapMode(), TBasicEffect::kMapWrap);
    EXPECT_EQ(b->GetVMapMode(), TBasicEffect::kMapMirror);
    EXPECT_EQ(b->GetBlendMode(), TEffect::kBlendSubtractive);
    EXPECT_EQ(b->GetCullMode(), TEffect::kCullCounterClockwise);
    EXPECT_FALSE(b->GetColorWrite());
    EXPECT_TRUE(b->GetDepthTest());
    // Never set above: the flat effect's own value has to come back as well.
    EXPECT_FALSE(b->GetDepthWrite());
}

// Saving and loading still succeed for these modes, but the mode itself is lost: it returns as -1,
// not as a default that would pass for a real choice.
TEST(Effect, BlendModesOutsideTheMessageReadBackAsUnknown)
{
    for (int mode : {TEffect::kBlendSourceOnly, TEffect::kBlendAdditive}) {
        auto e = T2dEffect::Create();
        e->SetBlendMode(mode);
        std::string bytes = e->SaveToV3dBytes();
        auto back = TEffect::CreateFromV3dBytes(str(""), bytes.data(), bytes.size());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->GetBlendMode(), -1) << mode;
    }
    // Additive is written as 1 and yet reads back as -1 above, so the two conversions are not
    // inverses of each other for every mode.
    EXPECT_EQ(cvBlendModeToV3d(TEffect::kBlendAdditive), 1);
    EXPECT_EQ(cvCullModeFromV3d(7), -1);
}

TEST(Effect, FactoryPicksTheClassFromTheMessageParts)
{
    // The bytes are gone once the lambda returns, so the effect it hands back must hold its own
    // copies of what it read.
    auto roundTrip = [](const TEffect& e) {
        std::string bytes = e.SaveToV3dBytes();
        return TEffect::CreateFromV3dBytes(str("dir/model.v3d"), bytes.data(), bytes.size());
    };
    auto toon = roundTrip(*TToonShadingEffect::Create());
    ASSERT_TRUE(toon);
    EXPECT_STREQ(toon->GetTypeName(), "TToonShadingEffect");
    auto ink = TInkingEffect::Create();
    // Differs from the default width of 3, so a width that was not saved would show.
    ink->SetOutlineWidth(2.0f);
    ink->SetOutlineColor(TColor(1, 0, 0, 1));
    auto inkBack = roundTrip(*ink);
    ASSERT_TRUE(inkBack);
    // Asserted, not just expected, because the static cast that follows does no check of its own.
    ASSERT_STREQ(inkBack->GetTypeName(), "TInkingEffect");
    auto i = std::static_pointer_cast<TInkingEffect>(inkBack);
    EXPECT_EQ(i->GetOutlineWidth(), 2.0f);
    EXPECT_EQ(i->GetOutlineColor(), TColor(1, 0, 0, 1));
    // A plain effect on the stack can be saved: writing the message needs no shared owner.
    auto plain = roundTrip(TEffect());
    ASSERT_TRUE(plain);
    EXPECT_STREQ(plain->GetTypeName(), "TEffect");
    // A chain survives: the next effect is read back as its own class.
    auto head = T3dEffect::Create();
    head->SetNext(T2dEffect::Create());
    auto chain = roundTrip(*head);
    // Both the head and its next effect are tested before the line below goes through them.
    ASSERT_TRUE(chain && chain->GetNext());
    EXPECT_STREQ(chain->GetNext()->GetTypeName(), "T2dEffect");
    // Bytes that are not a message give nothing.
    const char junk[] = "\xff\xff\xff\xff";
    // The length of 4 leaves out the literal's closing zero. The failure comes as a null pointer,
    // which callers have to test for.
    EXPECT_FALSE(TEffect::CreateFromV3dBytes(str("x"), junk, 4));
}

TEST(Effect, ToonEffectKeepsAmbientAndMaterialButNotLights)
{
    auto toon = TToonShadingEffect::Create();
    TMaterial m;
    m.mDiffuse = TColor(1, 0, 0, 1);
    m.mShininess = 7.0f;
    toon->SetMaterial(m);
    toon->SetAmbientEnabled(true);
    toon->SetAmbientColor(TColor(0, 0, 1, 1));
    // GetLight gives access to the effect's own light, so this switches it on in place, with no
    // setter call.
    toon->GetLight(0).mEnabled = true;
    std::string bytes = toon->SaveToV3dBytes();
    auto back = TEffect::CreateFromV3dBytes(str(""), bytes.data(), bytes.size());
    ASSERT_TRUE(back);
    auto t = std::static_pointer_cast<TToonShadingEffect>(back);
    EXPECT_TRUE(t->GetAmbientEnabled());
    EXPECT_EQ(t->GetAmbientColor(), TColor(0, 0, 1, 1));
    EXPECT_EQ(t->GetMaterial(), m);
    // The light was on when the effect was saved, but a toon effect's message leaves lights out,
    // so the loaded one has the default, off. Code that needs them must set them again after
    // loading.
    EXPECT_FALSE(t->GetLight(0).mEnabled);
}
