// A bubble shows what is asked, or goes, and no tap ends unseen: in each
// hotel's busiest level (its last) and in its endless shift, played by the
// autoplayer through the pointer, no bubble is drawn empty at any step. Every sprite of the
// level's scene drawn with a bubble's picture (a group's request bubble, a
// dog's, a recreation bubble) must have an icon drawn inside it; the
// moments that took icons out of bubbles (a dog fed and gone, a ghost sent
// home, a disturbance over, a request handed over) are played, not faked,
// and the levels that have dogs and haunting ghosts must have fed a dog and
// sent a ghost home. A group whose patience runs for nothing fails too: out
// at its door with no request, or disturbed with no cause in its bubble.
// Every tap the heroine queued ends carried out or refused on the screen: a
// refused one shows the forbidden sign at its mark and a line saying why,
// and none ends with nothing done and no reason given. No bubble covers
// another one, step after step: the guests' request bubbles, the dogs'
// bubbles, the staff member's face at a switch, the wake-up clocks and the
// signs on the doors each stay readable, whose ever they are; the staff
// member's face leaves the switches and the posts in sight; and a score's
// texts, as they rise, cover none of them, nor a door's number, the
// heroine's face or the reception's sign.
#include "autoplay_world.h"
#include "autoplayer.h"
#include "busystage.h"
#include "playeraim.h"
#include "cv/sprite.h"
#include "cv/texture.h"
#include "screenrects.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/characters/dog.h"
#include "tarrowin/guests/customerdog.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/kindtable.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/posts/switchpost.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/stage/popupscore.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/media/textsprite.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace bubblecontent {

using screenrects::describe;
using screenrects::overlap;

// An endless shift is played this long (game time), and on until a minute
// after a ghost was first sent home where ghosts haunt (the manor's first
// haunting comes some nine minutes in), at most the longest; a story level
// to its end.
const int kEndlessMs = 6 * 60 * 1000;
const int kAfterHomeMs = 60 * 1000;
const int kLongestMs = 20 * 60 * 1000;
const int kLevelLimitMs = 15 * 60 * 1000;
// A group waiting with nothing asked for longer than this is a fault.
const int kNothingMs = 2000;

