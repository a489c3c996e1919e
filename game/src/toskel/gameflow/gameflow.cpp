// KGameFlow: loading "transitions.csv", requesting and performing
// transitions, the saved modal screens and the loading screen.
#include "toskel/gameflow/gameflow.h"
#include "cv/dbg.h"
#include "cv/handheld.h"
#include "cv/modalwindow.h"
#include "cv/windowmanager.h"
#include "datanotice.h"
#include "screenfade.h"
#include "toskel/cursor/gamecursor.h"
#include "toskel/dataparser.h"
#include "toskel/screenscale.h"
#include <cctype>
#include <climits>

#include "toskel/media/gameaudio.h"

// Turns rows of transition data into screens and a state machine, then moves between them on
// request. doTransition only stores a name; Update performs it, called either at once or by
// GameFlowUpdateTask while a loading delay runs. Update saves the covered screen and music for a
// modal step, doTransitionData moves the state and fills in level data, and setActiveScreen shows
// the result. Rows must be loaded before setInitialScreen or a transition can find a screen by
// name. The pending name and the delay counter are shared by all requests, so a newer request
// replaces the older one.
std::shared_ptr<KGameFlow> gGameFlow;

namespace {

ZI50::str currentMusic()
{
    return KGameAudio::getInstance()->getBackgroundMusic();
}

void setMusic(const ZI50::str& name)
{
    KGameAudio::getInstance()->setBackgroundMusic(name);
}

} // namespace

KGameFlow::KGameFlow() : mLoadingDelay(0) {}

KGameFlow::~KGameFlow() {}

std::shared_ptr<KGameFlow> KGameFlow::GetInstance()
{
    if (!gGameFlow) {
        // The global is set before binding, because the Lua functions are bound to this same
        // shared pointer.
        gGameFlow = std::make_shared<KGameFlow>();
        gGameFlow->bindLuaFunctions(gGameFlow);
    }
    return gGameFlow;
}

void KGameFlow::DeleteInstance()
{
    gGameFlow.reset();
}

// Reading stops at the first character that is not a digit: " -12ab" gives -12 and "1.5" gives 1.
// Capping inside the loop also keeps the long long from overflowing on a very long cell; the
// lowest result is -INT_MAX.
int32_t KGameFlow::cellNumber(const ZI50::str& cell)
{
    const char* p = cell.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long value = 0;
    while (isdigit((unsigned char)*p)) {
        value = value * 10 + (*p++ - '0');
        if (value > INT_MAX)
            value = INT_MAX;  // out-of-range cells saturate instead of wrapping
    }
    return (int32_t)(negative ? -value : value);
}

void KGameFlow::loadScreensFromFile(const char* fileName)
{
    KDataParser parser;
    parser.parseFile(ZI50::str(fileName ? fileName : ""));
    loadScreensFromRows(*parser.getParsedList());
}

void KGameFlow::loadScreensFromRows(const std::list<std::vector<ZI50::str>>& rows)
{
    for (const KDataParser::Row& row : rows) {
        if (row.size() < 2)
            continue;
        // Rows with two to four cells read their missing cells as empty.
        auto cell = [&row](size_t i) { return i < row.size() ? row[i] : ZI50::str(); };
        ZI50::str name = cell(0), from = cell(1), to = cell(2), modal = cell(3), music = cell(4);
        ZI50::str level = cell(5), venue = cell(6), mode = cell(7);
        // Both screens are registered before addTransition, which refuses a row whose screens have
        // no id. A screen keeps the kind it was first registered with, so one first met without a
        // level stays plain even if a later row gives it a level.
        addScreen(from);
        if (!level.empty())
            addLevelScreen(to, cellNumber(level), cellNumber(venue), mode);
        else
            addScreen(to);
        addTransition(name, from, to, modal == "yes", cellNumber(level), cellNumber(venue), mode, music);
    }
}

void KGameFlow::setInitialScreen(const ZI50::str& name)
{
    int id = getScreenId(name);
    if (id >= 0)
        mStateMachine.setState(id);
}

