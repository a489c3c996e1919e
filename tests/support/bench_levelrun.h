// The benchmarks that time a level on the live game: a copy of the built bundle whose
// screen flow leaves the main menu for a chosen level (its intro or its screen), and, in
// the benchmark's own process run as the game, the steps a player takes to get there: leave
// the main menu once its first complete frame stands, tap the intro's Start a second after
// the intro stands (a touch through the platform's event path), and know when the level
// plays. RunToPlay puts the steps together for a benchmark that times something once the
// level plays, with the pictures, GL context and scripts the level has.
// Header only: the benchmarks do not link the test support library.
#pragma once
#include "bench_bundle.h"
#include "cv/bootstrap.h"
#include "cv/dbg.h"
#include "cv/event.h"
#include "cv/platformdata.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include "tarrowin/dialogs/dialogintrolevel.h"
#include "tarrowin/stage/stage.h"
#include "tarrowin/stage/stageintro.h"
#include "toskel/logic/gamelogic.h"
#include "vantrel5/entry.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace benchlevel {

// The intro's Start button, in display pixels.
const int kStartX = 684, kStartY = 562;
// The player reads the intro for a second of play time (frames of 33 ms) before tapping Start.
const int kFrameMs = 33, kReadFrames = 1000 / kFrameMs;

// copy: the built bundle as links, but for the screen flow (the main menu's way out,
// "goBenchLevel", leads to `first`: "intro" for the level intro, "game" for the level's
// screen) and the scripts of those screens, which choose the level.
inline bool LevelBundle(const std::string& bundle, const std::string& copy, int level, const std::string& first)
{
    if (!benchbundle::CopyBundleWithSettings(bundle, copy, "\x01", ""))
        return false;
    const std::string from = bundle + "/assets", to = copy + "/assets";
    std::string flow = benchbundle::Slurp(from + "/transitions.csv");
    if (flow.find("start,mainmenu,mainmenu,") == std::string::npos)
        return false;
    flow += "goBenchLevel,mainmenu," + first + ",no,audio/music/mainmenu\n";
    unlink((to + "/transitions.csv").c_str());
    std::ofstream(to + "/transitions.csv", std::ios::binary) << flow;
    // The scripts folder becomes a folder of links with its own level scripts.
    unlink((to + "/scripts").c_str());
    mkdir((to + "/scripts").c_str(), 0755);
    DIR* dir = opendir((from + "/scripts").c_str());
    if (!dir)
        return false;
    bool linked = true;
    const char* selected[2] = {"game.lua", "intro.lua"};
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != ".." && name != selected[0] && name != selected[1])
            linked = linked && symlink((from + "/scripts/" + name).c_str(), (to + "/scripts/" + name).c_str()) == 0;
    }
    closedir(dir);
    if (!linked)
        return false;
    for (const char* name : selected)
        std::ofstream(to + "/scripts/" + name, std::ios::binary)
            << "vSelected = " << (level - 1) / 10 + 1 << " gSelected = " << level << "\n"
            << benchbundle::Slurp(from + "/scripts/" + name);
    return true;
}

// One finger's touch through the platform, as the host sends a real one.
inline void SendTouch(int phase, int x, int y)
{
    ZI50::TEvent ev = ZI50::MakeTEvent(ZI50::TEvent::kTouchEvent, 0, ZI50::TPoint(0, 0), 0);
    ev.mTouches = std::make_shared<ZI50::TEvent::TTouchList>();
    ZI50::TEvent::TTouchInfo t;
    t.mIdentity = 1;
    t.mPhase = phase;
    t.mX = x;
    t.mY = y;
    t.mTime = ZI50::TPlatformData::GetMsSinceStart();
    ev.mTouches->Add(t);
    if (ZI50::TPlatformData* data = ZI50::TPlatformData::GetInstance())
        data->SendEvent(ev);
}

// The first story stage of the root "game".
inline std::shared_ptr<KStage> GameStage()
{
    for (const auto& child : KGameLogic::getInstance("game")->getChildren())
        if (auto stage = std::dynamic_pointer_cast<KStage>(child))
            return stage;
    return nullptr;
}

// Whether the story stage stands ready: loaded, its heroine on the board.
inline bool StagePlaying()
{
    auto stage = GameStage();
    return stage && !std::dynamic_pointer_cast<KStageIntro>(stage) && !stage->isLoading() && stage->mOlvi;
}

