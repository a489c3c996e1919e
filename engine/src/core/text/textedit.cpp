// TTextEdit: registration in the dialog's edit list, caret display, typing, deleting,
// caret keys, paste, Tab order and the change message. Depends on cv/textedit.h,
// cv/windowmanager.h, cv/message.h, cv/event.h, cv/handheld.h, cv/platform.h.
#include "cv/textedit.h"

#include "cv/event.h"
#include "cv/handheld.h"
#include "cv/message.h"
#include "cv/modalwindow.h"
#include "cv/platform.h"
#include "cv/windowmanager.h"
#include "cv/windowstyle.h"

#include <algorithm>

namespace ZI50 {

namespace {
// Takes the half-open range from..to, cut off at the end of the text; a start past the end gives
// an empty string.
str FromCodePoints(const std::vector<uint32_t>& cps, size_t from, size_t to)
{
    strbuilder b;
    for (size_t i = from; i < to && i < cps.size(); ++i)
        b += cps[i];
    return b.getStr();
}

// Looks for an edit list that a newly placed edit can join. Edits without a list are passed over,
// as are lists that already hold mSelf, and Process returns false only once it has found one.
class TextSpider : public TWindowSpider {
public:
    explicit TextSpider(TTextEdit* self) : mSelf(self) {}
    bool Process(TWindow* w) override
    {
        TTextEdit* e = TWindow::GetCast<TTextEdit>(w);
        if (!e || e == mSelf || !e->GetEditList())
            return true;
        auto& l = *e->GetEditList();
        if (std::find(l.begin(), l.end(), mSelf) != l.end())
            return true;
        mFound = e->GetEditList();
        return false;
    }
    TTextEdit* mSelf;
    std::shared_ptr<std::list<TTextEdit*>> mFound;
};
}

TTextEdit::TTextEdit() : TText(false)
{
    mBlink = TClock::Create();
    mBlink->Reset();
    mBlink->Start();
    mFlags |= kTakesFocus;  // a fixed flag: set at construction
}

TTextEdit::~TTextEdit()
{
    // The keyboard must not stay up for an edit that is destroyed while it has focus.
    if (mFocus)
        if (THandheldPlatform* h = THandheldPlatform::GetInstance())
            h->HideKeyboard();
    // The shared list holds raw pointers, so this edit must leave it before its memory goes.
    Unregister();
}

// Does nothing once registered or while there is no modal parent. It is therefore called from
// several places, so that an edit placed in a dialog later still gets registered.
void TTextEdit::CheckRegistration()
{
    if (mList || !FindParentModal())
        return;
    // This animation drives OnTaskAnimate, which rebuilds the text and so keeps the caret
    // blinking.
    StartWindowAnimation(200, (TAnimTask::ERepeatType)1);
    TextSpider spider(this);
    FindParentModal()->ForEachChild(&spider, false);
    // Edits share ownership of the list, and the first one creates it. Each joins at the end, so
    // Tab order is the order of registration.
    mList = spider.mFound ? spider.mFound : std::make_shared<std::list<TTextEdit*>>();
    mList->push_back(this);
}

void TTextEdit::Unregister()
{
    if (mList) {
        mList->remove(this);
        // With the list pointer empty, CheckRegistration can join a list again later.
        mList.reset();
        StopWindowAnimation();
    }
}

bool TTextEdit::OnNewParent()
{
    CheckRegistration();
    return TText::OnNewParent();
}

void TTextEdit::Init(TWindowStyle& style)
{
    CheckRegistration();
    const bool password = style.GetBool(str("password"), false);
    const int length = (int)style.GetNumber(str("length"), 10);
    const str ignore = style.GetString(str("ignore"), str());
    mUtf8 = style.GetBool(str("utf8"), false);
    TWindowManager* wm = TWindowManager::GetInstance();
    // The string table is off only while the base class reads the style; the earlier setting is
    // put back afterwards.
    const bool old = wm ? wm->EnableStringTable(false) : false;
    // Set before TText::Init, so that text arriving during it is already masked. A false style
    // value does not clear a flag set earlier.
    if (password)
        mPassword = true;
    TText::Init(style);
    if (wm)
        wm->EnableStringTable(old);
    mMaxLength = length;
    SetIgnoreChars(ignore);
}

void TTextEdit::Draw()
{
    CheckRegistration();
    TText::Draw();
}

bool TTextEdit::OnTaskAnimate()
{
    UpdateText();
    return true;
}

// Replaces the whole text and puts the caret at its end. Neither mMaxLength nor mIgnore is applied
// here; those rules belong to typing and pasting.
void TTextEdit::SetText(const str& text)
{
    mText = cvToCodePoints(text);
    mCaret = (int)mText.size();
    UpdateText();
}

str TTextEdit::GetText() { return FromCodePoints(mText, 0, mText.size()); }

// Turns mText and mCaret into the markup that the base class shows. Code that changes either one
// must call this afterwards, or the display lags behind.
void TTextEdit::UpdateText()
{
    // One star per code point keeps mCaret valid as an index into the masked text too.
    str shown = mPassword ? str::dupchar((unsigned)mText.size(), '*') : GetText();
    // Typed text always prints as typed: it is escaped before the markup interpreter.
    str window = cvEscapeMarkup(shown);
    TWindowManager* wm = TWindowManager::GetInstance();
    if (wm && wm->GetFocus() == this) {
        if (THandheldPlatform* h = THandheldPlatform::GetInstance())
            h->SetKeyboardText(shown);
        const uint32_t t = mBlink->GetTime();
        // The caret blinks over 800 clock units: at 1000 the remainder is 200 and it is hidden, at
        // 1300 it is 500 and it shows. mCaretPhase limits redraw requests to the moments when this
        // changes.
        if (t % 800 <= 400) {
            if (mCaretPhase) {
                mCaretPhase = false;
                wm->InvalidateScreen();
            }
        } else {
            if (!mCaretPhase) {
                mCaretPhase = true;
                wm->InvalidateScreen();
            }
            std::vector<uint32_t> cps = cvToCodePoints(shown);
            // The two halves are escaped separately and the cursor tag goes between them
            // unescaped, since the markup interpreter must still recognise it.
            window = cvEscapeMarkup(FromCodePoints(cps, 0, (size_t)mCaret)) +
                     (mCaretOn ? str("<cursor>") : str()) +
                     cvEscapeMarkup(FromCodePoints(cps, (size_t)mCaret, cps.size()));
        }
    }
    TText::SetText(window);
}

// Asks whether an edit may go ahead; true lets the caller carry it out. Enter, Tab and refusals
// fall to the default and return false, so the inner kRefused call ends at once.
bool TTextEdit::KeyHit(eKeyType type, int key)
{
    switch (type) {
    case kCaretMove:
    case kPasteKey:
        return true;
    case kPrintable:
        // An edit without a graphic (zero size) cannot tell what prints: refused.
        if ((int)mText.size() < mMaxLength && mGraphic && mGraphic->IsCodePointPrintable(key, true))
            return true;
        KeyHit(kRefused, key);
        return false;
    default:
        return false;
    }
}

bool TTextEdit::DispatchKey(eKeyType type, const str& key)
{
    std::vector<uint32_t> c = cvToCodePoints(key);
    // Only the first code point is passed on, and an empty string counts as 0.
    return KeyHit(type, c.empty() ? 0 : (int)c[0]);
}

void TTextEdit::Backspace()
{
    if (mCaret <= 0)
        return;
    // With the caret at 2 in "abc" this removes the "b" and leaves the caret at 1.
    mText.erase(mText.begin() + (mCaret - 1));
    --mCaret;
    UpdateText();
}

// Returns whether the character was used up. Edits are made only with KeyHit's consent, and
// handled characters end in a change message.
bool TTextEdit::OnChar(const str& character)
{
    if (!mCaretOn)
        return false;
    std::vector<uint32_t> cps = cvToCodePoints(character);
    const uint32_t c = cps.empty() ? 0 : cps[0];
    bool handled = false;
    if (c == TEvent::kEscape) {
        return false;
    } else if (c == TEvent::kEnter) {
        handled = DispatchKey(kEnterKey, character);
    } else if (c == '\t' || c == TEvent::kTab) {
        if (!DispatchKey(kTabKey, character)) {
            TWindowManager* wm = TWindowManager::GetInstance();
            if (mList && wm) {
                auto it = std::find(mList->begin(), mList->end(), this);
                TTextEdit* target = this;
                // Tries every other edit in the list once, wrapping at the end: from C in A, B, C
                // it tries A first. Disabled ones are skipped, and if none is enabled the focus
                // stays here.
                for (size_t step = 1; step < mList->size() && it != mList->end(); ++step) {
                    ++it;
                    if (it == mList->end())
                        it = mList->begin();
                    if ((*it)->IsEnabled()) {
                        target = *it;
                        break;
                    }
                }
                wm->SetFocus(target);
            }
            return false;
        }
        handled = true;
    } else if (c == TEvent::kBackspace || c == 8) {
        if (mCaret == 0) {
            handled = DispatchKey(kRefused, character);
        } else if (!KeyHit(kCaretMove, (int)c)) {
            return false;
        } else {
            Backspace();
            handled = true;
        }
    } else if (c >= 32) {
        // Code points above 127 are accepted only in password or utf8 edits.
        if (c > 127 && !mPassword && !mUtf8)
            return false;
        if (std::find(mIgnore.begin(), mIgnore.end(), c) != mIgnore.end()) {
            // An ignored character is swallowed: it counts as handled, yet nothing is inserted.
            handled = true;
        } else if (!DispatchKey(kPrintable, character)) {
            return false;
        } else {
            mText.insert(mText.begin() + mCaret, c);
            ++mCaret;
            UpdateText();
            handled = true;
        }
    } else {
        handled = true;
    }
    // Handled does not mean changed: an ignored character also posts this message, so a listener
    // may find the text as it was.
    if (handled)
        if (TWindowManager* wm = TWindowManager::GetInstance())
            wm->PostWindowMessage(new TMessage(TMessage::kTextEditChanged, GetName(), nullptr));
    return handled;
}

bool TTextEdit::OnKeyDown(uint32_t key, unsigned modifiers)
{
    CheckRegistration();
    const int size = (int)mText.size();
    if (key == TEvent::kLeft) {
        if (mCaret == 0) {
            KeyHit(kRefused, 0);
            return true;
        }
        if (KeyHit(kCaretMove, 0)) {
            --mCaret;
            UpdateText();
            return true;
        }
    } else if (key == TEvent::kRight) {
        if (mCaret >= size) {
            KeyHit(kRefused, 0);
            return true;
        }
        if (KeyHit(kCaretMove, 0)) {
            ++mCaret;
            UpdateText();
            return true;
        }
    } else if (key == TEvent::kDelete) {
        if (mCaret < size) {
            // The caret stays put, because the text after it moves up. Unlike Backspace, this does
            // not ask KeyHit first.
            mText.erase(mText.begin() + mCaret);
            UpdateText();
        } else {
            KeyHit(kRefused, 0);
        }
        return true;
    } else if ((key == 'V' && (modifiers & 0x2)) || key == TEvent::kPaste) {
        TPlatform* p = TPlatform::GetInstance();
        str clip = p ? p->StringFromClipboard() : str();
        // Paste needs KeyHit's consent and a clip that is not empty, and a clip beyond ASCII needs
        // mUtf8. It replaces the whole text instead of inserting at the caret.
        if (KeyHit(kPasteKey, 0) && !clip.empty() && (mUtf8 || clip.is_ascii())) {
            std::vector<uint32_t> cps = cvToCodePoints(clip), kept;
            // The cut comes before the filter, so dropped characters count towards the limit: with
            // length 3 and "-" ignored, "a-bcd" becomes "ab". The max keeps a negative length from
            // turning into a huge size.
            if ((int)cps.size() > mMaxLength)
                cps.resize((size_t)std::max(0, mMaxLength));
            for (uint32_t c : cps)
                if (c >= 32 && std::find(mIgnore.begin(), mIgnore.end(), c) == mIgnore.end())
                    kept.push_back(c);
            mText.clear();
            mCaret = 0;
            if (!kept.empty()) {
                // Runs while mText is empty, so the length test does not count the old text. The
                // answer is not used.
                KeyHit(kPrintable, ' ');
                mText = kept;
                mCaret = (int)mText.size();
            }
            UpdateText();
            return true;
        }
    } else if (key > 'Z') {
        return false;
    }
    // Also reached when KeyHit denies a caret move or a paste. The key counts as handled unless
    // one of these modifier bits is held: 0x1 alone gives true, 0x2 gives false.
    return (modifiers & (0x2 | 0x4 | 0x8)) == 0;
}

void TTextEdit::OnSetFocus(TWindow*)
{
    // The destructor relies on this flag to know whether it has a keyboard to hide.
    mFocus = true;
    if (THandheldPlatform* h = THandheldPlatform::GetInstance()) {
        // The keyboard's field gets the shown text: a password stays masked there too.
        h->SetKeyboardText(mPassword ? str::dupchar((unsigned)mText.size(), '*') : GetText());
        h->ExposeKeyboard();
    }
}

void TTextEdit::OnLoseFocus(TWindow*)
{
    mFocus = false;
    if (THandheldPlatform* h = THandheldPlatform::GetInstance())
        h->HideKeyboard();
}

} // namespace ZI50
