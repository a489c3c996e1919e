/*
 * Runs the win dialog and its VIP suite without the game program, so tests can drive them through
 * Lua calls, screen points and a hand-moved clock. The constructor starts the menus and registers
 * the first hotel's frame maps. Star-bucks, owned items and extra maps are then set before Open
 * puts a won stage into the logic root, builds the dialog from the script below and shows the
 * suite. Afterwards Run moves time on, while Calls, Visible and Text read back what happened.
 */
#include "vip_world.h"
#include "cv/textwindow.h"
#include "game_dialogs.h"
#include "cv/button.h"
#include "settings.h"
#include "startup.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/stage/stage.h"
#include "tarrowin/level/stats.h"
#include "toskel/logic/gamelogic.h"
#include "addons/fxsprite/fxfactory.h"
#include <fstream>
#include <sstream>

namespace viptest {

namespace {
// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string rather
// than an error.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The three functions at the end only note their arguments, as in "all(2,3)" or "next(true)".
// Tests compare these strings exactly, so a change of format here breaks them.
const char* const kScript = R"(
MakeDialog{ name = 'win', DialogWin{ name = 'dialog', x = 0, y = 0, w = 1024, h = 768,
    Text{ name = 'levelText', x = 0, y = 0, w = 100, h = 20, label = '#' },
    Text{ name = 'customersServedText', x = 0, y = 20, w = 100, h = 20, label = '#' },
    Text{ name = 'hotelServiceText', x = 0, y = 40, w = 100, h = 20, label = '#' },
    Text{ name = 'colorMatchingText', x = 0, y = 60, w = 100, h = 20, label = '#' },
    Text{ name = 'fastServiceText', x = 0, y = 80, w = 100, h = 20, label = '#' },
    Text{ name = 'tipsText', x = 0, y = 100, w = 100, h = 20, label = '#' },
    Text{ name = 'customersLostText', x = 0, y = 120, w = 100, h = 20, label = '#' },
    Text{ name = 'totalText', x = 0, y = 140, w = 100, h = 20, label = '#' },
    Text{ name = 'txt_goal', x = 0, y = 160, w = 100, h = 20, label = 'Goal:' },
    Text{ name = 'txt_expert_goal', x = 0, y = 180, w = 100, h = 20, label = 'Expert:' },
    Text{ name = 'startBuksText', x = 470, y = 14, w = 130, h = 46, label = '#' },
    Button{ name = 'next', x = 300, y = 500, w = 100, h = 30 },
    Button{ name = 'continue', x = 734, y = 10, w = 100, h = 30 },
    Button{ name = 'skip', x = 804, y = 16, w = 100, h = 30 },
    Button{ name = 'nextTutorial', x = 0, y = 0, w = 100, h = 30 },
    Bitmap{ name = 'infoItem', x = 232, y = 234, w = 560, h = 300,
        Text{ name = 'itemName', x = 0, y = 40, w = 400, h = 20, label = '#' },
        Text{ name = 'costText', x = 0, y = 0, w = 400, h = 20, label = '#' },
        Text{ name = 'questionB', x = 0, y = 20, w = 400, h = 20, label = '#' },
        Button{ name = 'yesBuy', x = 0, y = 100, w = 100, h = 30 },
        Button{ name = 'noBuy', x = 200, y = 100, w = 100, h = 30 },
        Button{ name = 'ok', x = 100, y = 100, w = 100, h = 30 } },
} }
vip_buttons = { x1 = -14, y1 = -8, x2 = 62, y2 = 92 }
gCalls = {}
function showAllItemsPurchased(v, m) table.insert(gCalls, 'all(' .. v .. ',' .. m .. ')') end
function showAllItemsPurchasedBefore(v) table.insert(gCalls, 'before(' .. v .. ')') end
function showButtonNextTutorial(s) table.insert(gCalls, 'next(' .. tostring(s) .. ')') end
)";

} // namespace

int FrameRow(int k)
{
    return 10 * k;
}

VipWorld::VipWorld()
{
    gamedialogs::Start(menus);
    const std::string assets = std::string(VANTREL_SOURCE_DIR) + "/data/bundle/assets/";
    // Each map is registered under its path below assets/, while its text is read from the full
    // path.
    for (const char* map : {"hotel/winitems/gui1.xml", "hotel/winitems/venue1/items1_0.xml",
                            "hotel/winitems/venue1/items1_2.xml", "hotel/winitems/venue1/items1_3.xml",
                            "hotel/winitems/venue1/items1_4.xml", "hotel/winitems/venue1/icons1.xml",
                            "hotel/winitems/venue1/icons1locked.xml", "hotel/winitems/venue1/customer.xml"})
        menus.AddFile(map, slurp(assets + map));
}

