// KActionsQueue: queueing, advancing and purging the heroine's actions,
// where their check marks go, and how refused taps show.
// Depends on actionsqueue.h, toskel/factory.h, toskel/media (sprites, sounds),
// level/stageservices.h (what a refusal's line keeps clear of).
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/level/refusalline.h"
#include "tarrowin/level/stageservices.h"
#include "cv/dbg.h"
#include "cv/drawspec.h"
#include "cv/texture.h"
#include "cv/sound.h"
#include "toskel/factory.h"
#include "toskel/gametext.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gameaudio.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/screenscale.h"
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const char* const kRefusedSign = "hotel/misc/forbiddensign";
// Text layout flags: centred both ways.
const unsigned kCentred = 5;

int rootTime()
{
    std::shared_ptr<KGameLogic> root = KGameLogic::getInstance();
    return root ? root->getElapsedTime() : 0;
}

ZI50::str numberText(int position)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", position);
    return ZI50::str(text);
}

// The string-table text of a key (without a table, the key and its
// parameter).
ZI50::str tableText(const char* key, const ZI50::str& p1 = ZI50::str())
{
    return gametext::text(key, p1);
}

// A refusal's line (the queue's other text sprites are the marks' numbers).
bool isLine(const ZI50::TSprite& sprite)
{
    const auto* text = dynamic_cast<const KGameTextSprite*>(&sprite);
    return text && text->getText().find("<outline") == 0;
}

// Half the forbidden sign's size: from its top-left corner to its middle.
ZI50::TVec2 signHalf()
{
    const std::shared_ptr<ZI50::TTexture> sign = ZI50::TTexture::Get(kRefusedSign);
    if (!sign || sign->GetWidth() == 0)
        return ZI50::TVec2((float)kScaled(16), (float)kScaled(16));
    return ZI50::TVec2(sign->GetWidth() / 2.0f, sign->GetHeight() / 2.0f);
}

// The forbidden sign's top-left corner for a mark's: the sign (a little
// larger) centred on the mark, so that it stands on what the mark stood on.
ZI50::TVec2 signOnMark(ZI50::TVec2 mark)
{
    const float half = (float)kScaled(16);  // the mark is 32 design pixels a side
    return mark + ZI50::TVec2(half, half) - signHalf();
}

void drawFromTopLeft(ZI50::TSprite& sprite)
{
    sprite.mDrawSpec.mCenter = ZI50::TVec2(0, 0);
    sprite.mDrawSpec.mFlags |= ZI50::TDrawSpec::kUseCenter;
}

} // namespace

const char* const KActionsQueue::kDroppedLineKey = "ACTIONS_DROPPED";

KActionsQueue::KActionsQueue() {}

