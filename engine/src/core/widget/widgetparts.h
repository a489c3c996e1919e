// The parts widgets are made of, reached in one place so that the widgets
// need not know the classes: the image windows buttons and sliders show
// their pictures in, and the text of text windows (labels, descriptions).
// Depends on cv/window.h, cv/texture.h.
#pragma once
#include "cv/texture.h"
#include "cv/window.h"
#include <memory>

namespace ZI50 {
namespace widget {

// A new image window (made with the flag argument true), not yet adopted.
TWindow* MakeImageWindow();
// Gives the image window the texture at that scale; the window takes the
// texture's size times the scale. An empty texture shows nothing.
void SetImageTexture(TWindow* image, const std::shared_ptr<TTexture>& texture, float scale);
void SetImageDrawFlags(TWindow* image, uint32_t flags);
void SetImageRotate(TWindow* image, bool rotate);

// The text of a text window; false (nothing done) for any other window.
bool SetWindowText(TWindow* window, const str& text);
bool GetWindowText(TWindow* window, str* text);

} // namespace widget
} // namespace ZI50
