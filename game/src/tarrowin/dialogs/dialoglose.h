// KDialogLose (window type "DialogLose"): the dialog over a story level that
// ended below its goal, and over an endless game when it ends. Over the
// stopped hotel it shows the level and the guests served, counts the score
// up line by line like the win dialog, then shows "goMap" and "retry",
// which the screen's script handles (its Lua function "isOnEndless" tells
// it which game it closes). A story level shows its own lose message; an
// endless game shows the result text and lights up to three stars by the
// venue's thresholds for the chosen difficulty.
// Main thread only. Depends on toskel/logic/kwindow.h, dialogcommon.h.
#pragma once
#include "tarrowin/dialogs/dialogcommon.h"
#include "toskel/logic/kwindow.h"
#include <memory>

class KStage;

class KDialogLose : public KWindow
{
    CV_WINDOW_DYNAMIC(KDialogLose, KWindow)

public:
    // Binds "isOnEndless" to this dialog.
    KDialogLose();
    ~KDialogLose() override;

    void PostChildrenInit(ZI50::TWindowStyle& style) override;
    bool OnTaskAnimate() override;
    // A press outside the buttons finishes the count-up at once.
    bool OnMouseDown(const ZI50::TPoint& point) override;

    // The first KStage of the selected logic root.
    static std::shared_ptr<KStage> getStage();
    // 1 when the stage is an endless one, else 0.
    int isOnEndless() const;
    // The star threshold of a venue, difficulty and star (1 to 3); -1 when
    // the scripts define none.
    static int starThreshold(int venue, int difficulty, int star);

    const KScoreCountUp& getCountUp() const { return mCountUp; }

private:
    void bindLuaFunctions();
    void lightStars();

    KScoreCountUp mCountUp;
    bool mBuilt;
    std::shared_ptr<KDialogLose*> mSelf;  // the Lua function's weak handle
};
