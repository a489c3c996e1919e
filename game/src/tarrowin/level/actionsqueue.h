// KActionsQueue: the heroine's pending work. Every tap that gives her
// something to do becomes one action, carried out one at a time, oldest
// first; each queued action shows a check mark with its place in the queue
// (1 for the running one) where the player tapped. The queue holds at most
// 20 actions: the 21st tap is refused, and shows so with a forbidden sign
// where it was made, as do the queued taps dropped when the heroine shakes
// her head (a short line above her says why she refused and that they went)
// and an action she
// could not carry out. A mark stays up a moment even when its action ends
// at once (a tap where the heroine already stands), so that every accepted
// tap is seen. A tap on something that may go before its turn (a suitcase
// that leaves with its lost group) says so: once it is gone, its waiting
// action is dropped and shown refused, and the running one's mark comes off.
// It does not know what an action does; the action's work ends when
// somebody calls nextAction.
// Main thread only. Depends on toskel/logic/gameentity.h, toskel/media.
#pragma once
#include "cv/math.h"
#include "toskel/logic/gameentity.h"
#include <functional>
#include <memory>
#include <vector>

class KGameSprite;
namespace ZI50 {
class TSprite;
}
class KGameTextSprite;

// Why the heroine refused what she was sent to do; each reason has its own
// short line.
enum class KRefusal
{
    kHandsFull,       // no free hand (or cart place) for what she came for
    kNothingToBin,    // at the bin with nothing to throw away
    kNoMop,           // at a broken vase without the mop
    kNotAsked,        // at a door with nothing the guests ask for
    kNoLuggage,       // at a door without the guests' luggage
    kNoDogFood,       // at a dog without dog food
    kDogEating,       // at a dog that is eating already
    kNoNewspaper,     // at the lounge without a newspaper
    kLoungeHasNews,   // at the lounge, which has its newspaper already
    kNoLaundry,       // at the laundry without a laundry bag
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
    // (the tap is shown refused).
    // Into an empty queue: the start hook (if any) runs, then the action.
    int enqueueAction(std::function<void()> action, ZI50::TVec2 point);
    // Ends the running action; the next one (if any) starts, then the hook runs.
    void nextAction();
    // The action queued last is wanted only while wanted() holds (checked
    // every step).
    void setLastActionWanted(std::function<bool()> wanted);
    // Drops the waiting actions no longer wanted (shown refused) and takes
    // the running one's mark off when it is not.
    void onUpdate(int dt) override;
    // The running action could not be carried out: its mark gives way to
    // the forbidden sign at once. The caller then ends it (nextAction).
    void refuseRunningAction();
    // Drops every queued action but the running one, which is not restarted;
    // the dropped ones are shown refused. How many were dropped.
    int removeAllInactiveActions();
    // The short line that says why she refused and that the queued taps
    // went ("Hands full! Queued taps dropped"), centred on the point (above
    // the heroine), kept on screen.
    void showDroppedLine(ZI50::TVec2 point, KRefusal why);
    // The string-table key of a reason's words.
    static const char* refusalKey(KRefusal why);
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
    // Where a new mark goes so that it covers no other mark: up to three
    // steps of 30 design pixels sideways (leftwards near the right edge).
    ZI50::TVec2 checkLocation(ZI50::TVec2 point) const;

    int getActionCount() const { return (int)mActions.size(); }
    const std::vector<std::shared_ptr<KGameSprite>>& getCheckSprites() const { return mCheckSprites; }
    const std::vector<std::shared_ptr<KGameTextSprite>>& getNumberSprites() const { return mNumberSprites; }

    // One-shot hook run when the next queued action starts, then cleared
    // (the radio stores its stop here).
    std::function<void()> mOnActionStart;

    // A finished action's mark stays up at least this long (ms).
    static constexpr int kMinShownMs = 400;
    // A refused tap's sign shows this long (ms).
    static constexpr int kRefusedShownMs = 800;
    // The signs of the taps a refusal dropped, and the line saying why,
    // show this long (ms): a player glancing at the board once a second
    // still finds the line up on the second look, with time to read it.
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
    // the line.
    std::shared_ptr<ZI50::TSprite> showLine(ZI50::TVec2 point, const ZI50::str& text,
                                            const std::shared_ptr<ZI50::TSprite>& parent = nullptr,
                                            const std::vector<ZI50::TRect>& clear = {},
                                            int ms = kDroppedShownMs);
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
    std::weak_ptr<ZI50::TSprite> mHeldLine;  // the line of the last held tap
};
