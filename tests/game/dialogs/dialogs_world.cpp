/*
 * Puts a finished level in place for the win and lose dialogs, opens them from generated scripts
 * and reads back what their widgets show. Level hands its stage to Store, and this has to happen
 * before Open, since a win dialog opened without a level stays as its script made it. Run then
 * moves the fake clock and the dialog together, and Text and Visible look widgets up by name.
 */
#include "dialogs_world.h"
#include "cv/modalwindow.h"
#include "cv/textwindow.h"
#include "game_dialogs.h"
#include "settings.h"
#include "startup.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/level/stats.h"
#include "toskel/logic/gamelogic.h"

namespace dialogstest {

DialogsWorld::DialogsWorld()
{
    gamedialogs::Start(menus);
}

DialogsWorld::~DialogsWorld()
{
    // The members are destroyed after this body, so menus is still alive here; time, declared
    // before it, outlives it.
    gamedialogs::End(menus);
}

void DialogsWorld::Store(const Played& p, KStage& stage, const char* root)
{
    menus.Lua("vSelected = " + std::to_string(p.venue) + " gSelected = " + std::to_string(p.level));
    stage.mLevel = p.level;
    stage.mVenue = p.venue;
    stage.mScore = p.score;
    stage.mGoal = p.goal;
    stage.mExpert = p.expert;
    KStats::GetInstance()->setActualLevel(p.level);
    std::shared_ptr<sStats> s = KStats::GetInstance()->getStats(p.level);
    s->colorMatch = p.colorMatch;
    s->tipsRequest = p.tips;
    s->fastService = p.fastService;
    s->customersLostScore = p.lostScore;
    s->customersServed = p.served;
    // The root is selected before the dialog opens. shared_from_this needs a stage already held by
    // a shared_ptr, which Level ensures with make_shared.
    KGameLogic::selectNamedInstance(root);
    KGameLogic::getInstance(root)->addEntity(stage.shared_from_this());
}

ZI50::TWindow* DialogsWorld::Open(const std::string& screen, const std::string& body)
{
    return menus.OpenDialog(screen, body);
}

// Ticks are whole, so the time is rounded up: 100 ms makes 7 ticks, or 112 ms. Without a child
// named "dialog" the clock does not move.
void DialogsWorld::Run(ZI50::TWindow* dialog, int ms)
{
    ZI50::TWindow* inner = dialog ? dialog->GetChildWindow("dialog", -1) : nullptr;
    for (int t = 0; t < ms && inner; t += 16) {
        time.Advance(16);
        inner->OnTaskAnimate();
    }
}

std::string DialogsWorld::Text(const char* name)
{
    ZI50::TText* text = ZI50::TWindow::GetCast<ZI50::TText>(menus.Child(name));
    // The marker tells a missing or non-text child from an empty text.
    return text ? text->GetText().std_str() : "<none>";
}

bool DialogsWorld::Visible(const char* name)
{
    ZI50::TWindow* w = menus.Child(name);
    // A missing child reads as not visible too.
    return w && (w->GetFlags() & ZI50::TWindow::kVisible);
}

namespace {
// The list must end in nullptr. Rows lie 20 apart, so index 3 gets y = 60, and '#' stays until
// something sets the text.
std::string texts(const char* const* names)
{
    std::string out;
    for (int i = 0; names[i]; ++i)
        out += std::string("Text{ name = '") + names[i] + "', x = 0, y = " + std::to_string(i * 20) +
               ", w = 200, h = 20, label = '#' },\n";
    return out;
}
std::string buttons(const char* const* names)
{
    std::string out;
    for (int i = 0; names[i]; ++i)
        out += std::string("Button{ name = '") + names[i] + "', x = 300, y = " + std::to_string(i * 40) +
               ", w = 100, h = 30, Text{ name = 'label', x = 0, y = 0, w = 100, h = 30, label = '#' } },\n";
    return out;
}
const char* const kLines[] = {"levelText", "customersServedText", "hotelServiceText", "colorMatchingText",
                              "fastServiceText", "tipsText", "customersLostText", "totalText", nullptr};
} // namespace

std::string WinScript()
{
    const char* more[] = {"startBuksText", "infoItem", nullptr};
    const char* keys[] = {"next", "continue", "skip", nullptr};
    // Each texts call counts rows from zero, so startBuksText lies over levelText; the lookups go
    // by name, not position.
    return "MakeDialog{ name = 'win', DialogWin{ name = 'dialog', x = 0, y = 0, w = 800, h = 600,\n" +
           texts(kLines) + texts(more) +
           "Text{ name = 'txt_goal', x = 0, y = 400, w = 200, h = 20, label = 'Goal:' },\n"
           "Text{ name = 'txt_expert_goal', x = 0, y = 420, w = 200, h = 20, label = 'Expert:' },\n" +
           buttons(keys) + "} }\n";
}

std::string LoseScript()
{
    const char* more[] = {"lost", "title", "level", nullptr};
    const char* keys[] = {"goMap", "retry", nullptr};
    // The stars name no image, so a texture found on one was set after the script.
    return "MakeDialog{ name = 'gameover', DialogLose{ name = 'dialog', x = 0, y = 0, w = 800, h = 600,\n" +
           texts(kLines) + texts(more) +
           "Text{ name = 'txt_goal', x = 0, y = 400, w = 200, h = 20, label = 'Goal:' },\n"
           "Bitmap{ name = 'star1', x = 500, y = 0, w = 20, h = 20 },\n"
           "Bitmap{ name = 'star2', x = 520, y = 0, w = 20, h = 20 },\n"
           "Bitmap{ name = 'star3', x = 540, y = 0, w = 20, h = 20 },\n" +
           buttons(keys) + "} }\n";
}

} // namespace dialogstest
