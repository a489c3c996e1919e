// KActionsQueue: the heroine's pending work. Every tap that gives her
// something to do becomes one action, carried out one at a time, oldest
// first; each queued action shows a check mark with its place in the queue
// (1 for the running one) where the player tapped. The queue holds at most
// 20 actions: the 21st tap is refused.
// Every tap ends carried out or shown refused where it was made: a refusal
// puts a forbidden sign on the tap's mark and a short red line beside it
// saying why, kept on the screen above the score bar and off the doors,
// posts, bubbles and the lobby's guests and luggage (a player with the
// sound off sees it all). When she refuses and shakes her
// head, the taps queued behind are dropped with her refusal, each mark
// showing the sign, the line saying so. A mark stays up a moment even when
// its action ends at once (a tap where the heroine already stands), so that
// every accepted tap is seen. A tap on something that may go before its turn (a suitcase that
// leaves with its lost group) says so: once it is gone, its action is
// dropped, or refused when running, and shown refused.
// It does not know what an action does; the action's work ends when
// somebody calls nextAction.
// Main thread only. Depends on toskel/logic/gameentity.h, toskel/media, and
// on the stage (level/stageservices.h) for what the lines keep clear of.
#pragma once
#include "cv/math.h"
#include "toskel/logic/gameentity.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class KGameSprite;
namespace ZI50 {
class TSprite;
}
class KGameTextSprite;

// Why a tap was refused; each reason has its own short line.
enum class KRefusal
{
    kHandsFull,       // no free hand for what she came for
    kCartFull,        // no free place on her cart for what she came for
    kCartFullSpares,  // the same, the cart holding things nobody asks for
    kNothingToBin,    // at the bin with nothing to throw away
    kNoMop,           // at a broken vase without the mop
    kNotAsked,        // at a door with nothing the guests ask for
    kNoLuggage,       // at a door without the guests' luggage
    kNoDogFood,       // at a dog without dog food
    kDogEating,       // at a dog that is eating already
    kNoNewspaper,     // at the lounge without a newspaper
    kLoungeHasNews,   // at the lounge, which has its newspaper already
    kNoLaundry,       // at the laundry without a laundry bag
    kNothingToDo,     // at a room with nothing to do there
    kGuestsGone,      // the guests tapped have left the hotel
    kAskNothing,      // the guests ask for nothing now (resting, drinking, out)
    kCallNotDue,      // a wake-up call still in its waiting phase
    kNoCall,          // at the wake-up phone with no call ringing
    kNoRoute,         // no lift reaches the floor tapped
    kStoppedOnWay,    // her walk was ended before she arrived
    kAwake,           // the sleepwalker she went to wake is awake or gone
    kNotComing,       // the guests she waited for did not come
    kWayBlocked,      // the guests she waited for are blocked on their way (a guard)
    kPuddleBlocks,    // the guests she waited for are held up by a vase's water
    kQueueFull,       // 20 taps wait already
    kHasMop,          // the mop post, while she has the mop
    kMopNotNeeded,    // the mop post, while nothing needs the mop
    kHasOne,          // a post of which she carries one already
    kMachineRefilling,// the ice machine, while it makes new cups
    kRackEmpty,       // the newspaper rack, while it waits for new papers
    kRadioPlaying,    // the radio, while it plays already
    kPowerOn,         // a power switch with no blackout
    kNoAlarm,         // a fire-alarm switch with no alarm
    kOutingArea,      // the spa's, pool's or gym's doorway: guests go on their own
    kBagsToLaundry,   // what she carries is laundry, which only the laundry takes
    kFeedTheDog,      // the guests complain of a barking dog: dog food quiets it
    kNoTowels,        // empty-handed at a door whose guests ask for towels
    kNoPillows,       // empty-handed at a door whose guests ask for pillows
    kNoDish,          // empty-handed at a door whose guests ask for dishes
    kNoDrink,         // empty-handed at a door whose guests ask for a drink
    kNothingDone,     // an action that ended with nothing done and no reason
                      // of its own (a fault of ours: kept apart to be found)
};

class KActionsQueue : public KGameEntity
{
public:
    static constexpr int kMaxActions = 20;

    KActionsQueue();
    ~KActionsQueue() override;