ZI50::str KGameFlow::getCurrentScreen() const
{
    ScreenPtr screen = getScreen((unsigned)mStateMachine.getState());
    return screen ? screen->getName() : ZI50::str();
}

int KGameFlow::getScreenId(const ZI50::str& name) const
{
    for (size_t i = 0; i < mScreens.size(); ++i) {
        if (mScreens[i]->getName() == name)
            return (int)i;
    }
    return -1;
}

// An id is the screen's index in mScreens. A negative id cast to unsigned becomes a huge number,
// so the single range test refuses it too.
KGameFlow::ScreenPtr KGameFlow::getScreen(unsigned id) const
{
    return id < mScreens.size() ? mScreens[id] : ScreenPtr();
}

std::shared_ptr<KGameScreenLevel> KGameFlow::castToScreenLevel(unsigned id) const
{
    return std::dynamic_pointer_cast<KGameScreenLevel>(getScreen(id));
}

void KGameFlow::addScreen(const ZI50::str& name)
{
    if (getScreenId(name) < 0)
        mScreens.push_back(createScreen(name));
}

KGameFlow::ScreenPtr KGameFlow::createScreen(const ZI50::str& name)
{
    return std::make_shared<KGameScreen>(name);
}

std::shared_ptr<KGameScreenLevel> KGameFlow::createScreenLevel(const ZI50::str& name)
{
    return std::make_shared<KGameScreenLevel>(name);
}

void KGameFlow::addLevelScreen(const ZI50::str& name, int32_t level, int32_t venue, const ZI50::str& mode)
{
    if (getScreenId(name) < 0)
        mScreens.push_back(createScreenLevel(name));
    std::shared_ptr<KGameScreenLevel> screen = castToScreenLevel((unsigned)getScreenId(name));
    if (screen) {
        screen->setLevelNumber(level);
        screen->setVenueNumber(venue);
        screen->setGameMode(mode);
    }
}

void KGameFlow::addTransition(const ZI50::str& name, const ZI50::str& from, const ZI50::str& to, bool modal,
                              int32_t level, int32_t venue, const ZI50::str& mode, const ZI50::str& music)
{
    int fromId = getScreenId(from);
    int toId = getScreenId(to);
    if (fromId < 0 || toId < 0) {
        ZI50::cvWriteDbg("Warning: KGameFlow::addTransition: screen of transition %s is not registered",
                         name.c_str());
        return;
    }
    int id = mStateMachine.addStymName(name);
    // The table is indexed by from-screen, then by transition id, and grows on demand. With fromId
    // 2 and id 4 it gets at least three rows, the last with at least five entries; entries skipped
    // over keep the default record. The row reference is taken after the outer resize, which may
    // move the rows.
    if ((int)mTransitions.size() < fromId + 1)
        mTransitions.resize(fromId + 1);
    std::vector<dataTransition>& row = mTransitions[fromId];
    if ((int)row.size() < id + 1)
        row.resize(id + 1);
    dataTransition& data = row[id];
    data.mModal = modal;
    data.mLevel = level;
    data.mVenue = venue;
    data.mGameMode = mode;
    data.mMusic = music;
    mStateMachine.setTransition(fromId, id, toId);
}

dataTransition KGameFlow::getTransitionData(int fromScreen, int transition) const
{
    // A screen that no transition leaves may lie beyond the end of the table, so a valid screen id
    // still needs the range test.
    if (fromScreen < 0 || transition < 0 || fromScreen >= (int)mTransitions.size())
        return dataTransition();
    const std::vector<dataTransition>& row = mTransitions[fromScreen];
    return transition < (int)row.size() ? row[transition] : dataTransition();
}

void KGameFlow::doTransition(const ZI50::str& name, bool flag)
{
    (void)flag;
    mPendingTransition = name;
    // During a loading delay the request is left to a task, so that passes of the task list can
    // run before the screen changes.
    if (mLoadingDelay > 0) {
        ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
        if (manager && manager->GetPlatformTasks()) {
            manager->GetPlatformTasks()->AdoptTask(new GameFlowUpdateTask());
            return;
        }
    }
    Update();
}

