// TSlider: a rail drawn from three images (two end caps and a stretched
// middle; transposed on horizontal sliders) with a draggable thumb, an
// image window adopted as its child. The value runs from 0 to 1. Dragging
// the thumb sets it; pressing the rail beside the thumb asks for a page
// step. Each change and gesture goes to the parent window as a message
// named after the slider: kSliderValChanged, kSliderMouseUp,
// kSliderPageUp, kSliderPageDown. Main thread only.
// Depends on cv/window.h, cv/texture.h, cv/vertexset.h, cv/math.h.
#pragma once
#include "cv/math.h"
#include "cv/texture.h"
#include "cv/vertexset.h"
#include "cv/window.h"
#include <memory>

namespace ZI50 {

class TSlider : public TWindow {
    CV_WINDOW_DYNAMIC(TSlider, TWindow)
public:
    TSlider();
    ~TSlider() override;

    void Init(TWindowStyle& style) override;
    void Draw() override;
    bool OnMouseDown(const TPoint& point) override;
    bool OnMouseUp(const TPoint& point) override;
    bool OnMouseMove(const TPoint& point) override;
    bool OnMouseLeave() override;

    // Clamps to 0..1, moves the thumb and, unless quiet, sends
    // kSliderValChanged (also when the value did not change).
    void SetValue(float value, bool quiet);
    float GetValue() const { return mValue; }
    void SetRailTexture(std::shared_ptr<TTexture> top, std::shared_ptr<TTexture> middle,
                        std::shared_ptr<TTexture> bottom);
    void SetSliderTexture(std::shared_ptr<TTexture> thumb, std::shared_ptr<TTexture> roll);
    // Thickness across the rail from the rail images and the thumb.
    void SetSliderSize();
    void UpdateSliderPos();
    // Writes the six vertices of one rail piece placed at `along`; returns
    // the piece's length along the rail (0 and nothing written without a
    // texture).
    int BuildTexture(const std::shared_ptr<TTexture>& texture, int along, TTransformedLitVert* vertices,
                     bool stretch);

    bool IsHorizontal() const { return mHorizontal; }
    bool IsDragging() const { return mDragging != 0; }
    TWindow* GetThumb() const { return mThumb; }
    float GetScale() const { return mScale; }

private:
    void Send(int kind);
    void ShowThumb(bool roll);
    TRect ThumbRect() const;

    int32_t mDragging = 0;
    bool mInitialised = false;
    TWindow* mThumb;  // owned until adopted, then a child
    std::shared_ptr<TTexture> mThumbTexture;
    std::shared_ptr<TTexture> mThumbRollTexture;
    std::shared_ptr<TTexture> mRailTop;
    std::shared_ptr<TTexture> mRailMiddle;
    std::shared_ptr<TTexture> mRailBottom;
    float mValue = 0;
    float mScale = 1;
    float mRailAlpha = 1;
    int32_t mAcrossOffset = 0;
    int32_t mThickness = 0;
    TPoint mGrab;
    bool mHorizontal = false;
};

} // namespace ZI50
