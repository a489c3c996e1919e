// VantrelEnter and VantrelExit: the game's start-up and shut-down steps in
// their order, with the table of window types the game's scripts create.
#include "startup.h"
#include "addons/fxsprite/fxfactory.h"
#include "cv/dbg.h"
#include "cv/gamestate.h"
#include "cv/handheld.h"
#include "cv/platform.h"
#include "cv/renderer.h"
#include "cv/script.h"
#include "cv/stringtable.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include "chooseplayer.h"
#include "credits.h"
#include "customtextedit.h"
#include "events.h"
#include "game.h"
#include "help.h"
#include "hiscore.h"
#include "loading.h"
#include "mainmenu.h"
#include "options.h"
#include "rollover.h"
#include "screenfade.h"
#include "serversubmit.h"
#include "settings.h"
#include "tarrowin/dialogs/gamewindows.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/upgrades/gameupgrades.h"
#include "tarrowin/upgrades/upgradesbutton.h"
#include "tarrowin/upgrades/upgradesmanager.h"
#include "datanotice.h"
#include "toskel/cursor/gamecursor.h"
#include "toskel/gameflow/gameflow.h"
#include "toskel/input/gameinput.h"
#include "toskel/logic/gamelogic.h"

#include "toskel/media/gameaudio.h"
#include "toskel/media/gamelibrary.h"
#include "toskel/media/resourcebuilding.h"

const char* const kMainLoopScript = "scripts/mainloop.lua";
const char* const kTransitionsFile = "transitions.csv";
const char* const kInitialScreen = "mainmenu";

namespace {

ZI50::TScript* startupScript()
{
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    return manager ? manager->GetScript() : nullptr;
}

template <class T> void addType(ZI50::TWindowManager* manager, const char* name)
{
    manager->AddWindowType(name, T::ClassId());
}

} // namespace

void VantrelRegisterWindowTypes(ZI50::TWindowManager* manager)
{
    if (!manager)
        return;
    // Each name becomes a constructor of the window scripts. "Button" (and
    // "TextEdit") replace the engine's widgets of those names.
    addType<TGame>(manager, "GameWindow");
    addType<KGameEndless>(manager, "GameWindowEndless");
    addType<TMainMenu>(manager, "MainMenu");
    addType<TLoading>(manager, "Loading");
    addType<TOptions>(manager, "OptionsWindow");
    addType<THiscore>(manager, "HiscoreWindow");
    addType<TChoosePlayer>(manager, "ChoosePlayerWindow");
    addType<TCredits>(manager, "CreditsWindow");
    addType<TRolloverWindow>(manager, "RolloverWindow");
    addType<KMetamap>(manager, "Metamap");
    addType<KMetamapEndless>(manager, "MetamapEndless");
    addType<KUpgradesButton>(manager, "Button");
    addType<KDialogWin>(manager, "DialogWin");
    addType<KDialogLose>(manager, "DialogLose");
    addType<KDialogUpgrade>(manager, "DialogUpgrade");
    addType<KDialogUpgradeStarFx>(manager, "DialogUpgradeStarFx");
    addType<KDialogIntroLevel>(manager, "DialogIntroLevel");
    addType<KComic>(manager, "Comic");
    addType<TRolloverWindow>(manager, "RolloverWindow");
    addType<KDialogIntroEndless>(manager, "DialogIntroEndless");
    addType<TScreenFade>(manager, "ScreenFade");
    addType<THelp>(manager, "HelpWindow");
    TServerSubmit::Register(manager);
    addType<TCustomTextEdit>(manager, "TextEdit");
}

void VantrelDeclareMetrics()
{
    ZI50::TGameState* bus = ZI50::TGameState::GetInstance();
    if (!bus)
        return;
    bus->SetState("SessionTime", 1);
    bus->SetState("begin-session", "SessionData");
    bus->SetState("add-value", ZI50::TPlatform::GetConfig(ZI50::TPlatform::kGameVersion, ""));
    bus->SetState("add-timer", "SessionTime");
    bus->SetState("add-state", "LastGameHiScore");
    bus->SetState("add-state", "HighestSwarmLevel");
    bus->SetState("end-session", "SessionData");
    static const char* const kProgress[] = {"15", "30", "45", "59"};
    for (const char* minutes : kProgress) {
        ZI50::str block = ZI50::str("Progress-") + minutes;
        bus->SetState(ZI50::str("begin-elapsed(") + minutes + ")", block);
        bus->SetState("add-state", "PlayedSimpleGame");
        bus->SetState(ZI50::str("end-elapsed(") + minutes + ")", block);
    }
}

void VantrelPublishCursors()
{
    KGameCursor::Initialize();
    int ids[3];
    for (int& id : ids)
        id = KGameCursor::AddCustomCursor(nullptr, nullptr, ZI50::TPoint(0, 0));
    if (ZI50::TScript* script = startupScript()) {
        script->DoLuaString(ZI50::str::getFormattedUnsafe(
            "gStarClickID = %d; gStarRolloverID = %d; gStarStandardID = %d;", ids[0], ids[1], ids[2]));
    }
}