void KGameFlow::doTransitionFromLua(const ZI50::str& name)
{
    doTransition(name, true);
}

int KGameFlow::Update()
{
    if (mPendingTransition.empty())
        return 1;
    // The counter drops only while a request is pending. From a delay of 2, the first two calls
    // take 2 and 1 and return; the third takes 0 and performs the transition. It then goes below
    // zero, which counts as no delay.
    int taken = mLoadingDelay--;
    if (taken > 0)
        return 1;

    ZI50::str name = mPendingTransition;
    int current = mStateMachine.getState();
    if (!hasTransition(name)) {
        ZI50::cvWriteDbg("ERROR: transitions.csv has no row \"%s\" from the screen \"%s\"", name,
                         getCurrentScreen());
        // Clearing the request and returning 0 lets the waiting task end instead of refusing the
        // same name at every pass.
        mPendingTransition = ZI50::str();
        kQueueMessageBox(kDataDamagedText);
        return 0;
    }
    dataTransition data = getTransitionData(current, mStateMachine.getStymId(name));
    // Screen and music are saved before the state moves and the new music starts; afterwards
    // closeModal could not get them back.
    if (data.mModal) {
        mSavedScreens.push_front(current);
        mSavedMusic.push_front(currentMusic());
    }
    if (!data.mGameMode.empty())
        doTransitionData(name, data.mLevel, data.mVenue, data.mGameMode, data.mModal);
    else
        doTransitionData(name, data.mLevel, data.mVenue, data.mModal);
    setMusic(data.mMusic);
    KGameCursor::ChangeCursor(0);
    mPendingTransition = ZI50::str();
    return 0;
}

bool KGameFlow::hasTransition(const ZI50::str& name) const
{
    // Both lookups can fail: the name may be unknown to the state machine, or known but not
    // leading anywhere from the current screen.
    int id = mStateMachine.getStymId(name);
    return id >= 0 && mStateMachine.getTransition(mStateMachine.getState(), id) >= 0;
}

void KGameFlow::screenFailed(bool modal, bool cleared)
{
    // A failed modal step is undone through closeModal, which also restores the music.
    if (modal && !mSavedScreens.empty()) {
        closeModal();
        return;
    }
    if (!cleared) {
        // The old screen's windows are still there, so only the state goes back and nothing is
        // shown again.
        mStateMachine.setState(mStateMachine.getLastState());
        return;
    }
    int menu = getScreenId("mainmenu");
    // When the main menu is itself the current screen it is not queued again, so a failing menu
    // cannot reopen itself endlessly.
    if (menu >= 0 && menu != mStateMachine.getState()) {
        mStateMachine.setState(menu);
        if (ScreenPtr screen = getScreen((unsigned)menu))
            screen->show();
    }
}

void KGameFlow::screenScriptFailed(const ZI50::str& file, bool cleared, bool modal)
{
    // The file may belong to a dialog rather than to the flow's current screen. A dialog that
    // fails without clearing anything leaves the state alone, and its modal flag is ignored so
    // that no saved screen is taken off by mistake.
    bool flowScreen = file == KGameScreen::scriptFile(getCurrentScreen());
    if (flowScreen || cleared)
        screenFailed(modal && flowScreen, cleared);
    // The notice is a dialog itself: its own failure is only logged.
    if (file != "scripts/message.lua")
        kQueueMessageBox(kDataDamagedText);
}

void KGameFlow::doTransitionData(const ZI50::str& name, int32_t level, int32_t venue, bool modal)
{
    // The null mode means that a level screen keeps the game mode it already has.
    doTransitionData(name, level, venue, nullptr, modal);
}

void KGameFlow::doTransitionData(const ZI50::str& name, int32_t level, int32_t venue, const ZI50::str& mode,
                                 bool modal)
{
    doTransitionData(name, level, venue, &mode, modal);
}

