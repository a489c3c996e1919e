// KGameUpgrades: the mask that dims the scene while the player chooses the
// room that gets a star. The scene's own dimming (a cart not bought yet
// stands dimmed beside the heroine) is kept when the mask comes on and put
// back when it goes, so that ending a room choice shows the scene as it was.
// Depends on gameupgrades.h, board/map.h, the posts, characters/olvi.h.
#include "tarrowin/upgrades/gameupgrades.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/posts/beveragedispenser.h"
#include "tarrowin/posts/buffettable.h"
#include "tarrowin/posts/closet.h"
#include "tarrowin/posts/fruitpost.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/posts/pillowpost.h"
#include "tarrowin/posts/radio.h"
#include "tarrowin/posts/towelpost.h"
#include "tarrowin/posts/trash.h"
#include "toskel/media/gamesprite.h"
#include <set>

namespace {

// The dimming alpha of a game sprite; false for any other sprite.
bool dimmingOf(ZI50::TSprite* sprite, float** alpha)
{
    if (auto* still = dynamic_cast<KGameSprite*>(sprite)) {
        *alpha = &still->mOpaque;
        return true;
    }
    if (auto* animated = dynamic_cast<KGameAnimatedSprite*>(sprite)) {
        *alpha = &animated->mOpaque;
        return true;
    }
    return false;
}

// Finds the dimmed sprites that a dimming of these roots reaches: the game
// sprites below them through game sprites only, as setOpaque walks.
class DimmingSearch
{
public:
    explicit DimmingSearch(std::vector<KGameUpgrades::OwnDimming>* found) : mFound(found) {}

    void entity(const std::shared_ptr<KGameEntity>& e, bool onBoard)
    {
        if (!e || !mEntities.insert(e.get()).second)
            return;
        sprite(e->getSprite(), onBoard);
        for (const std::shared_ptr<KGameEntity>& child : e->getChildren())
            entity(child, onBoard);
    }

    void sprite(const std::shared_ptr<ZI50::TSprite>& s, bool onBoard)
    {
        float* alpha = nullptr;
        if (!s || !dimmingOf(s.get(), &alpha) || !mSprites.insert(s.get()).second)
            return;
        if (*alpha > 0.0f)
            mFound->push_back(KGameUpgrades::OwnDimming{s, *alpha, onBoard});
        for (const std::shared_ptr<ZI50::TSprite>& child : s->mChildren)
            sprite(child, onBoard);
    }

private:
    std::vector<KGameUpgrades::OwnDimming>* mFound;
    std::set<const KGameEntity*> mEntities;
    std::set<const ZI50::TSprite*> mSprites;
};

} // namespace

void KGameUpgrades::setMaskBuyStart(bool on)
{
    // The scene's own dimming is read while no mask lies over it (asked on
    // twice, the mask would take its own for the scene's). It is put back
    // after every undimming, also one asked while the mask is off (a
    // question answered No ends a room choice that never began).
    if (!mMaskOn)
        keepOwnDimming();
    mMaskOn = on;
    const float a = on ? 0.8f : 0.0f;
    if (mMap)
        mMap->setOpaque(a);
    for (const ButtonPtr& button : mButtons) {
        if (button->mIcon)
            button->mIcon->setOpaque(a);
        if (!button->mRecommended)
            continue;
        if (on) {
            fadeRecommendedLabel(false, button);
            button->mRecommended->SetVisible(false);
        } else if (!button->mSold) {
            fadeRecommendedLabel(false, button);
            button->mRecommended->mDrawSpec.mAlpha = kRecommendedAlpha;
            button->mRecommended->SetVisible(true);
        }
    }
    for (const std::shared_ptr<KGameEntity>& e : maskedPosts())
        if (e && e->getSprite())
            e->getSprite()->setOpaque(a);
    // The radio draws on its own sprite, under its entity's.
    if (std::shared_ptr<KGameSprite> radio = mRadio ? mRadio->getMainSprite() : nullptr)
        radio->setOpaque(a);
    if (!on)
        restoreOwnDimming();
}

std::vector<std::shared_ptr<KGameEntity>> KGameUpgrades::maskedPosts() const
{
    std::shared_ptr<KGameEntity> dispenser = mBeverageDispensers.empty() ? nullptr : mBeverageDispensers.front();
    std::shared_ptr<KGameEntity> rest = mMap ? mMap->mRestArea : nullptr;
    std::shared_ptr<KGameEntity> towels = mCloset ? mCloset->getTowelPost() : nullptr;
    std::shared_ptr<KGameEntity> pillows = mCloset ? mCloset->getPillowPost() : nullptr;
    return {mBuffetTable, mOlvi, mFruitPost, dispenser, mLobbyCounter, rest, mTrash, mMopPost, towels, pillows};
}

void KGameUpgrades::keepOwnDimming()
{
    mOwnDimming.clear();
    DimmingSearch search(&mOwnDimming);
    // The board first: what lies under it is re-baked when put back.
    search.entity(mMap, true);
    for (const std::shared_ptr<KGameEntity>& e : maskedPosts())
        search.entity(e, false);
    for (const ButtonPtr& button : mButtons)
        search.sprite(button->mIcon, false);
    if (mRadio)
        search.sprite(mRadio->getMainSprite(), false);
    search.entity(shared_from_this(), false);
}

void KGameUpgrades::restoreOwnDimming()
{
    bool boardDimmed = false;
    for (const OwnDimming& kept : mOwnDimming) {
        std::shared_ptr<ZI50::TSprite> sprite = kept.sprite.lock();
        float* alpha = nullptr;
        if (!sprite || !dimmingOf(sprite.get(), &alpha))
            continue;
        *alpha = kept.alpha;
        boardDimmed = boardDimmed || kept.onBoard;
    }
    mOwnDimming.clear();
    // A board drawn from a baked picture shows its dimming in a fresh bake
    // only (its setOpaque bakes what it has just undimmed).
    if (boardDimmed && mMap && !mMap->isStaticMode() && mMap->drawsBaked())
        mMap->Build();
}
