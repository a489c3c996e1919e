// TText: the window that shows rich text (labels and paragraphs of dialogs): sizes its text
// box to the window, draws in the client rectangle, scrolls, rotates, and turns links of the
// markup into presses of the dialog's button of that name. Depends on cv/window.h,
// cv/textgraphic.h.
#pragma once
#include "cv/textgraphic.h"
#include "cv/widgetapi.h"
#include "cv/window.h"

#include <memory>

namespace ZI50 {

// It is the text interface (TTextApi) the window script reads and sets labels through.
class TText : public TWindow, public TTextApi {
    CV_WINDOW_DYNAMIC(TText, TWindow)

public:
    explicit TText(bool flag4 = false);
    ~TText() override;

    // False for a zero width or height; otherwise makes the graphic and sizes the window.
    bool Create(const str& text, uint32_t width, uint32_t height, uint32_t flags,
                const str& font, uint32_t lineHeight, const TColor& color);
    void Init(TWindowStyle& style) override;
    void Draw() override;
    void SetScroll(float fraction, float unused) override;
    bool OnMouseDown(const TPoint& point) override;
    bool OnMouseUp(const TPoint& point) override;
    bool OnMouseMove(const TPoint& point) override;
    bool OnMouseLeave() override;
    void SetText(const str& text) override;
    str GetText() override;

    void SetColor(const TColor& color);
    void SetAlpha(float alpha) { mAlpha = alpha; }
    void SetRotation(float degrees, int originX, int originY);
    void GetTextBounds(TRect* bounds);
    TTextGraphic* GetGraphic() const { return mGraphic.get(); }
    void SetTextScale(float scale) { mTextScale = scale; }

protected:
    std::unique_ptr<TTextGraphic> mGraphic;
    float mTextScale = 1.0f;
    float mAlpha = 1.0f;
    float mScrollBias = 0.5f;
    str mPressedLink;
};

} // namespace ZI50