KActionsQueue::~KActionsQueue()
{
    // The refusals shown over the scene go with the queue.
    if (mRefusals && mRefusals->GetParent())
        mRefusals->GetParent()->RemoveChild(mRefusals);
}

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
    if (!action || !getSprite())
        return -1;
    if ((int)mActions.size() >= kMaxActions) {
        ZI50::cvWriteDbg("Actions: a tap is refused, %d are queued", kMaxActions);
        showRefusal(signOnMark(point), tableText(refusalKey(KRefusal::kQueueFull)));
        tellEnd(point, true, KRefusal::kQueueFull, false);
        return -1;
    }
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
    number->keepTexture();  // each number comes again at nearly every tap
    drawFromTopLeft(*number);
    ZI50::TVec2 numberAt(at.x + kScaled(3), at.y + kScaled(13));
    if (index > 8)
        numberAt.x -= kScaled(2);
    // Text sprites are placed in their parent's coordinates; the queue's
    // sprite stands at the origin.
    number->setLocation(numberAt);
    getSprite()->AddChild(number);
    mNumberSprites.push_back(number);
    mShownAt.push_back(rootTime());
    mWanted.push_back(nullptr);
    mPosts.push_back(nullptr);
    mRepeat.push_back(false);
    ZI50::cvWriteDbg("Actions: tap queued as %d at (%d, %d), %d ms into the level", index + 1, (int)at.x, (int)at.y,
                     rootTime());

    if (auto sound = KFactory::createSound("audio/sfx/checkbox"))
        if (auto s = sound->getSound())
            s->Play(false, 0.0f);

    if (mActions.size() == 1) {
        mRunningRefused = false;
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
    ZI50::cvWriteDbg("Actions: tap 1 %s", mRunningRefused ? "ended refused" : "carried out");
    tellEnd(mCheckSprites.front()->getLocation(), mRunningRefused, mRunningWhy, false);
    const bool refused = mRunningRefused;
    mRunningRefused = false;
    getSprite()->RemoveChild(mNumberSprites.front());
    retireMark(mCheckSprites.front(), mShownAt.empty() ? 0 : mShownAt.front());
    mActions.erase(mActions.begin());
    mCheckSprites.erase(mCheckSprites.begin());
    mNumberSprites.erase(mNumberSprites.begin());
    if (!mShownAt.empty())
        mShownAt.erase(mShownAt.begin());
    if (!mWanted.empty())
        mWanted.erase(mWanted.begin());
    if (!mPosts.empty())
        mPosts.erase(mPosts.begin());
    if (!mRepeat.empty())
        mRepeat.erase(mRepeat.begin());
    // A tap behind a refused one on its post is no repeat of work done.
    if (refused && !mRepeat.empty())
        mRepeat.front() = false;
    // The marks keep their places; only their numbers change.
    for (size_t i = 0; i < mNumberSprites.size(); ++i)
        mNumberSprites[i]->setText(numberText((int)i + 1));
    if (!mActions.empty()) {
        std::function<void()> first = mActions.front();
        first();
    }
    runHook();
}

void KActionsQueue::refuseRunningAction(KRefusal why)
{
    if (mActions.empty() || mRunningRefused)
        return;
    mRunningRefused = true;
    mRunningWhy = why;
    const ZI50::TVec2 at = mCheckSprites.front()->getLocation();
    ZI50::cvWriteDbg("Actions: the running tap is refused at (%d, %d): %s", (int)at.x, (int)at.y, refusalKey(why));
    hideRunningMark();
    showRefusal(signOnMark(at), tableText(refusalKey(why)));
}

void KActionsQueue::hideRunningMark()
{
    // Its mark gives way to the sign at once, though the action may go on
    // a moment (her head shake).
    mCheckSprites.front()->SetVisible(false);
    mNumberSprites.front()->SetVisible(false);
    if (!mShownAt.empty())
        mShownAt.front() = rootTime() - kMinShownMs;
}

int KActionsQueue::refuseRunningAndQueued(KRefusal why)
{
    if (mActions.empty())
        return -1;
    const int dropped = removeAllInactiveActions(why);
    if (mRunningRefused) {
        // Refused already, with its line: the dropped taps get one of their own.
        if (dropped > 0)
            showRefusal(signOnMark(mCheckSprites.front()->getLocation()),
                        tableText(kDroppedLineKey, tableText(refusalKey(why))), false);
        return dropped;
    }
    mRunningRefused = true;
    mRunningWhy = why;
    const ZI50::TVec2 at = mCheckSprites.front()->getLocation();
    ZI50::cvWriteDbg("Actions: the running tap is refused at (%d, %d): %s", (int)at.x, (int)at.y, refusalKey(why));
    hideRunningMark();
    showRefusal(signOnMark(at), dropped > 0 ? tableText(kDroppedLineKey, tableText(refusalKey(why))) : tableText(refusalKey(why)));
    return dropped;
}

int KActionsQueue::removeAllInactiveActions(KRefusal why)
{
    if (mActions.empty())
        return 0;
    const int dropped = (int)mCheckSprites.size() - 1;
    // Only the marks and numbers of the queue go: signs and a line still
    // showing stay for their time.
    for (size_t i = 0; i < mCheckSprites.size(); ++i) {
        getSprite()->RemoveChild(mCheckSprites[i]);
        getSprite()->RemoveChild(mNumberSprites[i]);
    }
    if (dropped > 0)
        ZI50::cvWriteDbg("Actions: %d queued taps dropped", dropped);
    for (size_t i = 1; i < mCheckSprites.size(); ++i) {
        showRefused(signOnMark(mCheckSprites[i]->getLocation()), kDroppedShownMs, refusalSprite());
        tellEnd(mCheckSprites[i]->getLocation(), true, why, true);
    }
    mActions.resize(1);
    mCheckSprites.resize(1);
    mNumberSprites.resize(1);
    mShownAt.resize(1);
    mWanted.resize(1);
    mPosts.resize(1);
    mRepeat.resize(1);
    mNumberSprites[0]->setText("1");
    getSprite()->AddChild(mCheckSprites[0]);
    getSprite()->AddChild(mNumberSprites[0]);
    return dropped;
}