// A level screen reached by the transition takes the level, the venue and,
// when one is given, the game mode before it is shown.
void KGameFlow::doTransitionData(const ZI50::str& name, int32_t level, int32_t venue, const ZI50::str* mode,
                                 bool modal)
{
    int id = mStateMachine.getStymId(name);
    // The state moves first, so the level data below goes to the target screen and not to the one
    // being left.
    if (id >= 0)
        mStateMachine.doTransition((unsigned)id);
    int current = mStateMachine.getState();
    if (std::shared_ptr<KGameScreenLevel> screen = castToScreenLevel((unsigned)current)) {
        screen->setLevelNumber(level);
        screen->setVenueNumber(venue);
        if (mode)
            screen->setGameMode(*mode);
    }
    setActiveScreen((unsigned)current, modal);
}

void KGameFlow::setActiveScreen(unsigned id, bool modal)
{
    ScreenPtr screen = getScreen(id);
    if (modal) {
        if (screen)
            screen->showModal();
        return;
    }
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    // Leaving for a plain screen abandons every modal step. Two saved screens mean up to two
    // windows popped, with the top looked up afresh each time, before show replaces the contents
    // of the window beneath. The saved music is dropped, not restored, since Update sets the
    // target's own.
    while (!mSavedScreens.empty()) {
        mSavedScreens.pop_front();
        if (!mSavedMusic.empty())
            mSavedMusic.pop_front();
        ZI50::TModalWindow* top = manager ? manager->GetTopModalWindow() : nullptr;
        if (top)
            manager->PopModal(top->GetID());
    }
    if (screen)
        screen->show();
}

void KGameFlow::closeModal()
{
    if (mSavedScreens.empty())
        return;
    // Only the state is set and nothing is shown. With no saved screen the call does nothing, so
    // an extra close cannot disturb the state.
    mStateMachine.setState(mSavedScreens.front());
    mSavedScreens.pop_front();
    if (!mSavedMusic.empty()) {
        // The name is copied out because pop_front destroys the element that front refers to.
        ZI50::str music = mSavedMusic.front();
        mSavedMusic.pop_front();
        setMusic(music);
    }
}

void KGameFlow::showLoadingScreenWithDepth(int depth)
{
    ZI50::THandheldPlatform::GetInstance()->StartActivityIndicator(
        ZI50::THandheldPlatform::kIndicatorLarge, ZI50::TPoint(kScaled(400), kScaled(300)));
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    ZI50::TWindow* window = manager ? manager->GetTopModalWindow() : nullptr;
    if (window && depth == -1)
        window = window->GetParent();
    if (window) {
        // A loading window left from an earlier call is found by its name and reused, so only the
        // first call in a window creates one.
        ZI50::TWindow* loading = window->GetChildWindow("loadingscreen", depth);
        if (!loading) {
            TScreenFade* fade = new TScreenFade();
            fade->SetName("loadingscreen");
            window->AdoptChild(fade, true);
            // Depth 1: in front of its siblings, so the half-dark overlay
            // covers the screen it replaces.
            fade->SetWindowDepth(ZI50::TWindow::kTop);
            fade->SetWindowPos(0, 0);
            fade->SetWindowSize((unsigned)kScaled(800), (unsigned)kScaled(600));
            loading = fade;
        }
        loading->SetFlag(ZI50::TWindow::kVisible, true);
        if (TScreenFade* fade = ZI50::TWindow::GetCast<TScreenFade>(loading))
            fade->SetFade(0.5f);
    } else {
        ZI50::cvWriteDbg("Warning: KGameFlow::showLoadingScreen: no window to hold the loading screen");
    }
    // Set even when no window was found, and set rather than added, so repeated calls do not
    // lengthen the wait.
    mLoadingDelay = 2;
}

bool GameFlowUpdateTask::DoTask()
{
    // The flow may be gone (shut-down) while tasks are still listed. Each
    // request made during a loading delay adds a task; once the transition
    // has been performed the others end instead of running forever (and
    // shortening the delay of the next loading screen).
    if (!gGameFlow || gGameFlow->getPendingTransition().empty())
        return false;
    // Update returns 1 while the delay runs, which keeps the task listed; 0, for a performed or a
    // refused transition, ends it.
    return gGameFlow->Update() != 0;
}
