// Fitting a player's name into a text window's box: a long name is drawn in
// smaller type, down to a floor, and past that cut short with "...". The
// window's text is built around the name by the caller (markup, greeting), so
// only the name is ever cut. Depends on cv/textwindow.h.
#pragma once
#include "cv/str.h"
#include <functional>

namespace ZI50 {
class TText;
}

// Sets on window the text build(name) (build escapes the name itself), then
// shrinks the type and, when needed, cuts the name until the text's width
// fits the window's box. minScale is the smallest type as a fraction of the
// window's own line height. Returns the name as shown.
ZI50::str FitNameToBox(ZI50::TText* window, const ZI50::str& name,
                       const std::function<ZI50::str(const ZI50::str&)>& build, float minScale = 0.6f);