// The last word of a texture's name, without its folder and extension.
std::string word(const std::shared_ptr<ZI50::TTexture>& texture)
{
    if (!texture)
        return std::string();
    std::string name = texture->GetName().std_str();
    const size_t slash = name.find_last_of("/\\:");
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    const size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool bubbleShape(const std::string& w)
{
    return w == "bubble" || w == "doublebubble" || w == "triplebubble";
}

bool drawnItself(const ZI50::TSprite& sprite)
{
    return sprite.IsVisible() && sprite.mDrawSpec.mAlpha > 0.01f;
}

// An icon drawn inside the bubble: a visible descendant with a picture over
// the bubble's own (the highlight round a bubble is not an icon).
bool holdsIcon(const ZI50::TSprite& sprite, const ZI50::TRect& bubble)
{
    for (const auto& child : sprite.mChildren) {
        if (!child || !drawnItself(*child))
            continue;
        const std::shared_ptr<ZI50::TTexture> texture = child->GetTexture();
        const std::string w = word(texture);
        if (w.find("bubbleselect") != std::string::npos)
            continue;
        if (texture && texture->GetWidth() > 0 && overlap(child->GetScreenRect(0), bubble))
            return true;
        if (holdsIcon(*child, bubble))
            return true;
    }
    return false;
}

// The bubbles drawn now, and those of them with nothing in them.
struct Drawn {
    int bubbles = 0;
    std::vector<ZI50::TSprite*> empty;
};

void drawnBubbles(const std::shared_ptr<ZI50::TSprite>& sprite, Drawn& out)
{
    if (!sprite || !drawnItself(*sprite))
        return;
    if (bubbleShape(word(sprite->GetTexture()))) {
        ++out.bubbles;
        if (!holdsIcon(*sprite, sprite->GetScreenRect(0)))
            out.empty.push_back(sprite.get());
    }
    for (const auto& child : sprite->mChildren)
        drawnBubbles(child, out);
}

void drawnBubbles(const KGameEntity& entity, Drawn& out)
{
    drawnBubbles(entity.getSprite(), out);
    for (const auto& child : entity.getChildren())
        if (child)
            drawnBubbles(*child, out);
}

std::string roomOf(const KCustomerGroup& group)
{
    return group.getRoom() ? "room " + std::to_string(group.getRoom()->getNumber()) : "the lobby";
}

// What a group waits for and what is on it, for the failure lines.
std::string groupLine(const KCustomerGroup& group)
{
    std::string asked;
    if (const std::shared_ptr<request> shown = group.getActualRequest())
        for (const auto& item : shown->items)
            if (item)
                asked += (asked.empty() ? "" : "+") + std::to_string((int)item->kind);
    return "the group of " + roomOf(group) + " (kind " + std::to_string((int)group.getType()) + ", state " +
           std::to_string(group.getGroupState().getState()) + ", asks " + (asked.empty() ? "nothing" : asked) +
           ", icons counted " + std::to_string(group.mNumBubbles) + (group.mDisturbed ? ", dog" : "") +
           (group.mDisaster != 2 ? ", disaster " + std::to_string(group.mDisaster) : "") +
           (group.isAffectedByGhost() ? ", haunted" : "") + ")";
}

// Whose bubble a sprite is.
std::string owner(const KStage& stage, ZI50::TSprite* bubble)
{
    for (const auto& group : stage.getCustomerGroups()) {
        if (group->getBubble().get() == bubble)
            return "the bubble of " + groupLine(*group);
        if (group->getDog() && group->getDog()->getFoodBubble().get() == bubble)
            return "the bubble of the dog of " + roomOf(*group);
        for (const auto& guest : group->getCustomers())
            for (ZI50::TSprite* s = bubble; s; s = s->GetParent())
                if (s == guest->getSprite().get())
                    return "a bubble over a guest of " + groupLine(*group);
    }
    int n = 0;
    for (const auto& dog : stage.mDogs) {
        ++n;
        if (dog->getBubble().get() == bubble)
            return "the bubble of hotel dog " + std::to_string(n);
    }
    return "a bubble";
}

// What the level sends that takes icons out of bubbles.
struct Sends {
    bool dogs = false;
    bool ghosts = false;
};

Sends sendsOf(int level, int venue)
{
    const std::string file = autoplay::BundleAssets() + "/levels/" +
                             (level ? "level" + std::to_string(level) : "levelendlessshift" + std::to_string(venue)) +
                             ".csv";
    std::ifstream in(file);
    Sends sends;
    std::string line;
    while (std::getline(in, line)) {
        sends.dogs = sends.dogs || line.rfind("Dog", 0) == 0 || line.find(",DOGLOVER,") != std::string::npos;
        // A ghost haunts its neighbours when its row asks to.
        sends.ghosts = sends.ghosts ||
                       (line.find(",GHOST,") != std::string::npos && line.find(",disturb,") != std::string::npos);
    }
    return sends;
}

// What the watch saw over a level: each empty bubble (its first line: when
// first seen, for how many steps), the groups kept waiting for nothing, the
// dogs fed and the ghosts sent home.
class Watch
{
public:
    // Looks at the board after a step.
    void Look(const KStage& stage, int elapsed)
    {
        Drawn drawn;
        drawnBubbles(stage, drawn);
        mBubbles += drawn.bubbles;
        for (ZI50::TSprite* bubble : drawn.empty) {
            const std::string line = owner(stage, bubble) + " at " + describe(bubble->GetScreenRect(0));
            if (!mEmpty.count(line))
                mFirstAt[line] = elapsed;
            ++mEmpty[line];
        }
        for (const auto& dog : stage.mDogs)
            if (dog->getDogState() == KDog::kEating)
                mFed.insert(dog.get());
        for (const auto& group : stage.getCustomerGroups())
            LookAt(*group, elapsed);
    }
    std::string EmptyLines() const
    {
        std::string lines;
        for (const auto& entry : mEmpty)
            lines += "\n  " + entry.first + ", first at " + std::to_string(mFirstAt.at(entry.first)) + " ms, for " +
                     std::to_string(entry.second) + " steps";
        return lines;
    }
    std::string WaitingLines() const
    {
        std::string lines;
        for (const std::string& line : mForNothing)
            lines += "\n  " + line;
        return lines;
    }
    bool AnyEmpty() const { return !mEmpty.empty(); }
    bool AnyForNothing() const { return !mForNothing.empty(); }
    size_t Fed() const { return mFed.size(); }
    size_t SentHome() const { return mSentHome.size(); }
    // Bubbles seen over all the steps (one a step each).
    long Bubbles() const { return mBubbles; }

private:
    void LookAt(const KCustomerGroup& group, int elapsed)
    {
        if (group.getDog() && group.getDog()->isEating())
            mFed.insert(group.getDog().get());
        if (guestKindHas(group.getType(), &KGuestKindRow::haunts) && group.mGhostWalk &&
            group.getGroupState().getState() == KCustomerGroup::kStateWalkingToRoom)
            if (mSentHome.insert(&group).second && mFirstHomeAt < 0)
                mFirstHomeAt = elapsed;
        // A group's patience runs while it waits for what it asked (its
        // luggage, a request shown, its check-out) or while something
        // disturbs it (a haunting, a barking dog, a disaster), which its
        // bubble then shows; with neither it waits for nothing.
        const int state = group.getGroupState().getState();
        const bool asks = state == KCustomerGroup::kStateLobby || state == KCustomerGroup::kStateWaitingLuggage ||
                          state == KCustomerGroup::kStateWaitingCheckOut ||
                          (state == KCustomerGroup::kStateWaitingRequest && group.getActualRequest());
        const bool disturbed = group.isDisturbed() || group.isAffectedByGhost();
        const std::shared_ptr<KGameSprite> bubble = group.getBubble();
        const bool shown = bubble && bubble->IsShownOnScreen() && holdsIcon(*bubble, bubble->GetScreenRect(0));
        const bool forNothing = !asks && !group.isWaitingUnBlock() &&
                                (disturbed ? !shown : state == KCustomerGroup::kStateWaitingRequest);
        if (!forNothing)
            mAsked[&group] = elapsed;
        else if (elapsed - mAsked[&group] > kNothingMs)
            mForNothing.insert(groupLine(group) + " waits with nothing asked since " +
                               std::to_string(mAsked[&group]) + " ms");
    }

    std::map<std::string, int> mEmpty;  // an empty bubble's first line: the steps it stayed
    std::map<std::string, int> mFirstAt;
    std::set<const void*> mFed, mSentHome;
    std::set<std::string> mForNothing;
    std::map<const KCustomerGroup*, int> mAsked;  // the last time each group waited for something
    long mBubbles = 0;

public:
    int mFirstHomeAt = -1;  // game time a ghost was first sent home
};

// How each tap the heroine queued ended: carried out, or refused with its
// sign at its mark and a line saying why, both on the screen. A refusal
// without a reason of its own (the heroine's last resort) is a fault: some
// path ended a tap with nothing done and nothing said.
class TapWatch
{
public:
    explicit TapWatch(const std::shared_ptr<KActionsQueue>& queue) : mQueue(queue)
    {
        queue->mOnEnd = [this](const KActionsQueue::End& end) { Ended(end); };
    }
    ~TapWatch()
    {
        if (std::shared_ptr<KActionsQueue> queue = mQueue.lock())
            queue->mOnEnd = nullptr;
    }
    void SetTime(int elapsed) { mElapsed = elapsed; }
    const std::vector<std::string>& Faults() const { return mFaults; }
    std::string FaultLines() const
    {
        std::string lines;
        for (const std::string& line : mFaults)
            lines += "\n  " + line;
        return lines;
    }
    int carried = 0, refused = 0;

private:
    void Ended(const KActionsQueue::End& end)
    {
        if (!end.refused) {
            ++carried;
            return;
        }
        ++refused;
        const std::string where = std::string(KActionsQueue::refusalKey(end.why)) + " at (" +
                                  std::to_string((int)end.mark.x) + ", " + std::to_string((int)end.mark.y) + "), " +
                                  std::to_string(mElapsed) + " ms";
        if (end.why == KRefusal::kNothingDone)
            mFaults.push_back("a tap ended with nothing done and no reason: " + where);
        std::shared_ptr<KActionsQueue> queue = mQueue.lock();
        bool sign = false, line = false;
        for (const auto& child : queue->refusalSprite()->mChildren) {
            const ZI50::TRect r = child->GetScreenRect(0);
            const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
            const bool onScreen = x >= 0 && x < 1024 && y >= 0 && y < 768;
            if (child->GetTexture() == ZI50::TTexture::Get("hotel/misc/forbiddensign"))
                sign = sign || (onScreen && std::abs(r.left - (int)end.mark.x) <= 1 &&
                                std::abs(r.top - (int)end.mark.y) <= 1);
            else if (const auto* text = dynamic_cast<const KGameTextSprite*>(child.get()))
                line = line || (onScreen && r.left >= 0 && r.right <= 1024 && text->getText().find("<outline") == 0);
        }
        if (!sign)
            mFaults.push_back("no sign on the screen at the refused tap: " + where);
        if (!line)
            mFaults.push_back("no line on the screen saying why: " + where);
    }

    std::weak_ptr<KActionsQueue> mQueue;
    std::vector<std::string> mFaults;
    int mElapsed = 0;
};

// The bubbles drawn now, by whose they are. A group walking by only passes
// the others.
struct Shown {
    std::string what;
    ZI50::TRect rect;
};

void addShown(std::vector<Shown>& out, const std::string& what, const std::shared_ptr<ZI50::TSprite>& sprite)
{
    if (!sprite || !sprite->IsShownOnScreen() || sprite->mDrawSpec.mAlpha <= 0.01f)
        return;
    const ZI50::TRect r = sprite->GetScreenRect(sprite->GetTexture() ? 0 : -1);
    if (!r.IsEmpty())
        out.push_back({what, r});
}

// The group's wake-up clock stands on the board (its holder one of the
// group's children).
bool clockOnBoard(const KCustomerGroup& group)
{
    const auto clock = group.getWakeUpClock();
    for (const auto& child : group.getChildren())
        if (clock && child && child->getSprite().get() == clock->GetParent())
            return true;
    return false;
}

std::vector<Shown> bubblesShown(const KStage& stage)
{
    std::vector<Shown> out;
    int n = 0;
    for (const auto& dog : stage.mDogs)
        if (dog->isBarking())
            addShown(out, "hotel dog " + std::to_string(++n) + "'s bubble", dog->getBubble());
    for (const auto& group : stage.getCustomerGroups()) {
        const std::string whose = roomOf(*group) + "'s ";
        if (group->getDog() && group->getDog()->isBarking())
            addShown(out, whose + "dog's bubble", group->getDog()->getFoodBubble());
        if (clockOnBoard(*group))
            addShown(out, whose + "wake-up clock", group->getWakeUpClock());
        if (KCustomerGroup::isWalkingState(group->getGroupState().getState()) ||
            group->getGroupState().getState() == KCustomerGroup::kStateLeaving)
            continue;
        addShown(out, "the bubble of " + groupLine(*group), group->getBubble());
    }
    for (const auto* list : {&stage.mBlackOutSwitches, &stage.mFireAlarmSwitches})
        for (const auto& post : *list)
            if (post->isOn())
                addShown(out, "the staff member's face at a switch", post->getStaffFace());
    for (const auto& room : stage.getMap()->getRooms()) {
        const std::string door = "room " + std::to_string(room->getNumber()) + "'s door sign";
        addShown(out, door, room->getForbiddenSign());
        if (room->getSignEntity())
            addShown(out, door, room->getSignEntity()->getSprite());
    }
    return out;
}

// Which bubbles cover which now, one line a pair.
std::set<std::string> coverings(const KStage& stage)
{
    std::set<std::string> found;
    const std::vector<Shown> shown = bubblesShown(stage);
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            if (overlap(shown[i].rect, shown[j].rect))
                found.insert(shown[i].what + " " + describe(shown[i].rect) + " and " + shown[j].what + " " +
                             describe(shown[j].rect));
    return found;
}

ZI50::TRect rectOf(const aim::Frame& f)
{
    return ZI50::TRect(f.x0, f.y0, f.x1, f.y1);
}

// The staff member's faces over the switches or the posts now.
std::set<std::string> facesOverPosts(const KStage& stage)
{
    bool anyOn = false;
    for (const auto* list : {&stage.mBlackOutSwitches, &stage.mFireAlarmSwitches})
        for (const auto& post : *list)
            anyOn = anyOn || post->isOn();
    if (!anyOn)
        return {};
    std::vector<Shown> posts;
    for (const auto& named : busystage::PostsByName(stage))
        if (named.second)
            posts.push_back({named.first, rectOf(aim::PostPicture(*named.second))});
    std::vector<Shown> faces;
    for (const auto* list : {&stage.mBlackOutSwitches, &stage.mFireAlarmSwitches})
        for (const auto& post : *list) {
            posts.push_back({"a switch", rectOf(aim::PostPicture(*post))});
            if (post->isOn())
                addShown(faces, "the staff member's face", post->getStaffFace());
        }
    std::set<std::string> found;
    for (const Shown& face : faces)
        for (const Shown& post : posts)
            if (!post.rect.IsEmpty() && overlap(face.rect, post.rect))
                found.insert(face.what + " " + describe(face.rect) + " over " + post.what + " " + describe(post.rect));
    return found;
}

// Her face as drawn: the top three tenths of her body's ink (her hair to her
// chin, over her feet and their shadow), as wide, over her feet (in a lift's
// cabin the lift draws her elsewhere).
void addFace(std::vector<Shown>& out, const KOlvi& olvi)
{
    if (olvi.isBodyInCabin())
        return;
    const aim::Frame ink = aim::InkBoxOf(olvi.getAnim());
    if (ink.empty())
        return;
    const ZI50::TVec2 d = olvi.drawShift();
    const int tall = (ink.y1 - ink.y0) * 3 / 10, x = (int)olvi.drawnFeet().x, top = ink.y0 + (int)d.y;
    out.push_back({"the heroine's face", ZI50::TRect(x - tall / 2, top, x + tall / 2, top + tall)});
}

// The reception's sign: every hotel's lies over the counter's middle three
// fifths.
void addReceptionSign(std::vector<Shown>& out, const KStage& stage)
{
    const auto counter = stage.mLobbyCounter ? stage.mLobbyCounter->getSprite() : nullptr;
    const aim::Frame desk = aim::PictureOf(counter);
    if (desk.empty())
        return;
    const int end = (desk.x1 - desk.x0) / 5;
    out.push_back({"the reception's sign", ZI50::TRect(desk.x0 + end, desk.y0, desk.x1 - end, desk.y1)});
}

// What a score's texts must leave in sight as they rise: the bubbles, the
// doors' number plates, the heroine's face and the reception's sign.
std::vector<Shown> readMarks(const KStage& stage)
{
    std::vector<Shown> marks = bubblesShown(stage);
    for (const auto& room : stage.getMap()->getRooms())
        addShown(marks, "room " + std::to_string(room->getNumber()) + "'s number", room->getPlate());
    if (stage.getOlvi())
        addFace(marks, *stage.getOlvi());
    addReceptionSign(marks, stage);
    return marks;
}

// Each score's text newly shown, and what its letters pass over as it rises
// over its life.
class PopUpWatch
{
public:
    void Look(const KStage& stage, int elapsed)
    {
        std::vector<Shown> marks;
        bool looked = false;
        // (One removed may leave its address to a new one.)
        std::set<const void*> now;
        for (const auto& child : stage.getChildren()) {
            const auto popUp = std::dynamic_pointer_cast<KPopUpScore>(child);
            if (!popUp || !popUp->mSprite->GetParent() || !now.insert(popUp.get()).second ||
                mSeen.count(popUp.get()))
                continue;
            ++mCount;
            if (!looked)
                marks = readMarks(stage), looked = true;
            ZI50::TRect ink = rectOf(aim::InkBoxOf(popUp->getTextSprite()));
            ink.top -= (int)(KPopUpScore::rise(popUp->getLifetime()) + 0.999f);
            for (const Shown& mark : marks)
                if (overlap(ink, mark.rect))
                    mFaults.insert("the score text \"" + popUp->getTextSprite()->getText().std_str() + "\" rising " +
                                   describe(ink) + " over " + mark.what + " " + describe(mark.rect) + " at " +
                                   std::to_string(elapsed) + " ms");
        }
        mSeen = now;
    }
    std::set<std::string> mFaults;
    int mCount = 0;

private:
    std::set<const void*> mSeen;
};

// Each hotel's last level (its busiest) and its endless shift.
std::vector<autoplay::LevelCase> busiest()
{
    std::vector<autoplay::LevelCase> cases;
    for (int venue = 1; venue <= autoplay::kLastVenue; ++venue)
        cases.push_back({"level" + std::to_string(venue * 10), venue * 10, venue});
    for (int venue = 1; venue <= autoplay::kLastVenue; ++venue)
        cases.push_back({"endless" + std::to_string(venue), 0, venue});
    return cases;
}

} // namespace bubblecontent

