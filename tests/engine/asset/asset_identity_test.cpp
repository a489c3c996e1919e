// Asset class identities: every asset class answers the checked cast exactly
// as its place in the class tree says (a texture is no animation, a proxy no
// surface), with an id and a type name of its own.
#include "asset_fixture.h"
#include "cv/animatedtexture.h"
#include "cv/animation.h"
#include "cv/proxytexture.h"
#include "cv/script.h"
#include "cv/sound.h"
#include "cv/surfacetexture.h"
#include "cv/texture.h"
#include "cv/textureatlas.h"

#include <set>
#include <string>
#include <vector>

using namespace ZI50;

namespace {

// Compares two answers to the same question: for each sample object and each class in one list,
// the engine's GetCast must succeed exactly where the compiler's dynamic_cast does. The test walks
// the objects and castToEach unfolds the list with a fold expression. This empty type only carries
// the list, so both helpers can deduce its classes from an argument.
template <class... T> struct Types {};

using Targets = Types<TAsset, TTexture, TNullTexture, TSurfaceTexture, TProxyTexture, TAnimatedTexture,
                      TTextureAtlas, TAnimation, T2dAnimation, TKeyFramedAnimation, TScriptCode, TSound>;
// Needs one entry for each class in Targets: the test takes the size of this array as the number
// of distinct ids it expects.
const char* const kTargetNames[] = {"TAsset",       "TTexture",      "TNullTexture", "TSurfaceTexture",
                                    "TProxyTexture", "TAnimatedTexture", "TTextureAtlas", "TAnimation",
                                    "T2dAnimation", "TKeyFramedAnimation", "TScriptCode", "TSound"};

template <class... T>
void castToEach(const std::shared_ptr<TAsset>& asset, Types<T...>)
{
    size_t t = 0;
    (
        [&] {
            const bool isA = dynamic_cast<T*>(asset.get()) != nullptr;
            std::shared_ptr<T> cast = asset->GetCast<T>();
            EXPECT_EQ((bool)cast, isA) << asset->GetTypeName() << " as " << kTargetNames[t++];
            if (cast) {
                // A successful cast must still point at the same object, so it is converted back
                // to the base before the addresses are compared.
                EXPECT_EQ(static_cast<TAsset*>(cast.get()), asset.get());
            }
        }(),
        ...);
}

template <class... T>
std::set<intptr_t> idsOf(Types<T...>)
{
    // The set drops duplicates, so two classes sharing an id would leave fewer entries than
    // classes.
    return {T::ClassId()...};
}

} // namespace

TEST(AssetIdentity, EveryPairOfClassesCastsAsTheClassTreeSays)
{
    const char code[] = "x";
    const std::vector<std::shared_ptr<TAsset>> assets = {
        std::make_shared<TNullTexture>(),
        std::make_shared<TSurfaceTexture>(),
        std::make_shared<TProxyTexture>(),
        std::make_shared<TAnimatedTexture>(str("anim")),
        std::make_shared<TTextureAtlas>(),
        std::make_shared<TKeyFramedAnimation>(str("walk"), 100),
        std::make_shared<TScriptCode>(code, 1),
        std::make_shared<TSound>(str("sound.ogg"), 0, true),
    };
    std::set<std::string> names;
    for (const auto& asset : assets) {
        names.insert(asset->GetTypeName());
        castToEach(asset, Targets());
    }
    // Eight objects must give eight names; a class that inherited its parent's type name could
    // repeat one and shrink the set.
    EXPECT_EQ(names.size(), assets.size());
    EXPECT_EQ(idsOf(Targets()).size(), std::size(kTargetNames));
    EXPECT_FALSE(cvAssetCast<TTexture>(std::shared_ptr<TAsset>()));
}
