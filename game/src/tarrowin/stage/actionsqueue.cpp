// KActionsQueue: queueing, advancing and purging the heroine's actions, and
// where their check marks go.
// Depends on actionsqueue.h, toskel/factory.h, toskel/media (sprites, sounds).
#include "tarrowin/stage/actionsqueue.h"
#include "cv/drawspec.h"
#include "cv/sound.h"
#include "toskel/factory.h"
#include "toskel/media/gameaudio.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/screenscale.h"
#include <cmath>
#include <cstdio>

namespace {

ZI50::str numberText(int position)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", position);
    return ZI50::str(text);
}

void drawFromTopLeft(ZI50::TSprite& sprite)
{
    sprite.mDrawSpec.mCenter = ZI50::TVec2(0, 0);
    sprite.mDrawSpec.mFlags |= ZI50::TDrawSpec::kUseCenter;
}

} // namespace

KActionsQueue::KActionsQueue() {}

KActionsQueue::~KActionsQueue() {}

void KActionsQueue::init()
{
    setSprite(std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 0));
}

void KActionsQueue::runHook()
{
    if (!mOnActionStart)
        return;
    // Cleared before the call: the hook may set a new one.
    std::function<void()> hook;
    hook.swap(mOnActionStart);
    hook();
}

int KActionsQueue::enqueueAction(std::function<void()> action, ZI50::TVec2 point)
{
    if ((int)mActions.size() >= kMaxActions || !action || !getSprite())
        return -1;
    mActions.push_back(action);
    const int index = (int)mActions.size() - 1;
    // checkLocation scans the marks shown so far (not yet this one's).
    ZI50::TVec2 at = checkLocation(point);

    auto check = KFactory::createSprite("hotel/misc/check");
    check->SetLayer(0);
    drawFromTopLeft(*check);
    check->setLocation(at);
    getSprite()->AddChild(check);
    mCheckSprites.push_back(check);

    auto number = KFactory::createTextSprite(numberText(index + 1), "fonts/barmeno.mvec", kScaled(12),
                                             ZI50::TURect(0, 0, kScaled(50), kScaled(50)), 0,
                                             ZI50::TColor(0, 0, 0, 1));
    drawFromTopLeft(*number);
    ZI50::TVec2 numberAt(at.x + kScaled(3), at.y + kScaled(13));
    if (index > 8)
        numberAt.x -= kScaled(2);
    // Text sprites are placed in their parent's coordinates; the queue's
    // sprite stands at the origin.
    number->setLocation(numberAt);
    getSprite()->AddChild(number);
    mNumberSprites.push_back(number);

    if (auto sound = KFactory::createSound("audio/sfx/checkbox"))
        if (auto s = sound->getSound())
            s->Play(false, 0.0f);

    if (mActions.size() == 1) {
        runHook();
        // Copied: the action may change the queue while it runs.
        std::function<void()> first = mActions.front();
        first();
    }
    return index;
}

void KActionsQueue::nextAction()
{
    if (mActions.empty())
        return;
    getSprite()->RemoveChild(mCheckSprites.front());
    getSprite()->RemoveChild(mNumberSprites.front());
    mActions.erase(mActions.begin());
    mCheckSprites.erase(mCheckSprites.begin());
    mNumberSprites.erase(mNumberSprites.begin());
    // The marks keep their places; only their numbers change.
    for (size_t i = 0; i < mNumberSprites.size(); ++i)
        mNumberSprites[i]->setText(numberText((int)i + 1));
    if (!mActions.empty()) {
        std::function<void()> first = mActions.front();
        first();
    }
    runHook();
}

void KActionsQueue::removeAllInactiveActions()
{
    if (mActions.empty())
        return;
    getSprite()->RemoveChildren();
    mActions.resize(1);
    mCheckSprites.resize(1);
    mNumberSprites.resize(1);
    mNumberSprites[0]->setText("1");
    getSprite()->AddChild(mCheckSprites[0]);
    getSprite()->AddChild(mNumberSprites[0]);
}

ZI50::TVec2 KActionsQueue::checkLocation(ZI50::TVec2 point) const
{
    ZI50::TVec2 result = point;
    const float near = (float)kScaled(5);
    const float shift = point.x > kScaled(680) ? -(float)kScaled(30) : (float)kScaled(30);
    // The mark of the action just appended has no sprite yet.
    const size_t shown = mCheckSprites.size();
    for (int shifts = 0; shifts < 3;) {
        bool collided = false;
        for (size_t i = 0; i < shown; ++i) {
            ZI50::TVec2 m = mCheckSprites[i]->getLocation();
            if (std::fabs(m.x - result.x) < near && std::fabs(m.y - result.y) < near) {
                collided = true;
                break;
            }
        }
        if (!collided)
            return result;
        result.x += shift;
        ++shifts;
    }
    return result;
}
