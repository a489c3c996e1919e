// TTextEdit: the one-line text input window: a text window whose text is the user's input
// and a blinking caret, fed by character and key events. The edits of one dialog share a
// list that gives the Tab order; every handled character posts kTextEditChanged. Typed text
// is escaped before it reaches the markup interpreter, so it always prints as typed.
// Depends on cv/textwindow.h, cv/task.h.
#pragma once
#include "cv/task.h"
#include "cv/textwindow.h"

#include <list>
#include <memory>

namespace ZI50 {

class TTextEdit : public TText {
    CV_WINDOW_DYNAMIC(TTextEdit, TText)

public:
    enum eKeyType { kPrintable = 0, kCaretMove = 1, kEnterKey = 2, kTabKey = 3, kPasteKey = 4, kRefused = 5 };

    TTextEdit();
    ~TTextEdit() override;

    bool OnNewParent() override;
    void Init(TWindowStyle& style) override;
    void Draw() override;
    bool OnTaskAnimate() override;
    bool OnChar(const str& character) override;
    bool OnKeyDown(uint32_t key, unsigned modifiers) override;
    void OnSetFocus(TWindow* previous) override;
    void OnLoseFocus(TWindow* next) override;
    bool CanAcceptFocus() override { return true; }
    void SetText(const str& text) override;
    str GetText() override;
    virtual bool KeyHit(eKeyType type, int key);

    bool DispatchKey(eKeyType type, const str& key);
    void Backspace();
    void UpdateText();
    void SetPassword(bool on) { mPassword = on; UpdateText(); }
    void SetIgnoreChars(const str& chars) { mIgnore = cvToCodePoints(chars); }
    void SetMaxLength(int n) { mMaxLength = n; }
    void SetUtf8(bool on) { mUtf8 = on; }
    int GetCaret() const { return mCaret; }
    void CheckRegistration();
    void Unregister();
    const std::shared_ptr<std::list<TTextEdit*>>& GetEditList() const { return mList; }

private:
    int mMaxLength = 10;
    std::shared_ptr<std::list<TTextEdit*>> mList;
    std::vector<uint32_t> mText;  // the input, without markup
    int mCaret = 0;
    bool mCaretOn = true;
    bool mUtf8 = false;
    bool mPassword = false;
    bool mCaretPhase = false;
    std::vector<uint32_t> mIgnore;
    std::shared_ptr<TClock> mBlink;
    bool mFocus = false;
};

} // namespace ZI50
