// The special characters' helpers: messages, sounds, random range, hits.
// Depends on specialhelpers.h, toskel (logic, input, factory, media).
#include "tarrowin/characters/specialhelpers.h"
#include "cv/sound.h"
#include "cv/sprite.h"
#include "toskel/factory.h"
#include "toskel/input/gameinput.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gameaudio.h"
#include <cstdlib>

namespace specials {

// Wraps the game's logic, sound, random and sprite services for the special characters, passing
// over a missing logic object, sound or lady without a report. The sound calls by name go through
// soundOf, while a loop's playing instance stays in a pointer that the caller holds and hands back
// to stop it. The later functions build a character's sprite tree, find its middle on the screen
// and turn a walk's direction into the lady's side.
void notify(const std::weak_ptr<KGameEntity>& owner, int delay, std::function<void()> fn, const ZI50::str& tag)
{
    if (std::shared_ptr<KGameLogic> logic = KGameLogic::getInstance())
        logic->notify(std::move(fn), delay, owner, 1, tag);
}

void cancel(const std::shared_ptr<KGameEntity>& owner, const ZI50::str& tag)
{
    if (std::shared_ptr<KGameLogic> logic = KGameLogic::getInstance())
        logic->removeMessages(owner, tag);
}

static std::shared_ptr<ZI50::TSound> soundOf(const char* name)
{
    std::shared_ptr<KGameAssetSound> asset = KFactory::createSound(name);
    return asset ? asset->getSound() : nullptr;
}

void playOnce(const char* name)
{
    if (std::shared_ptr<ZI50::TSound> sound = soundOf(name))
        sound->Play(false, 0.0f);
}

// The instance argument must not be null, but the pointer it leads to may be empty. Resetting it
// makes a second call do nothing more.
void killLoop(std::shared_ptr<ZI50::TSoundInstance>* instance)
{
    if (*instance)
        (*instance)->Kill(0.0f);
    instance->reset();
}

void playLoop(const char* name, std::shared_ptr<ZI50::TSoundInstance>* instance)
{
    // The old loop goes first, because overwriting the pointer would lose the handle needed to
    // stop it.
    killLoop(instance);
    if (std::shared_ptr<ZI50::TSound> sound = soundOf(name))
        *instance = sound->Play(true, 0.0f);
}

void pauseSound(const char* name)
{
    if (std::shared_ptr<ZI50::TSound> sound = soundOf(name))
        sound->Pause(true);
}

int randRange(int lo, int hi)
{
    if (KGameInput::ValidInstance())
        return KGameInput::GetInstance()->getRandomGenerator().RandRange(lo, hi);
    // Used when there is no input instance, and needs hi to be at least lo. For 3 to 5 the width
    // is 3, the remainders are 0 to 2, and the results are 3 to 5.
    return lo + std::rand() % (hi - lo + 1);
}

bool hitSprite(const std::shared_ptr<ZI50::TSprite>& sprite, int x, int y)
{
    if (!sprite || !sprite->IsVisible())
        return false;
    return sprite->HitTest(ZI50::TPoint(x, y), ZI50::TDrawSpec(), -1, -1);
}

} // namespace specials

#include "tarrowin/characters/character.h"
#include "toskel/media/multianimsprite.h"
#include "cv/animatedtexture.h"

void specials::buildBody(KCharacter& character, const char* animFile)
{
    character.mBodySprite = std::make_shared<KGameMultiAnimatedSprite>(ZI50::TVec2(0, 0), 0);
    character.mBodySprite->SetTexture(ZI50::TAnimatedTexture::Get(animFile, true));
    character.setSprite(std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1));
    character.mBodyContainer = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1);
    // setSprite has to come before this line, since getSprite must already return the new root.
    character.getSprite()->AddChild(character.mBodyContainer, false);
    character.mBodyContainer->AddChild(character.mBodySprite, false);
}

ZI50::TVec2 specials::drawnMiddle(const KCharacter& character)
{
    const std::shared_ptr<KGameMultiAnimatedSprite> body = character.getAnim();
    const ZI50::TRect r = body ? body->GetScreenRect(0) : ZI50::TRect();
    // A missing body yields an empty rectangle too, so both cases fall back to the sprite's point.
    if (r.right <= r.left || r.bottom <= r.top)
        return character.getLocationSprite();
    // The sum becomes a float before halving, so edges 100 and 205 give 152.5.
    return ZI50::TVec2((float)(r.left + r.right) / 2, (float)(r.top + r.bottom) / 2);
}

#include "tarrowin/characters/misteriouslady.h"
#include "tarrowin/level/stageservices.h"

void specials::herald(const std::shared_ptr<KStageServices>& stage, float targetColumn, float currentColumn)
{
    std::shared_ptr<KMisteriousLady> lady = stage ? stage->getMisteriousLady() : nullptr;
    if (!lady)
        return;
    // Equal columns count as walking leftwards and take the else branch.
    if (targetColumn > currentColumn)
        lady->playLeft();
    else
        lady->playRight();
}
