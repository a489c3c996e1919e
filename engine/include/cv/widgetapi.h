// What the window system and the window script ask of the widget classes
// built on TWindow: buttons, text windows and image windows implement these
// interfaces beside their window base (class TButton : public
// TLayeredWindow, public TButtonApi). The window code finds them with
// cvButtonOf / cvTextOf / cvImageOf.
// Depends on cv/str.h.
#pragma once
#include "cv/str.h"

namespace ZI50 {

class TLuaFunction;
class TWindow;

class TButtonApi {
public:
    virtual ~TButtonApi() {}
    // Acts as if the button was clicked (hotkeys); true when the button's
    // dialog is still the top modal window afterwards.
    virtual bool Press() = 0;
    // The click's command (Enter on a default button, Escape on a cancel
    // button); true when it was carried out.
    virtual bool DoCommand() = 0;
    virtual str GetLabel() = 0;
    virtual void SetLabel(const str& label) = 0;
    virtual bool IsOn() = 0;
    virtual void SetOn(bool on) = 0;
    // Replaces the button's command by a Lua function (owned from then on).
    virtual void SetLuaCommand(TLuaFunction* function) = 0;
};

class TTextApi {
public:
    virtual ~TTextApi() {}
    virtual str GetText() = 0;
    virtual void SetText(const str& text) = 0;
};

class TImageApi {
public:
    virtual ~TImageApi() {}
    // The image of that name (TTexture::Get) at that scale.
    virtual void SetTextureByName(const str& name, float scale) = 0;
    virtual bool HasTexture() = 0;
};

// Defines the script types of the built-in widgets ("Button", "Slider",
// "XSellWindow", ...) in a new window script.
class TWindowScript;
void cvAddWidgetTypes(TWindowScript* script);

TButtonApi* cvButtonOf(TWindow* window);
TTextApi* cvTextOf(TWindow* window);
TImageApi* cvImageOf(TWindow* window);

} // namespace ZI50
