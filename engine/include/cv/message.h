// TMessage: the window message (a kind, a name and the window at which its
// delivery starts). Windows post messages through the window manager, which
// owns a posted message and deletes it after delivery. The Lua side (the
// message userdata and TLuaMessageWrapper) lives with the window script.
// Depends on cv/str.h.
#pragma once
#include <cstdint>
#include "cv/str.h"

namespace ZI50 {

class TWindow;

class TMessage
{
public:
    enum EMessageKind : int32_t {
        kGeneric = 0,
        kCloseWindow = 1,
        kDefaultAction = 2,
        kButtonPress = 3,
        kPressAnyKey = 4,       // "mouse:up", "key:" + key name, "raw:" + character
        kQuitNow = 5,
        kModalClosed = 6,
        kTextEditChanged = 7,
        kCommandOnly = 8,
        kSliderValChanged = 9,
        kSliderMouseUp = 10,
        kSliderPageUp = 11,
        kSliderPageDown = 12,
        kLowMemoryWarning = 13,
        kUserMessageBase = 1000
    };

    TMessage(int32_t kind = kGeneric, const str& name = str(), TWindow* window = nullptr)
        : mKind(kind), mName(name), mWindow(window) {}
    virtual ~TMessage() {}

    virtual const char* GetTypeName() const { return "TMessage"; }
    // The class identity (as TClocks): the address of the function that makes an empty
    // message (kind 0, no name, no window).
    static intptr_t ClassId();
    static TMessage* DynamicCreate();
    virtual bool IsKindOf(intptr_t id) const { return id == ClassId(); }
    virtual bool _IsKindOf(intptr_t id) const { return IsKindOf(id); }

    int32_t GetKind() const { return mKind; }
    const str& GetName() const { return mName; }
    TWindow* GetWindow() const { return mWindow; }
    void SetWindow(TWindow* window) { mWindow = window; }

    int32_t mKind;
    str mName;
    TWindow* mWindow; // not owned
};

} // namespace ZI50