    // Makes the queue's sprite, the parent of every mark and number. Once,
    // before the first enqueueAction.
    void init();
    // Queues the action (not empty) with its mark near the screen point. The
    // index of the new action (0 to 19), or -1 when 20 are queued already
    // (the tap is shown refused there, and why).
    // Into an empty queue: the start hook (if any) runs, then the action.
    int enqueueAction(std::function<void()> action, ZI50::TVec2 point);
    // Ends the running action; the next one (if any) starts, then the hook runs.
    void nextAction();
    // The action queued last is wanted only while wanted() holds (checked
    // every step).
    void setLastActionWanted(std::function<bool()> wanted);
    // The action queued last goes to this post (any object that names
    // where a tap goes). Queued right behind an action to the same post, it
    // is a repeat: see isRunningRepeat.
    void setLastActionPost(const void* post);
    // Whether the running action was queued right behind one to the same
    // post, which ran and was not refused: a player who taps a post twice
    // for one thing finds the first trip did it all, and the second adds
    // nothing rather than being refused with the plan behind it.
    bool isRunningRepeat() const { return !mRepeat.empty() && mRepeat.front(); }
    // Drops the waiting actions no longer wanted and refuses the running
    // one when it is not (each shown refused).
    void onUpdate(int dt) override;
    // The running action could not be carried out: its mark gives way to
    // the forbidden sign at once, and a line beside it says why. The caller
    // then ends it (nextAction). Once per action: a second refusal of the
    // same action changes nothing.
    void refuseRunningAction(KRefusal why);
    // The same, and the taps queued behind it are dropped with it (as when
    // she shakes her head): each mark shows the sign, and the one line says
    // that they went ("Hands full! Queued taps dropped"). How many were
    // dropped; -1 with no running action (nothing shown).
    int refuseRunningAndQueued(KRefusal why);
    // Whether the running action has been refused.
    bool isRunningRefused() const { return !mActions.empty() && mRunningRefused; }
    // Drops every queued action but the running one, which is not restarted;
    // the dropped ones are shown refused. How many were dropped.
    // The dropped taps are told (mOnEnd) as refused for why.
    int removeAllInactiveActions(KRefusal why = KRefusal::kNothingDone);
    // A tap refused without an action (a post that takes no tap now, a tap
    // on nothing there): the sign where it was made and the line saying why
    // beside it. With no reason (nullptr): the sign alone, briefly.
    void showRefusedTap(ZI50::TVec2 point, const KRefusal* why);
    // The line for a reason alone, over the point (a refusal with no tap of
    // its own to show it at, such as a head shake with nothing queued).
    void showRefusalLine(ZI50::TVec2 point, KRefusal why);
    // The line of a string-table key alone, placed and shown as a
    // refusal's near the point (a room turning away a group let go on it).
    void showRefusalLine(ZI50::TVec2 point, const char* key);
    // The string-table key of a reason's words.
    static const char* refusalKey(KRefusal why);

    // How a queued tap ended, for whoever watches the queue (tests, tools):
    // carried out, or refused (its sign at its mark, a line saying why).
    struct End {
        ZI50::TVec2 mark;
        bool refused = false;
        KRefusal why = KRefusal::kNothingDone;
        bool dropped = false;  // a waiting tap dropped before its turn
    };
    // Told of every queued tap's end, and of a tap refused because the
    // queue was full (mark: where it was made).
    std::function<void(const End&)> mOnEnd;
    // A tap the level did not take (a lesson holds the board): the
    // forbidden sign where it was made and the line of the string-table key
    // near it, both shown as long as a dropped tap's, under the sprite given
    // (the lesson's, drawn over its box; placed as the queue's own). The
    // line keeps clear of the rectangles given (the lesson's box and its
    // button, whose text it must not cover); a tap made on one of them shows
    // no sign there, only the line.
    void showHeldTap(ZI50::TVec2 point, const char* lineKey, const std::shared_ptr<ZI50::TSprite>& over,
                     const std::vector<ZI50::TRect>& clear);
    // A tap a lesson box keeps, to be played once the box is closed: a
    // dimmed check mark where it was made, up until the caller takes it off.
    std::shared_ptr<ZI50::TSprite> showKeptTap(ZI50::TVec2 point);
    // The line of the string-table key for the taps a box keeps, near the
    // point and clear of the rectangles, up until the caller takes it off.
    std::shared_ptr<ZI50::TSprite> showKeptLine(ZI50::TVec2 point, const char* lineKey,
                                                const std::vector<ZI50::TRect>& clear);
    // Where a line's text box of the given size goes (its top-left corner),
    // wholly on the screen: centred on the point, else just above or just
    // below the rectangles to keep clear, else where it covers them least.
    // Only the ink (the text, of the size given, centred in its box) has to
    // keep clear.
    static ZI50::TVec2 placeLine(ZI50::TVec2 point, ZI50::TVec2 box, ZI50::TVec2 ink,
                                 const std::vector<ZI50::TRect>& clear);
    // Where a new mark goes so that it covers no other mark's number, yet
    // stays on what was tapped: up to kMarkSteps steps of kMarkStep design
    // pixels to the right.
    ZI50::TVec2 checkLocation(ZI50::TVec2 point) const;
    static constexpr int kMarkStep = 9;
    static constexpr int kMarkSteps = 2;