VipWorld::~VipWorld()
{
    // The fixture shares ownership of the suite, so it lets go before the menus are ended.
    room.reset();
    gamedialogs::End(menus);
    KFxFactory::deleteInstance();
}

void VipWorld::Give(int venue, int starBucks)
{
    // Converts a venue to its first level: venue 1 gives 1, venue 3 gives 21.
    KGameGlobal::GetInstance()->setStartBucks(starBucks, 10 * venue - 9);
}

void VipWorld::Own(int firstItem, int count)
{
    // Numbers run across all hotels, ten to each: item 1 of venue 4 is 31. A count of zero stores
    // nothing.
    for (int n = firstItem; n < firstItem + count; ++n)
        KGameGlobal::GetInstance()->setSpecialRoomItemBought(n);
}

void VipWorld::Open(int level)
{
    auto stage = std::make_shared<KStage>();
    menus.Lua("vSelected = " + std::to_string((level - 1) / 10 + 1) + " gSelected = " + std::to_string(level));
    stage->mLevel = level;
    // Levels 1 to 10 belong to venue 1 and 11 to 20 to venue 2; taking one off first keeps level
    // 10 in venue 1.
    stage->mVenue = (level - 1) / 10 + 1;
    // The score passes the goal but stays below the expert goal.
    stage->mScore = 2000;
    stage->mGoal = 1500;
    stage->mExpert = 2200;
    KStats::GetInstance()->setActualLevel(level);
    KGameLogic::selectNamedInstance("game");
    KGameLogic::getInstance("game")->addEntity(stage);
    top = menus.OpenDialog("win", kScript);
    dialog = ZI50::TWindow::GetCast<KDialogWin>(top ? top->GetChildWindow("dialog", -1) : nullptr);
    // Without a dialog, room stays null, which callers can assert on.
    if (!dialog)
        return;
    menus.Lua("showRoom()");
    room = dialog->getItemsWin();
    // Two ticks of 16 ms.
    Run(32);
}

void VipWorld::Run(int ms)
{
    // Time moves in whole ticks, so ms is rounded up: 100 runs seven ticks, 112 ms. A test that
    // destroys the dialog must null the pointer, which makes this loop do nothing.
    for (int t = 0; t < ms && dialog; t += 16) {
        time.Advance(16);
        dialog->OnTaskAnimate();
    }
}

ZI50::TPoint VipWorld::Button(int i)
{
    // Item 4 gives (518, 699).
    return ZI50::TPoint(146 + 88 * i + 20, 659 + 40);
}

std::string VipWorld::Calls()
{
    // Each function leaves the queue before it runs, so one that queues another is drained too.
    // gCalls is emptied last, so the next call reports only newer entries, joined by spaces.
    menus.Lua("while #gCommandQueue > 0 do table.remove(gCommandQueue, 1)() end "
              "gCallsText = table.concat(gCalls, ' ') gCalls = {}");
    return menus.Str("gCallsText");
}

bool VipWorld::Visible(const char* name)
{
    ZI50::TWindow* w = menus.Child(name);
    // A missing widget counts as not visible.
    return w && (w->GetFlags() & ZI50::TWindow::kVisible);
}

std::string VipWorld::Text(const char* name)
{
    ZI50::TText* text = ZI50::TWindow::GetCast<ZI50::TText>(menus.Child(name));
    // The marker tells a missing text widget from one with an empty label.
    return text ? text->GetText().std_str() : "<none>";
}

void VipWorld::Map(const std::string& name, const std::vector<std::string>& frames)
{
    std::string xml = "<sequence name=\"m\"><img name=\"m\" w=\"10\" h=\"200\"/><framelist>";
    // Names come without ".png", which is added here. The third name (k = 2) starts at y = 20; the
    // declared height of 200 has room for 20 frames.
    for (size_t k = 0; k < frames.size(); ++k)
        xml += "<frame name=\"" + frames[k] + ".png\" x=\"0\" y=\"" + std::to_string(FrameRow((int)k)) +
               "\" w=\"10\" h=\"10\" regx=\"0\" regy=\"0\"/>";
    menus.AddFile(name, xml + "</framelist></sequence>");
}

} // namespace viptest