class AutoplayBubbleContent : public ::testing::TestWithParam<autoplay::LevelCase>
{
};

TEST_P(AutoplayBubbleContent, NoBubbleIsDrawnEmptyNoGroupWaitsForNothingAndNoTapEndsUnseen)
{
    const autoplay::LevelCase& c = GetParam();
    std::fprintf(stderr, "bubble content: %s\n", c.name.c_str()); // a crash's report then names it
    autoplay::LevelWorld world;
    const std::shared_ptr<KStage> stage = c.level ? world.Story(c.level, 1) : world.Endless(c.venue, 0);
    ASSERT_TRUE(stage && stage->getMap());
    autoplay::Autoplayer player(world);
    bubblecontent::Watch watch;
    bubblecontent::TapWatch taps(stage->getActionsQueue());
    const bubblecontent::Sends sends = bubblecontent::sendsOf(c.level, c.venue);
    const auto playing = [&] {
        const int t = world.elapsed();
        if (world.outcome() != autoplay::Outcome::kRunning || t >= bubblecontent::kLongestMs)
            return false;
        if (c.level)
            return t < bubblecontent::kLevelLimitMs;
        const bool homeSeen = !sends.ghosts || (watch.mFirstHomeAt >= 0 &&
                                                t - watch.mFirstHomeAt >= bubblecontent::kAfterHomeMs);
        return t < bubblecontent::kEndlessMs || !homeSeen;
    };
    // A bubble over another for one step, as one just appeared, is not yet
    // wrong: the next step must show one of them moved.
    std::set<std::string> coveredBefore;
    bubblecontent::PopUpWatch popUps;
    std::map<std::string, int> covered;
    while (playing()) {
        taps.SetTime(world.elapsed());
        player.Step();
        watch.Look(*stage, world.elapsed());
        popUps.Look(*stage, world.elapsed());
        std::set<std::string> now = bubblecontent::coverings(*stage);
        const std::set<std::string> faces = bubblecontent::facesOverPosts(*stage);
        now.insert(faces.begin(), faces.end());
        for (const std::string& pair : now)
            if (coveredBefore.count(pair) && !covered.count(pair))
                covered[pair] = world.elapsed();
        coveredBefore = now;
    }
    if (c.level) {
        EXPECT_NE(autoplay::Outcome::kRunning, world.outcome()) << c.name << " did not end";
    }
    EXPECT_FALSE(watch.AnyEmpty()) << "bubbles drawn empty:" << watch.EmptyLines();
    EXPECT_FALSE(watch.AnyForNothing()) << "groups kept waiting for nothing:" << watch.WaitingLines();
    if (sends.dogs) {
        EXPECT_GT(watch.Fed(), 0u) << "no dog was fed";
    }
    if (sends.ghosts) {
        EXPECT_GT(watch.SentHome(), 0u) << "no ghost was sent home";
    }
    std::string coverLines;
    for (const auto& entry : covered)
        coverLines += "\n  " + entry.first + ", at " + std::to_string(entry.second) + " ms";
    EXPECT_TRUE(covered.empty()) << "bubbles over bubbles or posts:" << coverLines;
    std::string popUpLines;
    for (const std::string& line : popUps.mFaults)
        popUpLines += "\n  " + line;
    EXPECT_TRUE(popUps.mFaults.empty()) << "score texts over what must be read:" << popUpLines;
    EXPECT_TRUE(taps.Faults().empty()) << "taps ended unseen:" << taps.FaultLines();
    EXPECT_GT(taps.carried, 0) << "no tap was carried out";
    EXPECT_EQ(world.TakeErrors(), "");
    std::printf("[ bubbles ] %s: %d s played, %ld bubbles seen, %zu dogs fed, %zu ghosts sent home, %d taps carried "
                "out, %d refused, %d score texts\n",
                c.name.c_str(), world.elapsed() / 1000, watch.Bubbles(), watch.Fed(), watch.SentHome(), taps.carried,
                taps.refused, popUps.mCount);
}

INSTANTIATE_TEST_SUITE_P(Busiest, AutoplayBubbleContent, ::testing::ValuesIn(bubblecontent::busiest()),
                         [](const ::testing::TestParamInfo<autoplay::LevelCase>& info) { return info.param.name; });