void KActionsQueue::setLastActionWanted(std::function<bool()> wanted)
{
    if (!mWanted.empty())
        mWanted.back() = std::move(wanted);
}

void KActionsQueue::setLastActionPost(const void* post)
{
    if (mPosts.empty() || mPosts.size() != mRepeat.size())
        return;
    mPosts.back() = post;
    const size_t n = mPosts.size();
    mRepeat.back() = post && n >= 2 && mPosts[n - 2] == post;
}

void KActionsQueue::onUpdate(int)
{
    for (size_t i = mWanted.size(); i-- > 1;)
        if (mWanted[i] && !mWanted[i]())
            dropWaiting(i);
    if (mWanted.empty() || !mWanted[0] || mWanted[0]())
        return;
    // The heroine is on her way already: she will find nothing there, and
    // the tap shows refused now rather than when she arrives.
    mWanted[0] = nullptr;
    refuseRunningAction(KRefusal::kGuestsGone);
}

void KActionsQueue::dropWaiting(size_t i)
{
    ZI50::cvWriteDbg("Actions: queued tap %d is no longer wanted; dropped", (int)i + 1);
    getSprite()->RemoveChild(mCheckSprites[i]);
    getSprite()->RemoveChild(mNumberSprites[i]);
    showRefusal(signOnMark(mCheckSprites[i]->getLocation()), tableText(refusalKey(KRefusal::kGuestsGone)));
    tellEnd(mCheckSprites[i]->getLocation(), true, KRefusal::kGuestsGone, true);
    mActions.erase(mActions.begin() + (long)i);
    mCheckSprites.erase(mCheckSprites.begin() + (long)i);
    mNumberSprites.erase(mNumberSprites.begin() + (long)i);
    mShownAt.erase(mShownAt.begin() + (long)i);
    mWanted.erase(mWanted.begin() + (long)i);
    mPosts.erase(mPosts.begin() + (long)i);
    mRepeat.erase(mRepeat.begin() + (long)i);
    // The tap now behind the one before the dropped tap repeats it only
    // when both go to one post.
    if (i < mRepeat.size())
        mRepeat[i] = mPosts[i] && mPosts[i - 1] == mPosts[i];
    for (size_t k = 0; k < mNumberSprites.size(); ++k)
        mNumberSprites[k]->setText(numberText((int)k + 1));
}

