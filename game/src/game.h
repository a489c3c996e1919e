// The level windows that a level screen's script creates: TGame (the story
// level, script type "GameWindow") and KGameEndless (the endless shift,
// "GameWindowEndless"). Each selects its logic root ("game" or "endless")
// and hosts the level's stage entity in it; from then on the level window
// base ticks and draws that root. On destruction both release what belongs
// to one level.
// Depends on toskel/logic/kwindow.h.
#pragma once
#include "toskel/logic/kwindow.h"
#include <memory>
#include <vector>

class KGameEntity;
class KStage;
namespace ZI50 {
class TAsset;
}

class TGame : public KWindow
{
    CV_WINDOW_DYNAMIC(TGame, KWindow)
public:
    // Fresh root "game" (time 0, no messages), selected.
    TGame();
    ~TGame() override;
    void PostChildrenInit(ZI50::TWindowStyle& style) override;

    // The venue and level read from "vSelected" and "gSelected".
    int GetVenue() const { return mVenue; }
    int GetLevel() const { return mLevel; }
    // Whether venue 1, level 1 (the tutorial) was chosen.
    bool IsTutorial() const { return mVenue == 1 && mLevel == 1; }

    // Publishes "LatestLevelStory" on the game-state bus unless it already
    // holds a higher level.
    static void PublishLatestLevel(int level);

    std::shared_ptr<KStage> GetStage() const { return mStage; }

private:
    int mVenue;
    int mLevel;
    std::shared_ptr<KStage> mStage;  // the level's stage, also held by the root "game"
    // The intro preview's pictures, from the window's making until its stage takes them.
    std::vector<std::shared_ptr<ZI50::TAsset>> mPreviewAssets;
};

class KGameEndless : public KWindow
{
    CV_WINDOW_DYNAMIC(KGameEndless, KWindow)
public:
    // Selects the root "endless" and empties it (its time and messages stay).
    KGameEndless();
    ~KGameEndless() override;
    void PostChildrenInit(ZI50::TWindowStyle& style) override;
    void PostDraw() override {}
    // Called by the endless stage when its loading ends; nothing to do here.
    void showButtons() {}

    std::shared_ptr<KGameEntity> GetStage() const { return mStage; }

private:
    std::shared_ptr<KGameEntity> mStage;  // the endless stage, kept alive with the window
};

// Shows the developer button (a direct child of the window's parent) exactly
// when "cheatmode" is on (the one setting of every debug path); a parent without it is left alone.
void kShowCheatsButton(ZI50::TWindow* window, const char* name);
