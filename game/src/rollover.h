// TRolloverWindow: an invisible hover area of a screen script that shows a
// named window of its dialog (a tooltip) while the pointer is over it, and
// can put a text into it. TCustomCursor: the overlay window that draws a
// cursor sprite at the pointer position (the player settings own the one
// made at start-up; the window manager deletes it).
// Depends on cv/window.h, cv/math.h, cv/sprite.h (in the .cpp).
#pragma once
#include "cv/math.h"
#include "cv/str.h"
#include "cv/window.h"
#include <memory>

namespace ZI50 {
class TSprite;
}
class TSettings;

class TRolloverWindow : public ZI50::TWindow
{
    CV_WINDOW_DYNAMIC(TRolloverWindow, ZI50::TWindow)
public:
    TRolloverWindow();
    ~TRolloverWindow() override;

    // Reads "activate" (the window to show) and "text" (its text) from the style.
    void PostChildrenInit(ZI50::TWindowStyle& style) override;
    // Both let the event go on to other windows (false).
    bool OnMouseMove(const ZI50::TPoint& point) override;
    bool OnMouseLeave() override;

    // Shows (and fills) or hides the target window.
    void Activate(bool on);
    bool IsHovered() const { return mHovered; }
    const ZI50::str& GetActivate() const { return mActivate; }
    const ZI50::str& GetRolloverText() const { return mText; }

private:
    ZI50::str mActivate;
    ZI50::str mText;
    bool mHovered = false;
};

class TCustomCursor : public ZI50::TWindow
{
    CV_WINDOW_RTTI(TCustomCursor, ZI50::TWindow)

public:
    TCustomCursor();
    ~TCustomCursor() override;

    // Sizes the window to the screen window.
    bool OnNewParent() override;
    void Draw() override;
    bool OnMouseMove(const ZI50::TPoint& point) override;
    bool OnMouseLeave() override;

    // With a sprite: its draw-spec centre becomes the hot spot (explicit
    // centre only). An empty sprite clears the cursor.
    void SetCursorSprite(const std::shared_ptr<ZI50::TSprite>& sprite, const ZI50::TVec2& hotSpot);
    const std::shared_ptr<ZI50::TSprite>& GetCursorSprite() const { return mSprite; }
    bool IsHidden() const { return mHidden; }
    const ZI50::TVec2& GetPosition() const { return mPosition; }
    // The settings that keep a pointer to this window (told when it goes).
    void SetOwner(TSettings* owner) { mOwner = owner; }

private:
    ZI50::TVec2 mPosition;
    std::shared_ptr<ZI50::TSprite> mSprite;
    bool mHidden = true;
    bool mShown = true;
    TSettings* mOwner = nullptr;
};