const char* KActionsQueue::refusalKey(KRefusal why)
{
    switch (why) {
    case KRefusal::kHandsFull: return "REFUSED_HANDS_FULL";
    case KRefusal::kCartFull: return "REFUSED_CART_FULL";
    case KRefusal::kCartFullSpares: return "REFUSED_CART_FULL_SPARES";
    case KRefusal::kNothingToBin: return "REFUSED_NOTHING_TO_BIN";
    case KRefusal::kNoMop: return "REFUSED_NO_MOP";
    case KRefusal::kNotAsked: return "REFUSED_NOT_ASKED";
    case KRefusal::kNoLuggage: return "REFUSED_NO_LUGGAGE";
    case KRefusal::kNoDogFood: return "REFUSED_NO_DOG_FOOD";
    case KRefusal::kDogEating: return "REFUSED_DOG_EATING";
    case KRefusal::kNoNewspaper: return "REFUSED_NO_NEWSPAPER";
    case KRefusal::kLoungeHasNews: return "REFUSED_LOUNGE_HAS_NEWS";
    case KRefusal::kNoLaundry: return "REFUSED_NO_LAUNDRY";
    case KRefusal::kNothingToDo: return "REFUSED_NOTHING_TO_DO";
    case KRefusal::kGuestsGone: return "REFUSED_GUESTS_GONE";
    case KRefusal::kAskNothing: return "REFUSED_ASK_NOTHING";
    case KRefusal::kCallNotDue: return "REFUSED_CALL_NOT_DUE";
    case KRefusal::kNoCall: return "REFUSED_NO_CALL";
    case KRefusal::kNoRoute: return "REFUSED_NO_ROUTE";
    case KRefusal::kStoppedOnWay: return "REFUSED_STOPPED_ON_WAY";
    case KRefusal::kAwake: return "REFUSED_AWAKE";
    case KRefusal::kNotComing: return "REFUSED_NOT_COMING";
    case KRefusal::kWayBlocked: return "REFUSED_WAY_BLOCKED";
    case KRefusal::kPuddleBlocks: return "REFUSED_PUDDLE_BLOCKS";
    case KRefusal::kQueueFull: return "REFUSED_QUEUE_FULL";
    case KRefusal::kHasMop: return "REFUSED_HAS_MOP";
    case KRefusal::kMopNotNeeded: return "REFUSED_MOP_NOT_NEEDED";
    case KRefusal::kHasOne: return "REFUSED_HAS_ONE";
    case KRefusal::kMachineRefilling: return "REFUSED_MACHINE_REFILLING";
    case KRefusal::kRackEmpty: return "REFUSED_RACK_EMPTY";
    case KRefusal::kRadioPlaying: return "REFUSED_RADIO_PLAYING";
    case KRefusal::kPowerOn: return "REFUSED_POWER_ON";
    case KRefusal::kNoAlarm: return "REFUSED_NO_ALARM";
    case KRefusal::kOutingArea: return "REFUSED_OUTING_AREA";
    case KRefusal::kBagsToLaundry: return "REFUSED_BAGS_TO_LAUNDRY";
    case KRefusal::kFeedTheDog: return "REFUSED_FEED_THE_DOG";
    case KRefusal::kNoTowels: return "REFUSED_NO_TOWELS";
    case KRefusal::kNoPillows: return "REFUSED_NO_PILLOWS";
    case KRefusal::kNoDish: return "REFUSED_NO_DISH";
    case KRefusal::kNoDrink: return "REFUSED_NO_DRINK";
    case KRefusal::kNothingDone: return "REFUSED_NOTHING_DONE";
    }
    return "REFUSED_HANDS_FULL";
}

void KActionsQueue::showRefusedTap(ZI50::TVec2 point, const KRefusal* why)
{
    // The sign is centred where the finger came down.
    const ZI50::TVec2 at = point - signHalf();
    if (!why) {
        ZI50::cvWriteDbg("Actions: a tap on nothing at (%d, %d) is shown refused", (int)point.x, (int)point.y);
        showRefused(at, kRefusedShownMs, refusalSprite());
        return;
    }
    ZI50::cvWriteDbg("Actions: a tap at (%d, %d) is refused: %s", (int)point.x, (int)point.y, refusalKey(*why));
    showRefusal(at, tableText(refusalKey(*why)));
}

void KActionsQueue::showRefusalLine(ZI50::TVec2 point, KRefusal why)
{
    showRefusalLine(point, refusalKey(why));
}

void KActionsQueue::showRefusalLine(ZI50::TVec2 point, const char* key)
{
    if (std::shared_ptr<ZI50::TSprite> line =
            showLine(point, tableText(key), refusalSprite(), refusalClear(), kDroppedShownMs, true))
        dropLinesUnder(*line);
}

void KActionsQueue::showRefusal(ZI50::TVec2 mark, const ZI50::str& text, bool sign)
{
    if (sign)
        showRefused(mark, kDroppedShownMs, refusalSprite());
    // Beside the sign (which is among what the line keeps clear of).
    std::shared_ptr<ZI50::TSprite> line =
        showLine(mark + signHalf(), text, refusalSprite(), refusalClear(), kDroppedShownMs, true);
    if (line)
        dropLinesUnder(*line);
}

