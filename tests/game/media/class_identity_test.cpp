// Sprite class identities: every sprite class of the engine and the game
// answers a checked cast exactly as its place in the class tree says (a plain
// or effect sprite is no game sprite, an animated sprite no multi-strip one),
// whichever form of the cast is used, and names itself.
#include "addons/fxsprite/fxsprite.h"
#include "cv/animatedsprite.h"
#include "cv/sprite.h"
#include "cv/textsprite.h"
#include "lua_windows.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/media/textsprite.h"
#include <gtest/gtest.h>
#include <set>
#include <string>

using ZI50::TSprite;

namespace {

template <class... T> struct Types {};

template <class T> std::shared_ptr<TSprite> make() { return std::make_shared<T>(); }
template <> std::shared_ptr<TSprite> make<ZI50::TTextSprite>() { return std::make_shared<ZI50::TTextSprite>(8, 8, 0); }
template <> std::shared_ptr<TSprite> make<TFxSprite>() { return std::make_shared<TFxSprite>(0); }
template <> std::shared_ptr<TSprite> make<KGameTextSprite>()
{
    // Without a texture store the text sprite renders nothing: no GL needed.
    return std::make_shared<KGameTextSprite>("a", "", 10, ZI50::TURect(0, 0, 10, 10), 0, ZI50::TColor(0, 0, 0, 1));
}

struct Named {
    std::shared_ptr<TSprite> sprite;
    std::string name;
};

// Casts one object to every class of the list; the cast must be non-empty
// exactly when the object's class derives from the target.
template <class... Targets>
void castToEach(const Named& o, Types<Targets...>, const char* const* names)
{
    int t = 0;
    (
        [&] {
            const bool isA = dynamic_cast<Targets*>(o.sprite.get()) != nullptr;
            std::shared_ptr<Targets> viaStatic = TSprite::GetCast<Targets>(o.sprite);
            std::shared_ptr<Targets> viaMember = o.sprite->template GetCast<Targets>();
            const char* target = names[t++];
            EXPECT_EQ((bool)viaStatic, isA) << o.name << " as " << target;
            EXPECT_EQ((bool)viaMember, isA) << o.name << " as " << target << " (member cast)";
            if (viaStatic) {
                EXPECT_EQ(static_cast<TSprite*>(viaStatic.get()), o.sprite.get());
            }
        }(),
        ...);
}

template <class... Objects>
std::vector<Named> makeAll(Types<Objects...>)
{
    return {Named{make<Objects>(), std::string()}...};
}
} // namespace

TEST(SpriteIdentity, EveryPairOfClassesCastsAsTheClassTreeSays)
{
    luatest::WindowWorld world;  // animated game sprites take the top modal window's clock
    world.Push(0, 0, 800, 600, "game");
    using All = Types<TSprite, ZI50::TAnimatedSprite, ZI50::TTextSprite, TFxSprite, KGameSprite,
                      KGameAnimatedSprite, KGameMultiAnimatedSprite, KGameTextSprite>;
    const char* names[] = {"TSprite",     "TAnimatedSprite",     "TTextSprite",              "TFxSprite",
                           "KGameSprite", "KGameAnimatedSprite", "KGameMultiAnimatedSprite", "KGameTextSprite"};
    std::vector<Named> objects = makeAll(All());
    std::set<intptr_t> ids;
    for (size_t i = 0; i < objects.size(); ++i) {
        objects[i].name = names[i];
        EXPECT_STREQ(objects[i].sprite->GetTypeName(), names[i]);
        castToEach(objects[i], All(), names);
    }
    for (intptr_t id : {TSprite::ClassId(), ZI50::TAnimatedSprite::ClassId(), ZI50::TTextSprite::ClassId(),
                        TFxSprite::ClassId(), KGameSprite::ClassId(), KGameAnimatedSprite::ClassId(),
                        KGameMultiAnimatedSprite::ClassId(), KGameTextSprite::ClassId()})
        ids.insert(id);
    EXPECT_EQ(ids.size(), objects.size());

    // The casts the game makes, spelled out.
    EXPECT_FALSE(TSprite::GetCast<KGameSprite>(std::make_shared<TSprite>()));
    EXPECT_FALSE(TSprite::GetCast<KGameSprite>(std::make_shared<TFxSprite>(0)));
    EXPECT_FALSE(TSprite::GetCast<KGameAnimatedSprite>(std::make_shared<ZI50::TAnimatedSprite>()));
    EXPECT_TRUE(TSprite::GetCast<ZI50::TAnimatedSprite>(std::make_shared<KGameMultiAnimatedSprite>()));
    EXPECT_FALSE(TSprite::GetCast<KGameSprite>(std::shared_ptr<TSprite>()));
}
