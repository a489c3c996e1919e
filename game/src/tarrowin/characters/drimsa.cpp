// KDrimsa: scheduling, the walk to the switch, switching on, leaving.
// Depends on drimsa.h, specialhelpers.h, board/map.h, posts/switchpost.h,
// level/stageservices.h, toskel (factory, sprites).
#include "tarrowin/characters/drimsa.h"
#include "cv/dbg.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/specialhelpers.h"
#include "tarrowin/posts/switchpost.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/screenscale.h"
#include <algorithm>

KDrimsa::KDrimsa(const std::shared_ptr<KStageServices>& stage)
    : KSwitchWalker(ZI50::TVec2((float)kScaled(-5), 0), stage), mGoingToSwitch(false), mTutorialPending(false)
{
    mSpeed = 0.15f * kGameScreenScale;
    setSprite(std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1));
    mBodyContainer = KFactory::createSprite(ZI50::str());
    getSprite()->AddChild(mBodyContainer, false);
    mBodySprite = KFactory::createMultiAnim("hotel/characters/misterious/drimsa.xml");
    mBodyContainer->AddChild(mBodySprite, false);
    mBodySprite->Play("StandIddle");
}

KDrimsa::~KDrimsa() = default;

void KDrimsa::init() { KCharacter::init(); }

void KDrimsa::addDisaster(drimsa_disasters type, int startSeconds, int floor, ZI50::TVec2 start, ZI50::TVec2 exit,
                          bool tutorial)
{
    start.y = std::max(0.0f, std::min((float)kScaled(80), start.y));
    auto d = std::make_shared<tDisaster>();
    d->type = type;
    d->floor = floor;
    d->start = start;
    d->exit = exit;
    std::weak_ptr<KDrimsa> self = selfAs<KDrimsa>();
    specials::notify(self, std::max(0, startSeconds) * 1000, [self, d] {
        if (std::shared_ptr<KDrimsa> me = self.lock())
            me->startDisaster(d);
    });
    mTutorialPending = tutorial;
}

void KDrimsa::startDisaster(const std::shared_ptr<tDisaster>& d)
{
    specials::playOnce("audio/sfx/sfx_drimsa");
    if (mCurrent) {
        std::weak_ptr<KDrimsa> self = selfAs<KDrimsa>();
        specials::notify(self, kStepMs, [self, d] {
            if (std::shared_ptr<KDrimsa> me = self.lock())
                me->startDisaster(d);
        });
        return;
    }
    std::shared_ptr<KStageServices> stage = getStage();
    std::shared_ptr<KSwitchPost> post = stage ? stage->getSwitchDisaster(d->type, d->floor) : nullptr;
    if (!post) {
        // Nothing to switch on: she would walk nowhere and stay busy, holding
        // up every later disaster.
        ZI50::cvWriteDbg(ZI50::str::getFormatted(
            "Warning: the troublemaker's disaster %d on floor %d has no switch on this level; skipped", (int)d->type,
            d->floor));
        return;
    }
    mCurrent = d;
    mSwitch = post;
    setLocationGridSprite(d->start);
    stage->resetDrimsa();
    // Under the switch's picture, found as the staff member finds it: the
    // switch's place is written once, in the posts' layout.
    ZI50::TVec2 target = post->standUnderPicture([this](int floor, int column) {
        return getMapLocation(ZI50::TVec2((float)floor, (float)column));
    });
    std::shared_ptr<KMap> map = getMap();
    if (getVenue() == 3)
        target.y += kScaled(7);
    else if (!map || map->getAngleForColumn((int)target.y) != ANGLE_RISING)
        target.y -= kScaled(4);
    walkTo(target, false, ZI50::TVec2(-1, -1), true);
    mGoingToSwitch = true;
    mStartPlace = placeAt(d->start);
    // At the switch she faces right (mirrored on the Regent's lobby floor,
    // where her path changes).
    mSwitchPlace = placeAt((int)target.x, getMapLocation(target), getVenue() == 3 && (int)target.x == 0 ? 1 : 0);
    mExitPlace = Place();
    // She appears at the start: so does her drawing.
    mDrawShift = wantedShift();
}

void KDrimsa::onDestinyWalk()
{
    if (mGoingToSwitch) {
        std::weak_ptr<KDrimsa> self = selfAs<KDrimsa>();
        specials::notify(self, kStepMs, [self] {
            if (std::shared_ptr<KDrimsa> me = self.lock())
                me->activateDisaster();
        });
        if (mBodySprite)
            mBodySprite->Play("action");
        flipAnim(false);
        specials::playOnce("audio/sfx/sfx_switch");
        if (changedPath())
            flipAnim(true);
        // Where she stopped (a changed path stops short of the switch).
        mSwitchPlace = placeAt((int)mLocationGrid.x, getLocationSprite(), changedPath() ? 1 : 0);
        mStartPlace = Place();
        return;
    }
    mCurrent.reset();
    mSwitch.reset();
}

void KDrimsa::activateDisaster()
{
    if (mSwitch && mCurrent)
        mSwitch->turnOn(mCurrent->floor);
    std::weak_ptr<KDrimsa> self = selfAs<KDrimsa>();
    specials::notify(self, kStepMs, [self] {
        if (std::shared_ptr<KDrimsa> me = self.lock())
            me->walkOut();
    });
    mGoingToSwitch = false;
    if (mTutorialPending) {
        mTutorialPending = false;
        if (std::shared_ptr<KStageServices> stage = getStage())
            stage->startDrimsaTutorial(2);
    }
}

void KDrimsa::walkOut()
{
    if (!mCurrent)
        return;
    walkTo(mCurrent->exit, false, ZI50::TVec2(-1, -1), true);
    mExitPlace = placeAt(mCurrent->exit);
}

bool KDrimsa::changedPath() const
{
    return mGoingToSwitch && getVenue() == 3 && (int)mLocationGrid.x == 0;
}
