// The script types of the built-in widgets, defined in every new window
// script: dialog descriptions create these windows by type name.
#include "cv/button.h"
#include "cv/image.h"
#include "cv/textedit.h"
#include "cv/slider.h"
#include "cv/widgetapi.h"
#include "cv/windowscript.h"
#include "cv/xsell.h"

namespace ZI50 {

void cvAddWidgetTypes(TWindowScript* script)
{
    if (!script)
        return;
    script->AddWindowType("Slider", TSlider::ClassId());
    script->AddWindowType("Bitmap", TImage::ClassId());
    script->AddWindowType("Button", TButton::ClassId());
    script->AddWindowType("Text", TText::ClassId());
    script->AddWindowType("TextEdit", TTextEdit::ClassId());
    script->AddWindowType("XSellWindow", TXSellWindow::ClassId());
}

} // namespace ZI50