std::vector<ZI50::TRect> KActionsQueue::refusalClear() const
{
    std::vector<ZI50::TRect> clear;
    // The marks and signs up now (a line up now gives way to a new one
    // over it instead: lines stacked to keep clear of each other would
    // cover the doors).
    for (const std::shared_ptr<ZI50::TSprite>& holder : {std::shared_ptr<ZI50::TSprite>(getSprite()), mRefusals})
        if (holder)
            for (const auto& child : holder->mChildren)
                if (child && child != mRefusals && child->IsVisible() && !isLine(*child)) {
                    const ZI50::TRect r = child->GetScreenRect(0);
                    if (r.right > r.left && r.bottom > r.top)
                        clear.push_back(r);
                }
    return clear;
}

std::shared_ptr<ZI50::TSprite> KActionsQueue::refusalSprite()
{
    auto stage = std::dynamic_pointer_cast<KStageServices>(getEntityParent());
    if (!stage)
        return getSprite();
    if (!mRefusals)
        mRefusals = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 0);
    // Over the whole scene (a blackout's dark would dim them): on the
    // stage's topmost layer, put there again should the layer have been
    // made anew.
    if (!mRefusals->GetParent())
        stage->addToToppestLayer(mRefusals);
    return mRefusals->GetParent() ? mRefusals : getSprite();
}

void KActionsQueue::dropLinesUnder(ZI50::TSprite& line)
{
    ZI50::TSprite* holder = line.GetParent();
    if (!holder)
        return;
    const ZI50::TRect box = line.GetScreenRect(0);
    std::vector<std::shared_ptr<ZI50::TSprite>> under;
    for (const auto& child : holder->mChildren)
        if (child && child.get() != &line && isLine(*child) && ZI50::OverlapArea(child->GetScreenRect(0), box) > 0)
            under.push_back(child);
    for (const auto& old : under)
        holder->RemoveChild(old);
}

void KActionsQueue::tellEnd(ZI50::TVec2 mark, bool refused, KRefusal why, bool dropped)
{
    if (!mOnEnd)
        return;
    End end;
    end.mark = mark;
    end.refused = refused;
    end.why = why;
    end.dropped = dropped;
    mOnEnd(end);
}

void KActionsQueue::showHeldTap(ZI50::TVec2 point, const char* lineKey, const std::shared_ptr<ZI50::TSprite>& over,
                                const std::vector<ZI50::TRect>& clear)
{
    const ZI50::TPoint at((int)point.x, (int)point.y);
    const bool onBox = std::any_of(clear.begin(), clear.end(), [&](const ZI50::TRect& r) { return r.Contains(at); });
    // One line at a time: the last tap's says it all, and two would cover
    // each other.
    if (std::shared_ptr<ZI50::TSprite> last = mHeldLine.lock())
        if (ZI50::TSprite* parent = last->GetParent())
            parent->RemoveChild(last);
    std::shared_ptr<ZI50::TSprite> line =
        showLine(point - ZI50::TVec2(0, (float)kScaled(30)), tableText(lineKey), over, clear);
    mHeldLine = line;
    // Above the lesson's box and its text (layer 1).
    for (const std::shared_ptr<ZI50::TSprite>& shown : {onBox ? nullptr : showRefused(point, kDroppedShownMs, over), line})
        if (shown)
            shown->SetLayer(2, false);
}

std::shared_ptr<ZI50::TSprite> KActionsQueue::showKeptTap(ZI50::TVec2 point)
{
    auto check = KFactory::createSprite("hotel/misc/check");
    if (!check)
        return nullptr;
    check->SetLayer(0);
    drawFromTopLeft(*check);
    check->setLocation(point);
    // Dimmed: it is no action yet.
    check->mDrawSpec.mAlpha = 0.5f;
    showFor(check, 0);
    return check;
}

std::shared_ptr<ZI50::TSprite> KActionsQueue::showKeptLine(ZI50::TVec2 point, const char* lineKey,
                                                          const std::vector<ZI50::TRect>& clear)
{
    return showLine(point - ZI50::TVec2(0, (float)kScaled(30)), tableText(lineKey), nullptr, clear, 0);
}

