// What the level dialogs share: finding the children their scripts give
// them, writing texts and labels, showing and hiding, string-table look-ups,
// and the score count-up of the win and lose dialogs (five lines: hotel
// service, colour matching, fast service, tips and guests lost, counted one
// after the other into a running total). A child the script left out is
// skipped with a debug line naming it; the dialog goes on.
// Main thread only. Depends on cv/window.h, cv/str.h.
#pragma once
#include "cv/str.h"
#include "cv/window.h"

namespace kdialog {

// The child of any depth; null (and a debug line naming the dialog's type)
// when the script gave none.
ZI50::TWindow* child(ZI50::TWindow* dialog, const char* name, bool required = true);
// A text window's text or a button's label.
void setText(ZI50::TWindow* dialog, const char* name, const ZI50::str& text);
ZI50::str getText(ZI50::TWindow* dialog, const char* name);
// Sets or clears the visible flag (0x200) of a child.
void show(ZI50::TWindow* dialog, const char* name, bool visible, bool required = true);
// The string-table text of a key ("#####" when missing), with parameter 1.
ZI50::str lookUp(const ZI50::str& key, const ZI50::str& p1 = ZI50::str());
// Decimal, no grouping.
ZI50::str intToString(int n);
// Plays an effect sound once.
void playSound(const char* name);
// The guests-lost caption of the score rows names how many groups were lost:
// its figure is the points the losses took, which is 0 when the score had
// none left to take.
void showLostGroups(ZI50::TWindow* dialog, int groups);
// Has the screen script call its global function (when it defines one) from
// its command queue, and wakes the script to run it: a screen script waiting
// for messages runs its queue only when one comes.
void callScreenScript(ZI50::TWindow* from, const char* function);

} // namespace kdialog

// The count-up of the win and lose dialogs.
class KScoreCountUp
{
public:
    static constexpr int kLines = 5;
    static constexpr int kFinished = 5;
    // The five text windows, in counting order.
    static const char* const kLineNames[kLines];

    KScoreCountUp();
    // The five amounts; the hotel service is the score less the other four,
    // so that the lines add up to the score.
    void setPoints(int score, int colorMatching, int tips, int fastService, int customersLost);

    struct Step {
        int endedPhase = -1;   // the phase that ended in this step, or -1
        bool finished = false; // the last phase just ended
    };
    // Adds ms to the phase (2000 ms for the first line, 1000 for the
    // others), shows the line and the total so far in the dialog, and ends
    // the phase once its time is strictly passed.
    Step advance(int ms, ZI50::TWindow* dialog);
    // Every line at its exact value and the total at their sum.
    void finish(ZI50::TWindow* dialog);
    bool isFinished() const { return mPhase >= kFinished; }
    // The amount of a line, in counting order.
    int value(int line) const;
    static int phaseDuration(int phase) { return phase == 0 ? 2000 : 1000; }

    int mPhase;
    int mPhaseTime;
    int mHotelService;
    int mColorMatching;
    int mFastService;
    int mTips;
    int mCustomersLost;
    int mTotal;

private:
    int exactSum(int lines) const;
};
