// KMetamapEndless: the endless map (script type "MetamapEndless"). The
// player picks an open hotel for an endless shift; the map lays out the five
// venue buttons "v" + n (the chosen one shows its picture, locked ones their
// locked picture, the fifth the haunted scene), and fills the difficulty
// panel the script opens over it with the player's best endless score per
// difficulty and up to three stars each; it can grey out the hard button.
// The script chooses the difficulty and starts the shift through the screen
// flow; the shift reads the venue from "vSelected".
// Main thread only. Depends on cv/window.h, tarrowin/maps/haunted.h.
#pragma once
#include "cv/str.h"
#include "cv/window.h"
#include "tarrowin/maps/haunted.h"
#include <memory>
#include <vector>

class KMetamapEndless : public ZI50::TWindow
{
    CV_WINDOW_DYNAMIC(KMetamapEndless, ZI50::TWindow)
public:
    static const char* const kStarPicture;      // "hotel/venues/metamap_star_yellow"
    static const char* const kGreyHardPicture;  // "buttons/btn_bkgd_off"

    // Tears down what a level left and publishes the Lua functions.
    KMetamapEndless();
    ~KMetamapEndless() override;

    void PostChildrenInit(ZI50::TWindowStyle& style) override;
    void Draw() override;
    bool OnMessage(ZI50::TMessage* message) override { return false; }
    bool OnTaskAnimate() override;
    bool OnMouseMove(const ZI50::TPoint& point) override { return false; }

    // --- the Lua functions ---
    int GetCurrentSelectedVenue();
    // Lays out the five venue buttons around the chosen one.
    void GetImageForVenue();
    void venueRec();
    // The chosen venue's button shows its picture.
    void showLevelsForVenue();
    // The top modal window's "play_hard" button looks unavailable.
    void engrayHardButton();
    // The top modal window's score texts and stars for venue "vSelected".
    void updateHighscore();

    // Digits in groups of three ("1,234,567"), in the white outline markup.
    static ZI50::str parseHighscore(int score);
    // The stored best endless score of the current player (0 when none).
    static int bestScore(int venue, int difficulty);
    void setUpHauntedEffects();
    void animateHaunted() { mScene.animateHaunted(); }

    int getVenue() const { return mVenue; }
    ZI50::TWindow* getLastSelectedVenue() const { return mLastSelectedVenue; }
    const KHauntedScene& getScene() const { return mScene; }
    KHauntedScene& getScene() { return mScene; }

private:
    void bindLuaFunctions();
    int selectedVenue();

    int mVenue;
    ZI50::TWindow* mLastSelectedVenue;  // not owned
    KHauntedScene mScene;
    bool mRolloverShown;                // never set here: the caption stays hidden
    std::vector<ZI50::TPoint> initialPosVenues;
    std::vector<ZI50::TPoint> initialPosBats;
    std::vector<ZI50::TPoint> initialPosClouds;
    std::shared_ptr<KMetamapEndless*> mSelf;
};
