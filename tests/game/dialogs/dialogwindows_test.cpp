// The game's window classes: every engine and game window class answers a
// checked cast exactly as its place in the class tree says (a plain window is
// no level window, the endless intro is a level intro); and the scene dialogs
// a script opens by type name are level windows that tick and draw the
// selected logic root on their modal window's clock.
#include "chooseplayer.h"
#include "credits.h"
#include "customtextedit.h"
#include "cv/button.h"
#include "cv/image.h"
#include "cv/layeredwindow.h"
#include "cv/modalwindow.h"
#include "cv/screen.h"
#include "cv/slider.h"
#include "cv/textedit.h"
#include "cv/textwindow.h"
#include "cv/xsell.h"
#include "game.h"
#include "help.h"
#include "loading.h"
#include "lua_testutil.h"
#include "mainmenu.h"
#include "menus_world.h"
#include "options.h"
#include "rollover.h"
#include "screenfade.h"
#include "startup.h"
#include "tarrowin/dialogs/gamewindows.h"
#include "tarrowin/upgrades/gameupgrades.h"
#include "tarrowin/upgrades/upgradesbutton.h"
#include "toskel/input/gameinput.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/logic/kwindow.h"
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using ZI50::TWindow;

namespace {

template <class... T> struct Types {};

using Windows = Types<TWindow, ZI50::TModalWindow, ZI50::TLayeredWindow, ZI50::TButton, ZI50::TImage, ZI50::TText,
                      ZI50::TTextEdit, ZI50::TSlider, ZI50::TScreen, ZI50::TXSellWindow, KWindow, TGame,
                      KGameEndless, TMainMenu, TLoading, TOptions, TChoosePlayer, TCredits, TRolloverWindow,
                      TCustomCursor, TScreenFade, THelp, TCustomTextEdit, KUpgradesButton, KMetamap,
                      KMetamapEndless, KComic, KDialogWin, KDialogLose, KDialogIntroLevel, KDialogIntroEndless,
                      KDialogUpgrade, KDialogUpgradeStarFx>;

struct Named {
    TWindow* window;
    std::string name;
};

template <class... Targets>
void castToEach(const Named& o, Types<Targets...>, const std::vector<std::string>& names)
{
    size_t t = 0;
    (
        [&] {
            const bool isA = dynamic_cast<Targets*>(o.window) != nullptr;
            Targets* cast = TWindow::GetCast<Targets>(o.window);
            EXPECT_EQ(cast != nullptr, isA) << o.name << " as " << names[t];
            if (cast) {
                EXPECT_EQ(static_cast<TWindow*>(cast), o.window);
            }
            ++t;
        }(),
        ...);
}

template <class T> TWindow* make() { return new T; }
template <> TWindow* make<ZI50::TLayeredWindow>() { return new ZI50::TLayeredWindow(2); }

template <class... Objects>
std::vector<Named> makeAll(Types<Objects...>)
{
    return {Named{make<Objects>(), std::string()}...};
}

// The dialog screens as their scripts open them.
struct DialogCase {
    const char* typeName;
    const char* className;
    bool levelIntro;
    // The logic root the dialog empties and selects for itself, if any.
    const char* ownRoot;
    // Whether the dialog's Draw draws the root's entity tree (the star effect
    // window draws only the shop's stars).
    bool drawsRoot;
};
const DialogCase kDialogs[] = {
    {"DialogWin", "KDialogWin", false, nullptr, true},
    {"DialogLose", "KDialogLose", false, nullptr, true},
    {"DialogIntroLevel", "KDialogIntroLevel", true, "game", true},
    {"DialogIntroEndless", "KDialogIntroEndless", true, "game", true},
    {"DialogUpgrade", "KDialogUpgrade", false, "upgrades", true},
    {"DialogUpgradeStarFx", "KDialogUpgradeStarFx", false, nullptr, false},
};

struct Steps : KGameEntity {
    int steps = 0;
    int draws = 0;
    void onUpdate(int) override { ++steps; }
    void draw() override { ++draws; }
};
} // namespace

