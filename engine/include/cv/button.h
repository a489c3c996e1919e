// TButton: the push, toggle and radio button. A layered window with four
// layers of pictures (push: normal, pressed, hover; toggle and radio: off,
// on, hover off, hover on) that follows the pointer through a small state
// machine, plays state sounds, can limit its clickable area with a click
// mask, runs an optional command and reports clicks to its window as
// kButtonPress messages. Touches reach it directly through its own touch
// handler; one button at a time tracks a touch. Main thread only.
// Depends on cv/layeredwindow.h, cv/widgetapi.h, cv/event.h, cv/math.h.
#pragma once
#include "cv/event.h"
#include "cv/layeredwindow.h"
#include "cv/math.h"
#include "cv/widgetapi.h"
#include <memory>

namespace ZI50 {

class TLuaFunction;
class TSound;
class TTexture;

class TButton : public TLayeredWindow, public TButtonApi {
    CV_WINDOW_DYNAMIC(TButton, TLayeredWindow)
public:
    // Pointer states (bits 4 to 6 of the state byte). Clicked is reported
    // to StateUpdate by Press only and never stored.
    enum EMouseState { kNormal = 0, kPressed = 1, kHover = 2, kClicked = 3 };
    // Kinds (bits 0 to 3); other values get no layer logic.
    enum EKind { kPush = 0, kToggle = 1, kRadio = 2 };

    // A command run when the button is clicked.
    class Action {
    public:
        virtual ~Action() {}
        virtual void DoAction(TButton* button) = 0;
    };

    // A Lua function as a command: it reaches the window script as a
    // kCommandOnly message "LuaAction:" + the button's name with the
    // function, which then runs in the screen's coroutine. Inside it
    // GetButtonName() answers this button's name.
    class LuaAction : public Action {
    public:
        explicit LuaAction(TLuaFunction* function) : mFunction(function) {}
        ~LuaAction() override;
        void DoAction(TButton* button) override;
        TLuaFunction* GetFunction() const { return mFunction; }

    private:
        TLuaFunction* mFunction;  // owned
    };

    // Feeds touches from the touch manager to the button.
    class TButtonTouchHandler : public TTouchHandler {
    public:
        static TButtonTouchHandler* Create(TButton* button) { return new TButtonTouchHandler(button); }
        ~TButtonTouchHandler() override;
        void HandleUncaptured(const TTouch& touch) override;
        void HandleCaptured(const TTouch& touch) override;
        // HandleUncaptured's decision: true when the touch was taken.
        bool TryCapture(const TTouch& touch);
        bool HoldsLock() const { return mHoldsLock; }

        // True while any button's handler tracks a touch.
        static bool mGlobalLock;

    private:
        explicit TButtonTouchHandler(TButton* button) : mButton(button) {}
        void ReleaseLock();
        TButton* mButton;
        bool mHoldsLock = false;
    };

    TButton();
    ~TButton() override;

    void Init(TWindowStyle& style) override;
    void PostChildrenInit(TWindowStyle& style) override;
    bool OnNewParent() override;
    bool OnMouseDown(const TPoint& point) override;
    bool OnMouseUp(const TPoint& point) override;
    bool OnMouseMove(const TPoint& point) override;
    bool OnMouseLeave() override;

    // The click: command, messages, toggle or radio switching. True when the
    // button's dialog is still the top modal window afterwards.
    bool Press() override;
    // Sound and layer for a change of pointer state.
    virtual void StateUpdate(int newState, int oldState);
    // Stores the pointer state and reports the change to StateUpdate.
    virtual void SetState(int state);

    // Posts the close and click messages and runs the command; true when
    // the command took the button out of the window tree.
    bool DoCommand() override;
    void SetOn(bool on) override;
    bool IsOn() override { return (mButtonState & 0x80) != 0; }
    void Toggle();
    // state 0 to 2: the sound (name + "?inmemory", kept in memory).
    void SetSound(int state, const str& name);
    void SetClickMask(const std::shared_ptr<TTexture>& texture);
    // Replaces the command (the button owns it).
    void SetCommand(Action* command);
    Action* GetCommand() const { return mCommand; }
    void SetLuaCommand(TLuaFunction* function) override;
    str GetLabel() override;
    void SetLabel(const str& label) override;
    // True (after OnMouseLeave) when the point, in client coordinates, lies
    // outside the clickable area.
    bool ReleaseCapture(const TPoint& point);

    int GetKind() const { return mButtonState & 0x0f; }
    void SetKind(int kind) { mButtonState = (uint8_t)((mButtonState & 0xf0) | (kind & 0x0f)); }
    int GetMouseState() const { return (mButtonState >> 4) & 0x07; }
    uint8_t GetButtonState() const { return mButtonState; }
    TButtonTouchHandler* GetTouchHandler() const { return mTouchHandler; }
    int GetClickMaskWidth() const { return mClickMaskWidth; }
    int GetClickMaskHeight() const { return mClickMaskHeight; }

protected:
    void PlaySound(int state);

    uint8_t mButtonState = 0;
    Action* mCommand = nullptr;
    std::shared_ptr<TSound> mSounds[3];
    TColor32* mClickMask = nullptr;
    int32_t mClickMaskWidth = 0;
    int32_t mClickMaskHeight = 0;
    TButtonTouchHandler* mTouchHandler = nullptr;
};

} // namespace ZI50