// Whether the intro stands: its preview loaded and its picture shown.
inline bool IntroStands()
{
    auto preview = std::dynamic_pointer_cast<KStageIntro>(GameStage());
    auto dialog = preview ? dynamic_cast<KDialogIntroLevel*>(preview->getIntroDialog()) : nullptr;
    return dialog && !preview->isLoading() && dialog->getIntroPicture();
}

// Leaves the main menu for the measured screen, as the map's level button does.
inline void LeaveMenu()
{
    if (ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance())
        if (ZI50::TWindowScript* script = manager->GetScript())
            script->DoLuaString("GoTo('goBenchLevel')");
}

// Writes text to the parent's pipe (VANTREL_BENCH_FD).
inline void ToParent(const std::string& text)
{
    if (const char* fd = getenv("VANTREL_BENCH_FD"))
        if (write(atoi(fd), text.data(), text.size()) != (ssize_t)text.size())
            perror("write");
}

// The game in this process, on a bundle made by LevelBundle with the intro first: at the
// level's first update of play, atPlay runs, what it returns goes to the parent and the
// process ends at once.
namespace run {
struct TState {
    bool menuStood = false, leftMenu = false, tapped = false;
    long frame = 0, introStood = -1;
    std::function<std::string()> atPlay;
};
inline TState& State()
{
    static TState s;
    return s;
}
inline void Listen(const ZI50::str& line, void*)
{
    if (strstr(line.get_utf8(), "TMainMenu: first complete frame"))
        State().menuStood = true;
}
inline void Update(float seconds)
{
    TState& s = State();
    if (s.menuStood && !s.leftMenu) {
        s.leftMenu = true;
        LeaveMenu();
    } else if (s.leftMenu && !s.tapped) {
        if (s.introStood < 0 && IntroStands())
            s.introStood = s.frame;
        if (s.introStood >= 0 && s.frame == s.introStood + kReadFrames)
            SendTouch(ZI50::TEvent::kTouchBegan, kStartX, kStartY);
        if (s.introStood >= 0 && s.frame == s.introStood + kReadFrames + 2) {
            s.tapped = true;
            SendTouch(ZI50::TEvent::kTouchEnded, kStartX, kStartY);
        }
    } else if (s.tapped && StagePlaying()) {
        ToParent(s.atPlay());
        _exit(0);
    }
    ++s.frame;
    cvUpdate(seconds);
}
} // namespace run

inline int RunToPlay(int argc, char** argv, std::function<std::string()> atPlay)
{
    run::State().atPlay = std::move(atPlay);
    ZI50::cvVTInit();
    ZI50::cvSetDbgListener(&run::Listen, nullptr);
    cvPreInit();
    return ZI50::CorvaneExec(argc, argv, cvInit, cvEvent, cvDraw, run::Update, cvShutDown, false);
}

// Runs this benchmark as the game on the copy (headless, a fixed clock of 33 ms a frame,
// at most `frames` frames) and returns what its atPlay wrote; empty when it never played.
inline std::string PlayOnce(const std::string& copy, int frames = 3000)
{
    std::string text;
    long rssKb = 0;
    if (!benchbundle::RunChild({"/proc/self/exe", "--child", "--bundle=" + copy, "--headless",
                                "--frames=" + std::to_string(frames), "--frame-ms=" + std::to_string(kFrameMs)},
                               getenv("VANTREL_BENCH_VERBOSE") != nullptr, text, rssKb))
        return std::string();
    return text;
}

// The parent's side: the children's environment (two rasteriser threads, no sound
// device) and, in a fresh folder named after tag, a bundle that leads to the level's
// intro; the folder, or "" (with the reason written) when it cannot be made.
inline std::string PrepareIntroBundle(const std::string& tag, int level)
{
    setenv("LP_NUM_THREADS", "2", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    const std::string tmp = benchbundle::MakeTempDir(tag);
    if (tmp.empty() || !LevelBundle(benchbundle::BuildDir() + "/bundle", tmp + "/bundle", level, "intro")) {
        fprintf(stderr, "cannot make a bundle for level %d\n", level);
        return std::string();
    }
    return tmp;
}

// One round on the folder PrepareIntroBundle made, as a fresh player: what the child's
// atPlay wrote.
inline std::string PlayRound(const std::string& tmp, int round)
{
    setenv("XDG_DATA_HOME", (tmp + "/data" + std::to_string(round)).c_str(), 1);
    return PlayOnce(tmp + "/bundle");
}

} // namespace benchlevel