TEST(WindowIdentity, EveryPairOfClassesCastsAsTheClassTreeSays)
{
    menustest::MenusWorld world;  // some game windows bind Lua functions when made
    std::vector<Named> objects = makeAll(Windows());
    std::vector<std::string> names;
    for (Named& o : objects) {
        o.name = o.window->GetTypeName();
        names.push_back(o.name);
    }
    // Each class names itself.
    const std::set<std::string> distinctNames(names.begin(), names.end());
    EXPECT_EQ(distinctNames.size(), objects.size());
    for (const Named& o : objects)
        castToEach(o, Windows(), names);
    EXPECT_STREQ(objects[10].window->GetTypeName(), "KWindow");

    // The casts the game makes, spelled out.
    TWindow plain;
    EXPECT_FALSE(TWindow::GetCast<KWindow>(&plain));
    EXPECT_FALSE(TWindow::GetCast<KWindow>(static_cast<TWindow*>(nullptr)));
    EXPECT_TRUE(TWindow::GetCast<KDialogIntroLevel>(objects[30].window));  // the endless intro
    EXPECT_FALSE(TWindow::GetCast<KDialogIntroEndless>(objects[29].window));
    for (Named& o : objects)
        delete o.window;
}

TEST(WindowIdentity, ClassIdsAreDistinctAndCreateTheirClass)
{
    const ZI50::TWindowClassId ids[] = {
        TWindow::ClassId(),          KWindow::ClassId(),           KMetamap::ClassId(),
        KMetamapEndless::ClassId(),  KComic::ClassId(),            KDialogWin::ClassId(),
        KDialogLose::ClassId(),      KDialogIntroLevel::ClassId(), KDialogIntroEndless::ClassId(),
        KDialogUpgrade::ClassId(),   KDialogUpgradeStarFx::ClassId(), TCustomCursor::ClassId(),
        ZI50::TModalWindow::ClassId(), ZI50::TLayeredWindow::ClassId()};
    EXPECT_EQ(std::set<ZI50::TWindowClassId>(std::begin(ids), std::end(ids)).size(), std::size(ids));
    // A creatable class makes a window of exactly that class; one that is not
    // creatable makes nothing.
    TWindow* made = TWindow::CreateFromId(KDialogIntroEndless::ClassId());
    ASSERT_TRUE(made);
    EXPECT_STREQ(made->GetTypeName(), "KDialogIntroEndless");
    delete made;
    EXPECT_EQ(TWindow::CreateFromId(TCustomCursor::ClassId()), nullptr);
}

TEST(SceneDialogs, ScriptsOpenThemAsLevelWindowsThatTickTheSelectedRoot)
{
    for (const DialogCase& c : kDialogs) {
        SCOPED_TRACE(c.typeName);
        luatest::FakeTime time(1000);
        KGameLogic::deleteAllInstances();
        menustest::MenusWorld world;
        VantrelRegisterWindowTypes(&world.manager());
        KGameLogic::selectNamedInstance("outro");
        auto steps = std::make_shared<Steps>();
        KGameLogic::getInstance()->addEntity(steps);

        ZI50::TModalWindow* top = world.OpenDialog(
            "dlg", std::string("MakeDialog{ ") + c.typeName + "{ name = 'dialog', x = 0, y = 0, w = 800, h = 600 } }");
        ASSERT_TRUE(top);
        TWindow* dialog = world.Child("dialog");
        ASSERT_TRUE(dialog);
        EXPECT_STREQ(dialog->GetTypeName(), c.className);
        KWindow* level = TWindow::GetCast<KWindow>(dialog);
        ASSERT_TRUE(level);
        EXPECT_EQ(TWindow::GetCast<KDialogIntroLevel>(dialog) != nullptr, c.levelIntro);
        // The intro dialogs empty the root "game" and select it for their
        // preview, the upgrade dialog the root "upgrades" for its shop: the
        // counting entity joins the root they tick.
        if (c.ownRoot) {
            EXPECT_EQ(KGameLogic::getSelectedName(), c.ownRoot);
            KGameLogic::getInstance()->addEntity(steps);
        }

        // 40 ms of the modal's clock: two 16 ms steps of the selected root.
        time.Advance(40);
        world.manager().Update(0.04f);
        EXPECT_EQ(steps->steps, 2);
        // Drawing the dialog draws the root's entity tree.
        level->Draw();
        EXPECT_EQ(steps->draws, c.drawsRoot ? 1 : 0);
        world.manager().PopModal(top->GetName());
        world.manager().Update(0.0f);
        // The upgrade dialog's shop keeps the coming level's stage: it goes
        // before the services the stage's teardown calls.
        KGameUpgrades::deleteInstance();
        KGameLogic::deleteAllInstances();
        KGameInput::DeleteInstance();
    }
}
