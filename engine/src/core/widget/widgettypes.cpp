// The script types of the built-in widgets, defined in every new window
// script: dialog descriptions create these windows by type name.
#include "cv/button.h"
#include "cv/slider.h"
#include "cv/widgetapi.h"
#include "cv/windowscript.h"
#include "cv/xsell.h"

#if __has_include("cv/image.h")
#include "cv/image.h"
#define CV_TYPES_HAVE_IMAGE 1
#endif
#if __has_include("cv/textedit.h")
#include "cv/textedit.h"
#define CV_TYPES_HAVE_TEXT 1
#endif

namespace ZI50 {

void cvAddWidgetTypes(TWindowScript* script)
{
    if (!script)
        return;
    script->AddWindowType("Slider", TSlider::ClassId());
#ifdef CV_TYPES_HAVE_IMAGE
    script->AddWindowType("Bitmap", TImage::ClassId());
#endif
    script->AddWindowType("Button", TButton::ClassId());
#ifdef CV_TYPES_HAVE_TEXT
    script->AddWindowType("Text", TText::ClassId());
    script->AddWindowType("TextEdit", TTextEdit::ClassId());
#endif
    script->AddWindowType("XSellWindow", TXSellWindow::ClassId());
}

} // namespace ZI50
