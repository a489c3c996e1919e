// KUpgradesButton: the game's push button, registered as the script window
// type "Button" so that every button of every game screen is one. Over the
// engine button it adds an enabled switch that can make it ignore the
// pointer, image layers ("image0".."image3") and a label whose look the
// game sets at run time, rollover and release sounds, cursor requests, a
// tooltip hook for buttons whose name begins with "v", and a guard that makes
// the selected entity tree ignore a press (mark 1) or move (mark 3) the
// button has taken. Main thread only.
// Depends on cv/button.h, toskel/factory.h (sounds).
#pragma once
#include "cv/button.h"
#include <memory>

class KGameAssetSound;
namespace ZI50 {
class TTexture;
}

class KUpgradesButton : public ZI50::TButton
{
    CV_WINDOW_DYNAMIC(KUpgradesButton, ZI50::TButton)
public:
    static const char* const kReleaseSound;   // "audio/sfx/ui_buttonrelease"
    static const char* const kRolloverSound;  // "audio/sfx/ui_rollover"

    KUpgradesButton();
    ~KUpgradesButton() override;

    void PostChildrenInit(ZI50::TWindowStyle& style) override;
    bool OnMouseDown(const ZI50::TPoint& point) override;
    bool OnMouseUp(const ZI50::TPoint& point) override;
    bool OnMouseMove(const ZI50::TPoint& point) override;
    bool OnMouseLeave() override;

    // Opacity of "image0".."image3" and "label"; the button stays enabled.
    virtual void SetAlpha(float alpha);
    // A disabled button keeps its look and ignores press, move and release.
    void SetEnabled(bool enabled) { mEnabled = enabled; }
    bool GetEnabled() const { return mEnabled; }
    bool IsHovering() const { return mHovering; }
    unsigned GetLabelLineHeight() const { return mLabelLineHeight; }

    void setImage(const std::shared_ptr<ZI50::TTexture>& texture);
    void setRolloverImage(const std::shared_ptr<ZI50::TTexture>& texture);
    void labelOffsetX(int x);
    void labelOffsetY(int y);
    // An empty pointer silences the release.
    void setReleaseSound(const std::shared_ptr<KGameAssetSound>& sound) { mReleaseSound = sound; }
    std::shared_ptr<KGameAssetSound> getReleaseSound() const { return mReleaseSound; }

private:
    void setImages(const char* first, const char* second, const std::shared_ptr<ZI50::TTexture>& texture);
    void sendToParent(const ZI50::str& text);

    bool mEnabled;
    bool mHovering;
    unsigned mLabelLineHeight;
    std::shared_ptr<KGameAssetSound> mReleaseSound;
    std::shared_ptr<KGameAssetSound> mRolloverSound;  // made at the first hover
};
