// KMetamap: the story map (script type "Metamap"). The player picks one of
// the five hotels and one of its ten levels; the map shows which are open
// (the highest level won, read from the saved progress, opens the next one),
// how each level was finished and the best score, animates the locked
// haunted fifth hotel, and leaves the choice in the Lua globals "vSelected"
// (venue 1 to 5) and "gSelected" (level 1 to 50) for the level window. The
// window script builds the children (fifty level buttons "1" .. "50", the
// venue areas "v" + n, the texts "level" and "score", the caption
// "gRollover" with "gRollText", the selection frame "gBitmap0003", the
// placeholders "gBat" + 1 .. 4 and "gClouds" + 1 .. 3) and the touch-area
// tables "v", "vh" and "vl" + n; it starts the level through the screen flow.
// Main thread only. Depends on cv/window.h, tarrowin/maps/haunted.h.
#pragma once
#include "cv/window.h"
#include "tarrowin/maps/haunted.h"
#include <map>
#include <memory>
#include <vector>

class KGameSprite;
class KUpgradesButton;

class KMetamap : public ZI50::TWindow
{
    CV_WINDOW_DYNAMIC(KMetamap, ZI50::TWindow)
public:
    // Tears down what a level left (logic roots, statistics, upgrade scene)
    // and publishes the Lua functions, bound to this window while it lives.
    KMetamap();
    ~KMetamap() override;

    void PostChildrenInit(ZI50::TWindowStyle& style) override;
    void Draw() override;
    bool OnMessage(ZI50::TMessage* message) override;
    bool OnTaskAnimate() override;
    // Picks an open venue by its touch area "v" + n; always handled.
    bool OnMouseDown(const ZI50::TPoint& point) override;
    // Shows the caption of the venue under the pointer.
    bool OnMouseMove(const ZI50::TPoint& point) override;

    // --- the Lua functions ---
    // The level of the pressed level button (0 when none); its button gets
    // the selected look and the captions show it.
    int GetCurrentSelectedLevel();
    // The pressed venue button's venue, 1 when none.
    int GetCurrentSelectedVenue();
    void GetImageForVenue() {}
    // Lays out venue "vSelected": level looks, the proposed level in
    // "gSelected", captions, the venue's picture.
    void showLevelsForVenue();
    // Hides (or shows) the level buttons of the other venues.
    void hideButtons(bool hide);
    // Shows the venue of the highest playable level.
    void venueRec();
    // Developer shortcut that opens every level and reloads the map; does
    // nothing unless "cheatmode" is on.
    void DoCheat();

    void initTouchArea(const ZI50::str& tableName);
    void setVenueImages();
    void unCheckLastSelected();
    void setUpHauntedEffects();
    void animateHaunted() { mScene.animateHaunted(); }

    // --- state, for the screen and its tests ---
    int getVenue() const { return mVenue; }
    ZI50::TWindow* getLastSelectedLevel() const { return mLastSelectedLevel; }
    ZI50::TWindow* getLastSelectedVenue() const { return mLastSelectedVenue; }
    bool isRolloverShown() const { return mRolloverShown; }
    const KHauntedScene& getScene() const { return mScene; }
    KHauntedScene& getScene() { return mScene; }
    const std::map<ZI50::str, ZI50::TRect>& getTouchAreas() const { return mTouchAreas; }
    const std::shared_ptr<KGameSprite>& getVenueSprite() const { return mVenueSprite; }
    const std::vector<ZI50::TPoint>& getInitialPosVenues() const { return initialPosVenues; }

private:
    void bindLuaFunctions();
    // "vSelected" held to the open venues (written back when it was not).
    int selectedVenue();
    // Highest level won, highest playable level, open venues.
    int lastLevel() const;
    // The plain and the selected look of a level by its result.
    static const char* plainPicture(int result);
    static const char* selectedPicture(int result);
    void markSelected(KUpgradesButton* button, int level, bool resize);
    void showCaptions(int level);
    void moveSelectionFrame(ZI50::TWindow* button);
    bool showRollover(const ZI50::str& areaName);
    const ZI50::TRect* touchArea(const ZI50::str& name) const;
    KUpgradesButton* levelButton(int level);

    int mVenue;
    ZI50::TWindow* mLastSelectedLevel;   // not owned
    ZI50::TWindow* mLastSelectedVenue;   // not owned
    KHauntedScene mScene;                // root sprite, haunted records and timing
    bool mRolloverShown;
    std::map<ZI50::str, ZI50::TRect> mTouchAreas;
    std::shared_ptr<KGameSprite> mVenueSprite;
    std::vector<ZI50::TPoint> initialPosVenues;
    std::vector<ZI50::TPoint> initialPosBats;
    std::vector<ZI50::TPoint> initialPosClouds;
    std::shared_ptr<KMetamap*> mSelf;    // the Lua functions hold it weakly
};