namespace {

// A text the main menu shows: a string table without it is no table of the
// game's (the file missing, garbage, or another program's).
const char kStringProbe[] = "mainmenu_story_mode";

// A catalogue without the upgrades of one of the five hotels (the file
// missing, empty or garbage): that hotel's shop would sell nothing.
bool VantrelDamagedCatalogue()
{
    ZI50::str empty;
    for (int venue = 1; venue <= 5; ++venue)
        if (KUpgradesManager::GetInstance()->getUpgradesList(venue).empty())
            empty += ZI50::str::getFormattedUnsafe(empty.empty() ? "%d" : ", %d", venue);
    if (empty.empty())
        return false;
    ZI50::cvWriteDbg("ERROR: \"upgrades.csv\" is missing or damaged: no upgrade of hotel(s) %s could be read; "
                     "their shops sell nothing", empty);
    return true;
}

// A string table without the texts the screens name (the file missing or
// garbage): every label would read "#####".
bool VantrelDamagedStrings()
{
    ZI50::TPlatform* platform = ZI50::TPlatform::GetInstance();
    ZI50::TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    ZI50::str text;
    if (table && table->Lookup(kStringProbe, &text))
        return false;
    ZI50::cvWriteDbg("ERROR: \"strings.xml\" is missing or damaged: it holds %u text(s) and none for \"%s\"; "
                     "the screens show \"#####\" for their texts", table ? unsigned(table->GetCount()) : 0u,
                     kStringProbe);
    return true;
}

} // namespace

void VantrelEnter(ZI50::TPlatform* platform, const char* commandLine)
{
    (void)platform;
    (void)commandLine;
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();

    if (ZI50::TRenderer* renderer = ZI50::TRenderer::PeekInstance())
        renderer->SetOption("texture_rectangle", "1");
    VantrelDeclareMetrics();
    TSettings::CreateSettings()->InitGameToSettings();
    // A game stopped between a won level's commit and the high scores' write
    // left them behind the saved progress: they catch up now.
    KGameGlobal::catchUpHighScore();
    VantrelRegisterWindowTypes(manager);
    VantrelPublishCursors();

    std::shared_ptr<KGameFlow> flow = KGameFlow::GetInstance();
    flow->loadScreensFromFile(kTransitionsFile);
    bool startupDamagedFlow = false;
    // A missing or damaged flow would leave a blank screen: name the file,
    // start on the main menu all the same and tell the player.
    flow->setInitialScreen(kInitialScreen);
    if (flow->getScreenId(kInitialScreen) < 0 || !flow->hasTransition("start")) {
        ZI50::cvWriteDbg("ERROR: \"%s\" is missing or damaged: it has no \"start\" row on the screen \"%s\" "
                         "(%u screens read)", kTransitionsFile, kInitialScreen, unsigned(flow->getScreenCount()));
        flow->addScreen(kInitialScreen);
        flow->addTransition("start", kInitialScreen, kInitialScreen, false, 0, 0, ZI50::str(), "audio/music/mainmenu");
        flow->setInitialScreen(kInitialScreen);
        startupDamagedFlow = true;
    }

    KUpgradesManager::GetInstance()->init();
    const bool damagedData = VantrelDamagedCatalogue() | VantrelDamagedStrings();
    KGameAudio::getInstance();
    KResourceBuildingListener::Initialize();
    // The developer console acts only in cheat mode, and only with its windows.
    if (ZI50::TPlatform::IsEnabled(ZI50::TPlatform::kCheatMode))
        gLuaConsole.CreateWindows();

    ZI50::TScript* script = startupScript();
    if (!script || !script->RunScript(kMainLoopScript))
        ZI50::cvWriteDbg("ERROR: VantrelEnter: %s did not run; no screen is shown", kMainLoopScript);
    else if (startupDamagedFlow || damagedData)
        kQueueMessageBox(kDataDamagedText);
    if (ZI50::THandheldPlatform* handheld = ZI50::THandheldPlatform::GetInstance())
        handheld->ClearAllInputEvents();
}

void VantrelExit(ZI50::TPlatform* platform)
{
    (void)platform;
    // Everything after this line is the program's end, not play: the last
    // frame has been drawn (and captured, for a screenshot).
    ZI50::cvWriteDbg("The game shuts down");
    gLuaConsole.ShutDown();
    KUpgradesManager::GetInstance()->applyRollback();
    KGameLogic::getInstance()->removeAllMessages();
    KGameLogic::deleteAllInstances();
    KGameFlow::DeleteInstance();
    KGameLibrary::deleteInstance();
    KUpgradesManager::DeleteInstance();
    KGameUpgrades::deleteInstance();
    KFxFactory::deleteInstance();
    KResourceBuildingListener::deleteInstance();
    KGameInput::GetInstance();
    KGameInput::DeleteInstance();
    KGameGlobal::DeleteInstance();
    // The players' data ends as one file, its write-ahead log folded in.
    if (TSettings* settings = TSettings::GetInstance())
        settings->ClosePrefs();
}