namespace {

// How much of the ink, its top-left corner at corner, lies over the rectangles.
int64_t covered(ZI50::TVec2 corner, ZI50::TVec2 box, ZI50::TVec2 ink, const std::vector<ZI50::TRect>& clear)
{
    const int left = (int)(corner.x + (box.x - ink.x) / 2), top = (int)(corner.y + (box.y - ink.y) / 2);
    const ZI50::TRect inked(left, top, left + (int)ink.x, top + (int)ink.y);
    int64_t area = 0;
    for (const ZI50::TRect& r : clear)
        area += ZI50::OverlapArea(inked, r);
    return area;
}

} // namespace

ZI50::TVec2 KActionsQueue::placeLine(ZI50::TVec2 point, ZI50::TVec2 box, ZI50::TVec2 ink,
                                     const std::vector<ZI50::TRect>& clear)
{
    // Wholly on the 800 x 600 design screen.
    auto onScreen = [&](ZI50::TVec2 centre) {
        return ZI50::TVec2(std::clamp(centre.x - box.x / 2, 0.0f, (float)kScaled(800) - box.x),
                           std::clamp(centre.y - box.y / 2, 0.0f, (float)kScaled(600) - box.y));
    };
    std::vector<ZI50::TVec2> tries = {onScreen(point)};
    if (!clear.empty()) {
        ZI50::TRect all = clear.front();
        for (const ZI50::TRect& r : clear)
            all.Union(all, r);
        const float gap = (float)kScaled(6);
        tries.push_back(onScreen(ZI50::TVec2(point.x, all.top - gap - ink.y / 2)));
        tries.push_back(onScreen(ZI50::TVec2(point.x, all.bottom + gap + ink.y / 2)));
    }
    ZI50::TVec2 best = tries.front();
    int64_t least = -1;
    for (const ZI50::TVec2& corner : tries) {
        const int64_t area = covered(corner, box, ink, clear);
        if (least < 0 || area < least) {
            best = corner;
            least = area;
        }
        if (area == 0)
            break;
    }
    return best;
}

std::shared_ptr<ZI50::TSprite> KActionsQueue::showLine(ZI50::TVec2 point, const ZI50::str& text,
                                                      const std::shared_ptr<ZI50::TSprite>& parent,
                                                      const std::vector<ZI50::TRect>& clear, int ms, bool near)
{
    const int size = kScaled(20);
    std::shared_ptr<KStageServices> stage =
        near ? std::dynamic_pointer_cast<KStageServices>(getEntityParent()) : nullptr;
    std::shared_ptr<KGameTextSprite> line;
    ZI50::TVec2 at;
    if (near) {
        // Near the point, above the score bar, off what a player reads on
        // the board (the doors, posts, bubbles, the lobby's guests, hearts
        // and luggage) and off the rectangles given.
        const std::vector<ZI50::TRect> lobby = stage ? stage->lobbyReading() : std::vector<ZI50::TRect>();
        const std::vector<ZI50::TRect> posts = stage ? stage->postPictures() : std::vector<ZI50::TRect>();
        const std::vector<ZI50::TRect> signs = stage ? stage->signPictures() : std::vector<ZI50::TRect>();
        const auto cover = [&](const ZI50::TRect& inked) {
            int64_t area = stage ? stage->coveredReading(inked, nullptr, nullptr) : 0;
            for (const std::vector<ZI50::TRect>* rects : {&clear, &lobby, &posts, &signs})
                for (const ZI50::TRect& r : *rects)
                    area += ZI50::OverlapArea(inked, r);
            return area;
        };
        const std::vector<refusalline::Layout> ways = refusalline::layouts(text, {size, kScaled(16), kScaled(14)});
        const float bottom = stage ? stage->scoreBarTop() : (float)SCREEN_HEIGHT;
        ZI50::TVec2 rows;
        const bool onFloor = stage && stage->floorRowsAt(point, &rows.x, &rows.y);
        const refusalline::Placed placed =
            refusalline::place(point, ways, (float)SCREEN_WIDTH, bottom, cover, onFloor ? &rows : nullptr);
        const refusalline::Layout& way = ways[placed.layout];
        line = KFactory::createTextSprite(refusalline::markup(way.words), "fonts/barmeno.mvec", way.size,
                                          ZI50::TURect(0, 0, (unsigned)way.box.x, (unsigned)way.box.y), kCentred,
                                          ZI50::TColor(1.0f, 0.35f, 0.25f, 1));
        at = placed.corner;
        const ZI50::TRect letters = refusalline::inkAt(at, way);
        ZI50::cvWriteDbg("Actions: its letters span (%d, %d)-(%d, %d)", letters.left, letters.top, letters.right,
                         letters.bottom);
    } else {
        const int height = kScaled(30);
        // The text's own width, from its length (wide letters at that), and
        // its height, the font's size: what must keep clear of the
        // rectangles, in the middle of its box. The box is a little wider
        // (a text near the screen's edge stays by its point), up to 520
        // design pixels.
        const float inkWidth = std::min((float)kScaled(520), (float)text.length_u() * size * 0.55f + kScaled(12));
        const int width = std::min(kScaled(520), (int)(inkWidth * 1.15f) + kScaled(12));
        line = KFactory::createTextSprite(refusalline::markup(text), "fonts/barmeno.mvec", size,
                                          ZI50::TURect(0, 0, width, height), kCentred,
                                          ZI50::TColor(1.0f, 0.35f, 0.25f, 1));
        at = placeLine(point, ZI50::TVec2((float)width, (float)height), ZI50::TVec2(inkWidth, (float)height), clear);
    }
    drawFromTopLeft(*line);
    line->setLocation(at);
    ZI50::cvWriteDbg("Actions: \"%s\" shown at (%d, %d), %d ms into the level", text, (int)at.x, (int)at.y,
                     rootTime());
    showFor(line, ms, parent);
    return line;
}