    int getActionCount() const { return (int)mActions.size(); }
    // Where the refusals' signs and lines hang: over the whole scene (the
    // stage's topmost layer), or under the queue's own sprite without a
    // stage.
    std::shared_ptr<ZI50::TSprite> refusalSprite();
    const std::vector<std::shared_ptr<KGameSprite>>& getCheckSprites() const { return mCheckSprites; }
    const std::vector<std::shared_ptr<KGameTextSprite>>& getNumberSprites() const { return mNumberSprites; }

    // One-shot hook run when the next queued action starts, then cleared
    // (the radio stores its stop here).
    std::function<void()> mOnActionStart;

    // A finished action's mark stays up at least this long (ms).
    static constexpr int kMinShownMs = 400;
    // The sign of a tap on nothing shows this long (ms).
    static constexpr int kRefusedShownMs = 800;
    // A refusal's signs and the line saying why show this long (ms): a
    // player glancing at the board once a second still finds the line up on
    // the second look, with time to read it. A tap on nothing shows its sign
    // for kRefusedShownMs.
    static constexpr int kDroppedShownMs = 3000;
    // The string-table key of that line (the reason is its parameter).
    static const char* const kDroppedLineKey;

private:
    void runHook();
    // Shows the sprite under the parent (the queue's sprite when none) for
    // ms, then takes it off (ms 0: the caller does).
    void showFor(const std::shared_ptr<ZI50::TSprite>& sprite, int ms,
                 std::shared_ptr<ZI50::TSprite> parent = nullptr);
    // The forbidden sign at the point for ms; the sign, or null.
    std::shared_ptr<ZI50::TSprite> showRefused(ZI50::TVec2 point, int ms = kRefusedShownMs,
                                               const std::shared_ptr<ZI50::TSprite>& parent = nullptr);
    // A short red line centred on the point (or near it, clear of the
    // rectangles), wholly on the screen, shown for ms (0: until taken off);
    // the line. With near, placed as a refusal's line (refusalline.h: above
    // the score bar, clear of what the stage's board shows a player too, on
    // two lines or in smaller letters where one line finds no free place),
    // else by placeLine.
    std::shared_ptr<ZI50::TSprite> showLine(ZI50::TVec2 point, const ZI50::str& text,
                                            const std::shared_ptr<ZI50::TSprite>& parent = nullptr,
                                            const std::vector<ZI50::TRect>& clear = {},
                                            int ms = kDroppedShownMs, bool near = false);
    // A refusal's sign at the mark and its line beside it, clear of the
    // board's doors, the signs and the lines shown.
    // (Without sign: the line alone, the sign being up already.)
    void showRefusal(ZI50::TVec2 mark, const ZI50::str& text, bool sign = true);
    // What a refusal's line keeps clear of besides what the board shows a
    // player (the stage tells that): the marks and signs the queue shows now.
    std::vector<ZI50::TRect> refusalClear() const;
    // The refused running action's mark and number go (the sign shows there).
    void hideRunningMark();
    // Takes off the lines shown before that the new line lies over.
    void dropLinesUnder(ZI50::TSprite& line);
    void tellEnd(ZI50::TVec2 mark, bool refused, KRefusal why, bool dropped);
    // Takes a finished action's mark off, or leaves it up for what is left
    // of its least time.
    void retireMark(const std::shared_ptr<KGameSprite>& check, int shownAt);
    // Takes the waiting action at index i (not 0) out, its mark shown refused.
    void dropWaiting(size_t i);

    std::vector<std::function<void()>> mActions;  // index 0 runs
    std::vector<std::shared_ptr<KGameSprite>> mCheckSprites;
    std::vector<std::shared_ptr<KGameTextSprite>> mNumberSprites;
    std::vector<int> mShownAt;  // root time each mark came up
    std::vector<std::function<bool()>> mWanted;  // empty: always wanted
    std::vector<const void*> mPosts;              // where each goes (null: not a post)
    std::vector<bool> mRepeat;                    // queued right behind one to its post
    std::shared_ptr<ZI50::TSprite> mRefusals;    // see refusalSprite
    bool mRunningRefused = false;                // the running action was refused
    KRefusal mRunningWhy = KRefusal::kNothingDone;
    std::weak_ptr<ZI50::TSprite> mHeldLine;  // the line of the last held tap
};
