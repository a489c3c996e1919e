// TCustomTextEdit: the game's one-line text field (script type "TextEdit").
// Beyond the engine's field it clears a preset text at the first touch or
// key ("clearinitial"), plays one of four typing sounds per accepted
// character, enables and shows a named window ("enablewindow", typically the
// confirm button) only while the field would hold text, and gives its
// parent image the unfocused look while another window has the focus. A
// refused letter (the field is full, or the font cannot draw it) is
// explained in a named text window ("refusedwindow"), hidden again by the
// next letter taken.
// Depends on cv/textedit.h, cv/assetmap.h, cv/task.h (TRandom).
#pragma once
#include "cv/assetmap.h"
#include "cv/task.h"
#include "cv/textedit.h"

class TCustomTextEdit : public ZI50::TTextEdit
{
    CV_WINDOW_DYNAMIC(TCustomTextEdit, ZI50::TTextEdit)
public:
    TCustomTextEdit();
    ~TCustomTextEdit() override;

    void Init(ZI50::TWindowStyle& style) override;
    bool OnTaskAnimate() override;
    bool OnMouseUp(const ZI50::TPoint& point) override;
    bool KeyHit(eKeyType type, int key) override;

    // Enables and shows (or disables and hides) the enable window for a
    // length change of delta characters that is about to happen.
    void TestEnable(int delta);
    bool IsClearPending() const { return mClearPending; }
    const ZI50::str& GetEnableWindow() const { return mEnableWindow; }

private:
    ZI50::TAssetMap mTypingSounds;
    ZI50::TRandom mRandom;
    bool mClearPending = false;
    ZI50::str mEnableWindow;
    ZI50::str mRefusedWindow;
    // A note about the text as it was (a name already in use): any key
    // typed makes it stale, and it shares its place with the refusal.
    ZI50::str mStaleWindow;
    int mMaxChars = 10;

    // The named window of the field's dialog (any depth); null when none.
    ZI50::TWindow* FindInDialog(const ZI50::str& name) const;
    // Shows why (or hides the window for an empty text).
    void ShowRefusal(const ZI50::str& why);
    ZI50::str RefusalText(int key);
    void HideStaleNote();
};