ZI50::TVec2 KActionsQueue::checkLocation(ZI50::TVec2 point) const
{
    ZI50::TVec2 result = point;
    const float near = (float)kScaled(5);
    // A step is a little over a quarter of a mark: the number of the mark
    // below stays in sight, and after the last step the mark still lies
    // on what was tapped (a whole mark's step put it on the next post or
    // door). Later marks there lie on the last.
    const float shift = (float)kScaled(kMarkStep);
    // The mark of the action just appended has no sprite yet.
    const size_t shown = mCheckSprites.size();
    for (int shifts = 0; shifts < kMarkSteps;) {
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

// --- marks that go, refused taps ---

void KActionsQueue::showFor(const std::shared_ptr<ZI50::TSprite>& sprite, int ms,
                            std::shared_ptr<ZI50::TSprite> parent)
{
    if (!parent)
        parent = getSprite();
    if (!sprite || !parent)
        return;
    parent->AddChild(sprite);
    if (ms <= 0)
        return;
    std::weak_ptr<ZI50::TSprite> weakSprite = sprite;
    std::weak_ptr<ZI50::TSprite> weakParent = parent;
    KGameLogic::getInstance()->notify(
        [weakSprite, weakParent] {
            std::shared_ptr<ZI50::TSprite> s = weakSprite.lock();
            std::shared_ptr<ZI50::TSprite> holder = weakParent.lock();
            if (s && holder && s->GetParent() == holder.get())
                holder->RemoveChild(s);
        },
        ms, weak_from_this(), 1, ZI50::str());
}

std::shared_ptr<ZI50::TSprite> KActionsQueue::showRefused(ZI50::TVec2 point, int ms,
                                                         const std::shared_ptr<ZI50::TSprite>& parent)
{
    auto sign = KFactory::createSprite(kRefusedSign);
    if (!sign)
        return nullptr;
    sign->SetLayer(0);
    drawFromTopLeft(*sign);
    sign->setLocation(point);
    showFor(sign, ms, parent);
    return sign;
}

void KActionsQueue::retireMark(const std::shared_ptr<KGameSprite>& check, int shownAt)
{
    const int left = kMinShownMs - (rootTime() - shownAt);
    if (left <= 0) {
        getSprite()->RemoveChild(check);
        return;
    }
    // Shown for less than a moment: the mark stays, without its number.
    getSprite()->RemoveChild(check);
    showFor(check, left);
}
