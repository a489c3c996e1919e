// The level dialogs' shared helpers and the score count-up.
// Depends on dialogcommon.h, the text, button and window classes, the
// string table and the sound factory.
#include "tarrowin/dialogs/dialogcommon.h"
#include "cv/button.h"
#include "cv/dbg.h"
#include "cv/platform.h"
#include "cv/sound.h"
#include "cv/stringtable.h"
#include "cv/message.h"
#include "cv/textwindow.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include "toskel/factory.h"
#include "toskel/media/gameaudio.h"
#include <string>

namespace kdialog {

// Finds and fills the level dialogs' named child windows, and counts a score up line by line. The
// text and visibility helpers go through child, so a missing window is skipped, not dereferenced.
// For the count-up, setPoints supplies the figures, repeated advance calls move through the lines
// one phase at a time, and finish jumps to the end from wherever it stands. mPhase is the index
// shared by the line names, value and exactSum.
ZI50::TWindow* child(ZI50::TWindow* dialog, const char* name, bool required)
{
    ZI50::TWindow* found = dialog ? dialog->GetChildWindow(name, -1) : nullptr;
    // A look-up that returns the dialog itself counts as not found, so callers never change the
    // dialog in place of its child.
    if (found == dialog)
        found = nullptr;
    if (!found && required)
        ZI50::cvWriteDbg("Warning: %s has no child window \"%s\"; its script must give one",
                         dialog ? dialog->GetTypeName() : "a dialog", name);
    return found;
}

void setText(ZI50::TWindow* dialog, const char* name, const ZI50::str& text)
{
    ZI50::TWindow* window = child(dialog, name);
    if (ZI50::TText* label = ZI50::TWindow::GetCast<ZI50::TText>(window))
        label->SetText(text);
    else if (ZI50::TButton* button = ZI50::TWindow::GetCast<ZI50::TButton>(window))
        button->SetLabel(text);
}

ZI50::str getText(ZI50::TWindow* dialog, const char* name)
{
    ZI50::TWindow* window = child(dialog, name, false);
    if (ZI50::TText* label = ZI50::TWindow::GetCast<ZI50::TText>(window))
        return label->GetText();
    if (ZI50::TButton* button = ZI50::TWindow::GetCast<ZI50::TButton>(window))
        return button->GetLabel();
    return ZI50::str();
}

void show(ZI50::TWindow* dialog, const char* name, bool visible, bool required)
{
    if (ZI50::TWindow* window = child(dialog, name, required))
        window->SetFlag(ZI50::TWindow::kVisible, visible);
}

ZI50::str lookUp(const ZI50::str& key, const ZI50::str& p1)
{
    ZI50::TPlatform* platform = ZI50::TPlatform::GetInstance();
    ZI50::TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    // Without a string table the caller gets this visible marker instead of an empty text.
    return table ? table->GetString(key, p1) : ZI50::str("#####");
}

ZI50::str intToString(int n)
{
    return ZI50::str(std::to_string(n).c_str());
}

void playSound(const char* name)
{
    if (std::shared_ptr<KGameAssetSound> asset = KFactory::createSound(name))
        if (std::shared_ptr<ZI50::TSound> sound = asset->getSound())
            sound->Play(false, 0.0f);
}

void showLostGroups(ZI50::TWindow* dialog, int groups)
{
    // The look-up with required false comes first, so a dialog without this caption passes with no
    // warning. Zero groups leave the caption as it is.
    if (groups > 0 && child(dialog, "win_customers_lostCaption", false))
        setText(dialog, "win_customers_lostCaption", lookUp("win_customers_lost_count", intToString(groups)));
}

void callScreenScript(ZI50::TWindow* from, const char* function)
{
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    ZI50::TWindowScript* script = manager ? manager->GetScript() : nullptr;
    if (!script)
        return;
    // The name is pasted into the Lua text twice and must be a valid Lua expression. The test runs
    // when the queued function is called, not now, so a name that is nil at that moment is
    // skipped.
    script->DoLuaString(ZI50::str::getFormatted(
        "table.insert(gCommandQueue, function() if %s then %s() end end)", function, function));
    // Posted after the insert, so the entry is already in the queue when the message is handled.
    manager->PostWindowMessage(new ZI50::TMessage(ZI50::TMessage::kCommandOnly, ZI50::str(), from));
}

} // namespace kdialog

// The order must match the cases in value, because advance uses one index for both.
const char* const KScoreCountUp::kLineNames[kLines] = {"hotelServiceText", "colorMatchingText", "fastServiceText",
                                                      "tipsText", "customersLostText"};

KScoreCountUp::KScoreCountUp()
    : mPhase(0), mPhaseTime(0), mHotelService(0), mColorMatching(0), mFastService(0), mTips(0), mCustomersLost(0),
      mTotal(0)
{
}

void KScoreCountUp::setPoints(int score, int colorMatching, int tips, int fastService, int customersLost)
{
    mColorMatching = colorMatching;
    mTips = tips;
    mFastService = fastService;
    mCustomersLost = customersLost;
    // Hotel service is what the other lines leave over, so the five always add up to the score. A
    // score of 1000 with 200, 150, 100 and -50 leaves 600.
    mHotelService = score - colorMatching - tips - fastService - customersLost;
    mTotal = score;
}

int KScoreCountUp::value(int line) const
{
    switch (line) {
    case 0: return mHotelService;
    case 1: return mColorMatching;
    case 2: return mFastService;
    case 3: return mTips;
    case 4: return mCustomersLost;
    default: return 0;
    }
}

// Adds the full values of the first lines; 0 gives 0, and counts above kLines stop at the last
// line.
int KScoreCountUp::exactSum(int lines) const
{
    int sum = 0;
    for (int i = 0; i < lines && i < kLines; ++i)
        sum += value(i);
    return sum;
}

KScoreCountUp::Step KScoreCountUp::advance(int ms, ZI50::TWindow* dialog)
{
    Step step;
    if (isFinished())
        return step;
    mPhaseTime += ms;
    const int duration = phaseDuration(mPhase);
    const float t = (float)mPhaseTime / (float)duration;
    // The fraction is cut off: a value of 75 at half the duration shows 37. A late call can push t
    // above 1 and overshoot, which the block below corrects within the same call.
    const int shown = (int)((float)value(mPhase) * t);
    kdialog::setText(dialog, kLineNames[mPhase], kdialog::intToString(shown));
    mTotal = exactSum(mPhase) + shown;
    // The comparison is strict, so reaching the duration exactly shows the full value but leaves
    // the phase open until a later call adds time.
    if (mPhaseTime > duration) {
        kdialog::setText(dialog, kLineNames[mPhase], kdialog::intToString(value(mPhase)));
        mTotal = exactSum(mPhase + 1);
        // Time beyond the duration is dropped, not carried over, so one call ends at most one
        // phase however large ms is.
        mPhaseTime = 0;
        step.endedPhase = mPhase;
        mPhase += 1;
        step.finished = isFinished();
    }
    kdialog::setText(dialog, "totalText", ZI50::str::getFormatted("%d", mTotal));
    return step;
}

// Writes every line's exact value, including those already counted. It returns no Step, so the
// caller gets no finished signal from here.
void KScoreCountUp::finish(ZI50::TWindow* dialog)
{
    mPhase = kFinished;
    for (int i = 0; i < kLines; ++i)
        kdialog::setText(dialog, kLineNames[i], kdialog::intToString(value(i)));
    mTotal = exactSum(kLines);
    kdialog::setText(dialog, "totalText", ZI50::str::getFormatted("%d", mTotal));
}
