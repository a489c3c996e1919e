// TCustomTextEdit: preset text, typing sounds, the enable window and the
// unfocused look.
#include "customtextedit.h"

#include "cv/event.h"
#include "cv/modalwindow.h"
#include "cv/platform.h"
#include "cv/richtext.h"
#include "cv/sound.h"
#include "cv/stringtable.h"
#include "cv/widgetapi.h"
#include "cv/windowmanager.h"
#include "cv/windowstyle.h"

using namespace ZI50;

namespace {

// The list ends with nullptr. KeyHit rebuilds these names from a number, including the group
// suffix, so a renamed or added sound needs a matching change there.
const char* const kTypingSounds[] = {
    "audio/sfx/sfx_typing_01.ogg?group=0", "audio/sfx/sfx_typing_02.ogg?group=0",
    "audio/sfx/sfx_typing_03.ogg?group=0", "audio/sfx/sfx_typing_04.ogg?group=0", nullptr};

} // namespace

TCustomTextEdit::TCustomTextEdit()
{
    mTypingSounds.AddAssets(kTypingSounds);
}

TCustomTextEdit::~TCustomTextEdit() = default;

void TCustomTextEdit::Init(TWindowStyle& style)
{
    mClearPending = style.GetBool("clearinitial", false);
    mEnableWindow = style.GetString("enablewindow", str());
    mRefusedWindow = style.GetString("refusedwindow", str());
    mStaleWindow = style.GetString("stalewindow", str());
    // In this class the limit only serves the refusal message; the typing itself is left to
    // TTextEdit.
    mMaxChars = (int)style.GetNumber("length", 10);
    TTextEdit::Init(style);
}

// Returns null for an empty name or when the edit is not inside a modal window. Callers then do
// nothing, which makes each of the named windows optional in the style.
TWindow* TCustomTextEdit::FindInDialog(const str& name) const
{
    TModalWindow* modal = name.empty() ? nullptr : FindParentModal();
    return modal ? modal->GetChildWindow(name, -1) : nullptr;
}

// An empty reason hides the window and leaves its old text in place. Other text is escaped first,
// so it is shown literally and not read as markup.
void TCustomTextEdit::ShowRefusal(const str& why)
{
    TWindow* target = FindInDialog(mRefusedWindow);
    if (!target)
        return;
    if (!why.empty())
        if (TTextApi* text = cvTextOf(target))
            text->SetText(cvEscapeMarkup(why));
    target->SetFlag(kVisible, !why.empty());
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->InvalidateScreen();
}

void TCustomTextEdit::HideStaleNote()
{
    TWindow* target = FindInDialog(mStaleWindow);
    // A note that is already hidden is left alone, which saves a screen redraw on each further
    // key.
    if (!target || !(target->GetFlags() & kVisible))
        return;
    target->SetFlag(kVisible, false);
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->InvalidateScreen();
}

str TCustomTextEdit::RefusalText(int key)
{
    TPlatform* platform = TPlatform::GetInstance();
    TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    // The reason is judged from the length alone: with a limit of 10, a refusal at 10 characters
    // reports a full field and one at 9 a bad letter. An unsuitable letter typed into a full field
    // therefore also gets the full message.
    bool full = (int)GetText().length_u() >= mMaxChars;
    const char* label = full ? "textedit_full" : "textedit_badletter";
    str count = str::getFormatted("%d", mMaxChars);
    str why = table ? table->GetString(label, count) : str();
    if (why.empty() || why.find("#####") >= 0)  // no such text in the table
        why = full ? str("At most ") + count + str(" characters.") : str("That character cannot be typed here.");
    (void)key;
    return why;
}

bool TCustomTextEdit::OnMouseUp(const TPoint& point)
{
    // The first click only removes the preset text and goes no further; later clicks reach TText.
    if (mClearPending) {
        mClearPending = false;
        SetText(str());
        return true;
    }
    return TText::OnMouseUp(point);
}

bool TCustomTextEdit::KeyHit(eKeyType type, int key)
{
    // The preset text must go before the base handles the key, or the first typed letter would be
    // added to it. Any key type triggers this, and it happens once, whether by key or by click.
    if (mClearPending) {
        mClearPending = false;
        SetText(str());
    }
    if (type == kPrintable || type == kCaretMove)
        HideStaleNote();
    // A key the base refuses plays no sound and leaves the enable window unchanged.
    if (!TTextEdit::KeyHit(type, key)) {
        // A refused letter says why, where the dialog has room for it.
        if (type == kPrintable)
            ShowRefusal(RefusalText(key));
        return false;
    }
    if (type == kPrintable) {
        // Only an accepted letter clears an earlier refusal; moving the caret or erasing leaves it
        // on screen.
        ShowRefusal(str());
        int n = mRandom.RandRange(1, 4);
        // A missing sound plays nothing (its load already reported it).
        std::shared_ptr<TSound> sound = std::dynamic_pointer_cast<TSound>(
            mTypingSounds.GetAsset(str::getFormatted("audio/sfx/sfx_typing_%02d.ogg?group=0", n)));
        if (sound)
            sound->Play(false, 0.0f);
        // Backspace arrives as a caret move, under either of two key codes, so erasing is
        // recognised in the branch below and not among the printable keys.
        TestEnable(+1);
    } else if (type == kCaretMove && (key == (int)TEvent::kBackspace || key == 8)) {
        TestEnable(-1);
    }
    return true;
}

void TCustomTextEdit::TestEnable(int delta)
{
    TWindow* target = FindInDialog(mEnableWindow);
    if (!target)
        return;
    int n = (int)GetText().length_u();
    // Both flags change together, so the window is either visible and usable or hidden and
    // disabled.
    target->SetFlag(kEnabled | kVisible, n + delta >= 1);
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->InvalidateScreen();
}

bool TCustomTextEdit::OnTaskAnimate()
{
    TWindowManager* manager = TWindowManager::GetInstance();
    TWindow* focus = manager ? manager->GetFocus() : nullptr;
    // Focus is compared by window name, so a focused window of the same name counts as this one.
    // Only the unfocused picture is set here, on the parent, and only if that parent is an image.
    if (!focus || focus->GetName() != GetName()) {
        if (TImageApi* image = cvImageOf(GetParent()))
            image->SetTextureByName("backgrounds/line_out", 1.0f);
    }
    return TTextEdit::OnTaskAnimate();
}
