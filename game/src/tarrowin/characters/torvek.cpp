// KTorvek: the staff member's walk to a switch and back.
// Depends on torvek.h, specialhelpers.h, posts/switchpost.h, toskel media.
#include "tarrowin/characters/torvek.h"
#include "tarrowin/characters/specialhelpers.h"
#include "tarrowin/posts/switchpost.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/screenscale.h"

namespace {
const ZI50::TVec2 kStartWalkLoc[5] = {{0, 21}, {0, 21}, {0, 52}, {0, 1}, {0, 80}};
const ZI50::TVec2 kStartWalkLocOffset[5] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
// Where he waits, in units: on the lobby floor, his feet above the HUD's bar
// (lower, he stood half behind it). He stands by the entrance, beyond the
// queue's first place (left of it where the lobby is on the left, right of it
// where it is on the right): further in he stood among the waiting groups and
// hid a guest of a group of three.
const ZI50::TVec2 kBaseLoc[5] = {{20, 520}, {20, 520}, {730, 520}, {20, 520}, {730, 520}};
int venueSlot(int venue) { return venue >= 1 && venue <= 5 ? venue - 1 : 0; }
} // namespace

ZI50::TVec2 KTorvek::startWalkLoc(int venue) { return kStartWalkLoc[venueSlot(venue)]; }
ZI50::TVec2 KTorvek::baseLoc(int venue) { return kBaseLoc[venueSlot(venue)]; }

KTorvek::KTorvek(ZI50::TVec2 location, const std::shared_ptr<KStageServices>& stage)
    : KSwitchWalker(location, stage), mAvailable(false)
{
    mSpeed = 0.2f * kGameScreenScale;
    const ZI50::TVec2 base = baseLoc(getVenue());
    mBaseLocation = ZI50::TVec2(base.x * kGameScreenScale, base.y * kGameScreenScale);
    specials::buildBody(*this, "hotel/characters/torvek/anim_torvek.xml");
}

KTorvek::~KTorvek() = default;

void KTorvek::init()
{
    KCharacter::init();
    mAvailable = true;
    setLocationBase();
}

void KTorvek::setLocationBase() { setLocationSprite(mBaseLocation); }

void KTorvek::setLocationStartWalk()
{
    const int v = venueSlot(getVenue());
    setLocationGridSprite(kStartWalkLoc[v]);
    setLocationSprite(getLocationSprite() + kStartWalkLocOffset[v]);
}

void KTorvek::walkTo(ZI50::TVec2 destination, bool ignoreBlocks, ZI50::TVec2 from, bool considerBlocks)
{
    mAvailable = false;
    KCharacter::walkTo(destination, ignoreBlocks, from, considerBlocks);
}

bool KTorvek::goTurnOff(const std::shared_ptr<KSwitchPost>& post)
{
    if (!post)
        return false;
    if (mAvailable) {
        setLocationStartWalk();
        walkToSwitch(post);
        return true;
    }
    if (!isCalledTo(post))
        mCalls.push_back(post);
    return true;
}

bool KTorvek::isCalledTo(const std::shared_ptr<KSwitchPost>& post) const
{
    if (post && mTargetSwitch.lock() == post)
        return true;
    for (const std::weak_ptr<KSwitchPost>& call : mCalls)
        if (call.lock() == post)
            return true;
    return false;
}

std::shared_ptr<KSwitchPost> KTorvek::nextCall()
{
    while (!mCalls.empty()) {
        std::shared_ptr<KSwitchPost> post = mCalls.front().lock();
        mCalls.pop_front();
        // A fire alarm that ran out meanwhile needs him no more.
        if (post && post->isOn())
            return post;
    }
    return nullptr;
}

void KTorvek::walkToSwitch(const std::shared_ptr<KSwitchPost>& post)
{
    mTargetSwitch = post;
    walkTo(post->locGoOlvi(), false, ZI50::TVec2(-1, -1), true);
}

void KTorvek::onDestinyWalk()
{
    std::shared_ptr<KSwitchPost> post = mTargetSwitch.lock();
    if (!post) {
        // Back from a switch: he stands at his base position again, unless
        // a switch was called meanwhile.
        mAvailable = true;
        setLocationBase();
        if (std::shared_ptr<KSwitchPost> next = nextCall())
            goTurnOff(next);
        return;
    }
    post->turnOff(true);
    mTargetSwitch.reset();
    flipSwitch();
    std::weak_ptr<KTorvek> self = selfAs<KTorvek>();
    specials::notify(self, kTurnOffMs, [self] {
        if (std::shared_ptr<KTorvek> t = self.lock())
            t->walkBack();
    }, "turnOff");
}

void KTorvek::flipSwitch()
{
    if (mBodySprite)
        mBodySprite->Play("turnSwitch");
    flipAnim(false);
}

void KTorvek::walkBack()
{
    // The next called switch straight from this one.
    if (std::shared_ptr<KSwitchPost> next = nextCall()) {
        walkToSwitch(next);
        return;
    }
    walkTo(startWalkLoc(getVenue()), false, ZI50::TVec2(-1, -1), true);
}

void KTorvek::onElevator()
{
    if (mBodySprite)
        mBodySprite->Play("Elevator");
    KCharacter::onElevator();
}
