// KDialogWin (window type "DialogWin"): the dialog over a won story level.
// On opening it saves the level's result and moves the map's choice
// ("vSelected", "gSelected") on to the next level at once, stops the stage
// and shows it, finished, behind the dialog (it moves to the logic root
// "outro", which the dialog ticks), then counts the score up line by line
// and offers "next". The script can open the VIP room inside the dialog
// with the Lua function "showRoom" and close it with "doneShowRoom"; the
// win screen's top window must be named "win" so that the room gets taps.
// Main thread only. Depends on toskel/logic/kwindow.h, dialogcommon.h.
#pragma once
#include "tarrowin/dialogs/dialogcommon.h"
#include "toskel/logic/kwindow.h"
#include <memory>

class KGameEntity;
class KStage;
class KWindowItemsWin;

class KDialogWin : public KWindow
{
    CV_WINDOW_DYNAMIC(KDialogWin, KWindow)

public:
    // Binds "showRoom" and "doneShowRoom" to this dialog and selects the
    // logic root "outro".
    KDialogWin();
    ~KDialogWin() override;

    void PostChildrenInit(ZI50::TWindowStyle& style) override;
    void Draw() override { KWindow::Draw(); }
    // The VIP room over the widgets while it is on show.
    void PostDraw() override;
    // The count-up, then the logic root's tick.
    bool OnTaskAnimate() override;
    // A press outside the buttons finishes the count-up at once.
    bool OnMouseDown(const ZI50::TPoint& point) override;

    // The first KStage of the logic root "game".
    static std::shared_ptr<KStage> getStage();
    // Saves the level's result and moves the map's choice to the next level.
    void onNextLevelButton();
    // Hides "next" and plays the win sound.
    void disableButtons();
    // 1: the VIP view ("continue" and "startBuksText" only); 2: the score view.
    void setState(int view);
    // Opens the VIP room (once).
    void showRoom();
    // Turns the room again and goes back to the score view.
    void doneShowRoom();

    const KScoreCountUp& getCountUp() const { return mCountUp; }
    int getViewState() const { return mViewState; }
    int getLevel() const { return mLevel; }
    int getScore() const { return mScore; }
    bool isExpertReached() const { return mExpertReached; }
    bool isRoomOpened() const { return mRoomOpened; }
    std::shared_ptr<KWindowItemsWin> getItemsWin() const { return mItemsWin; }
    std::shared_ptr<KGameEntity> getSparkles() const { return mSparkles; }

private:
    void bindLuaFunctions();
    // A sparkle beside a line that has just reached its amount.
    void addSparkle(int line);

    std::shared_ptr<KWindowItemsWin> mItemsWin;
    int mViewState;
    int mScore;
    int mExpertGoal;
    int mVenue;
    bool mExpertReached;
    int mLevel;
    bool mRoomOpened;
    bool mRoomShown;
    KScoreCountUp mCountUp;
    std::shared_ptr<KGameEntity> mSparkles;
    bool mBuilt;
    std::shared_ptr<KDialogWin*> mSelf;  // the Lua functions' weak handle
};
