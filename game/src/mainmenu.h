// TMainMenu: the window of the game's main menu (script type "MainMenu").
// The main-menu script lays out the child windows; this window adds the
// background picture, the heroine's and the troublemaker's idle animations,
// six picture buttons with hover highlight and sound, the welcome texts
// with the current player's name, the copyright text, the cross-promotion
// button's visibility, the tell-a-friend mail, and the step-by-step loading
// of the common asset list while the menu shows. Button presses reach the
// script as closures queued on gCommandQueue.
// Depends on cv/window.h, the game sprites, the factory, the progress
// singleton and the player settings (in the .cpp files).
#pragma once
#include "cv/math.h"
#include "cv/str.h"
#include "cv/window.h"
#include <memory>
#include <vector>

namespace ZI50 {
class TStringTable;
class TSprite;
class TAnimatedSprite;
}
class KGameSprite;
class KGameTextSprite;

class TMainMenu : public ZI50::TWindow
{
    CV_WINDOW_DYNAMIC(TMainMenu, ZI50::TWindow)
public:
    static const int kButtonCount = 6;
    // Ticks to wait before the first assets load.
    static const int kLoadingDelayTicks = 12;
    // Assets loaded per tick.
    static const int kAssetsPerTick = 10;
    // Story level that unlocks the endless shift.
    static constexpr int kEndlessUnlockLevel = 50;

    TMainMenu();
    ~TMainMenu() override;

    void PostChildrenInit(ZI50::TWindowStyle& style) override;
    void Draw() override;
    void PostDraw() override;
    bool OnTaskAnimate() override;
    // The points are the window's client coordinates; the buttons' touch
    // areas are in screen pixels.
    bool OnMouseDown(const ZI50::TPoint& point) override;
    bool OnMouseUp(const ZI50::TPoint& point) override;
    bool OnMouseMove(const ZI50::TPoint& point) override;

    void loadMainAnims();
    void loadButtons();
    // Welcome texts from the current player's name (escaped as markup) and
    // the copyright text.
    void SetWelcomeName();
    void resetCursor();
    // False when no mail program can take the mail (nothing is opened).
    bool OpenTellAFriend();
    // The mail link OpenTellAFriend hands to the system, from the texts of
    // the string table ("#####" for each text when there is none).
    static ZI50::str TellAFriendLink(const ZI50::TStringTable* table);

    // The hover and press logic on screen pixels.
    bool HoverAt(const ZI50::TPoint& screenPoint);
    bool PressAt(const ZI50::TPoint& screenPoint);
    // Every pointer move on the screen, seen before any window takes it: a
    // sign stays lit only while the pointer is over it and the menu is the
    // top screen (a mouse moves over other windows and dialogs too).
    void TrackPointer(const ZI50::TPoint& screenPoint);
    // Puts every sign back to its normal look.
    void ClearHover();

    bool IsAssetsReady() const { return mAssetsReady; }
    int GetHoveredButton() const { return mHoveredButton; }
    int GetLoadingCountdown() const { return mLoadingCountdown; }
    size_t GetButtonCount() const { return mButtonImages.size(); }
    size_t GetPreparedLabelCount() const { return mPreparedLabels.size(); }
    const std::shared_ptr<KGameTextSprite>& GetButtonLabel(int i) const { return mButtonLabels[i]; }
    const std::shared_ptr<KGameSprite>& GetButtonImage(int i) const { return mButtonImages[i]; }
    const std::shared_ptr<KGameSprite>& GetButtonRollover(int i) const { return mButtonRollovers[i]; }
    const std::shared_ptr<ZI50::TAnimatedSprite>& GetHeroineHead() const { return mHeroineHead; }
    const std::shared_ptr<ZI50::TAnimatedSprite>& GetTroublemaker() const { return mTroublemaker; }
    const std::shared_ptr<ZI50::TSprite>& GetBackground() const { return mBackground; }

private:
    // Buttons 3 (never) and 1 (until the endless shift is unlocked) are inert.
    bool IsInert(int i, bool endlessUnlocked) const;
    bool EndlessUnlocked() const;
    void RegisterLua();
    // One button label made ahead while the menu waits to load (the first one readies the
    // text drawing, about 20 ms on software GL); loadButtons takes them instead of making
    // them when the buttons appear.
    void PrepareLabel();
    static std::shared_ptr<KGameTextSprite> MakeLabel();

    std::shared_ptr<ZI50::TSprite> mBackground;
    std::vector<std::shared_ptr<KGameSprite>> mButtonImages;
    std::vector<std::shared_ptr<KGameSprite>> mButtonRollovers;
    std::vector<std::shared_ptr<KGameTextSprite>> mButtonLabels;
    std::vector<std::shared_ptr<KGameTextSprite>> mPreparedLabels;
    int32_t mHoveredButton = -1;
    bool mAssetsReady = false;
    int32_t mLoadingCountdown = 0;
    std::shared_ptr<ZI50::TAnimatedSprite> mHeroineHead;
    std::shared_ptr<ZI50::TAnimatedSprite> mTroublemaker;
    std::shared_ptr<TMainMenu*> mSelf;  // the Lua globals hold it weakly
    std::unique_ptr<ZI50::TWindow> mPointerSpy;  // a spy of the window manager
    bool IsTopScreen() const;
};
