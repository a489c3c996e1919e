// LevelWorld: the in-process level of the autoplayer (see autoplay_world.h).
#include "autoplay_world.h"
#include "autoplay_shop.h"
#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/task.h"
#include "cv/gamestate.h"
#include "render_gl.h"
#include "settings.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/stage/stageendless.h"
#include "tarrowin/level/stats.h"
#include "tarrowin/tutorial/stagetutorial.h"
#include "tarrowin/upgrades/gameupgrades.h"
#include "tarrowin/upgrades/upgradesmanager.h"
#include "toskel/gameflow/gameflow.h"
#include "toskel/gametext.h"
#include "toskel/input/gameinput.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <map>

namespace autoplay {

namespace {

// The outcome each stage of ours reached, by stage.
std::map<const KStage*, Outcome>& outcomes()
{
    static std::map<const KStage*, Outcome> table;
    return table;
}

// What each stage of ours scored, by action: (times, points).
typedef std::array<std::pair<int, int>, ACTION_SCORES_COUNT> Tally;
std::map<const KStage*, Tally>& tallies()
{
    static std::map<const KStage*, Tally> table;
    return table;
}

// Short names of the scored actions, for the summaries.
const char* const kActionNames[ACTION_SCORES_COUNT] = {
    "bags",      "dishes", "towels",  "water",   "wake-ups", "colours", "check-outs", "laundry",
    "bin",       "lost",   "floors",  "stars",   "starred",  "luggage", "baskets",    "cleaning",
    "dog food",  "vases",  "photos",  "fast",    "fire",     "blackout"};

// A level window's stage whose end is noted before the end's own work
// (results saved, the screen flow asked for the end dialog) runs.
template <class Base>
class Played : public Base
{
public:
    ~Played() override
    {
        outcomes().erase(this);
        tallies().erase(this);
    }
    void dialogNextLevel() override
    {
        outcomes()[this] = Outcome::kWon;
        Base::dialogNextLevel();
    }
    void scoreAction(actionScores_t action, ZI50::TVec2 position, int value, int count, customersGroup_t type,
                     ZI50::TColor colour, std::shared_ptr<KCustomerGroup> group, int handed = -1) override
    {
        const int before = this->mScore;
        Base::scoreAction(action, position, value, count, type, colour, group, handed);
        if (action >= 0 && action < ACTION_SCORES_COUNT) {
            std::pair<int, int>& t = tallies()[this][action];
            t.first += 1;
            t.second += this->mScore - before;
        }
        if (traceOn())
            ZI50::cvWriteDbg("autoplay: %d ms: action %d scored %d", KGameLogic::getInstance()->getElapsedTime(),
                             (int)action, this->mScore - before);
    }
    void dialogRetryLevel() override
    {
        outcomes()[this] = Outcome::kLost;
        Base::dialogRetryLevel();
    }
};

// The number of a story level file name ("level12.csv" gives 12), else 0.
int levelNumber(const std::string& name)
{
    const std::string head = "level", tail = ".csv";
    if (name.size() <= head.size() + tail.size() || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return 0;
    const std::string digits = name.substr(head.size(), name.size() - head.size() - tail.size());
    if (digits.empty() || digits.size() > 4 || !std::all_of(digits.begin(), digits.end(), ::isdigit))
        return 0;
    return std::stoi(digits);
}

// The platform time the engine's clocks read while a world lives: game time,
// so that animations run at the pace of the logic, however fast it steps.
uint32_t gNow = 1000;
uint32_t gameNow()
{
    return gNow;
}

// The longest the shop takes to point out new rooms and elevators.
const int kShopWaitMs = 60 * 1000;

} // namespace

bool traceOn()
{
    static const bool on = getenv("AUTOPLAY_TRACE") != nullptr;
    return on;
}

int VenueOf(int level)
{
    return level <= 10 ? 1 : std::min(kLastVenue, (level - 1) / 10 + 1);
}

std::string BundleAssets()
{
    return std::string(VANTREL_BINARY_DIR) + "/bundle/assets";
}

std::vector<LevelCase> AllLevelCases()
{
    std::vector<LevelCase> all;
    for (int level : BundleLevels())
        all.push_back({"level" + std::to_string(level), level, VenueOf(level)});
    for (int venue = 1; venue <= kLastVenue; ++venue)
        all.push_back({"endless" + std::to_string(venue), 0, venue});
    return all;
}

std::vector<int> BundleLevels()
{
    std::vector<int> levels;
    const std::string folder = std::string(VANTREL_SOURCE_DIR) + "/data/bundle/assets/levels";
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir))
            if (int n = levelNumber(e->d_name))
                levels.push_back(n);
        closedir(dir);
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

void LevelWorld::OnDbgLine(const ZI50::str& line, void* world)
{
    if (!strstr(line.get_utf8(), "ERROR"))
        return;
    LevelWorld* self = static_cast<LevelWorld*>(world);
    std::lock_guard<std::mutex> lock(self->mErrorsMutex);
    self->mErrors += line.std_str() + "\n";
}

std::string LevelWorld::TakeErrors()
{
    std::lock_guard<std::mutex> lock(mErrorsMutex);
    std::string errors;
    errors.swap(mErrors);
    return errors;
}

LevelWorld::LevelWorld()
{
    ZI50::cvSetDbgListener(&LevelWorld::OnDbgLine, this);
    // The pictures are loaded as the game loads them (the taps on posts and
    // dishes test their pixels); nothing is drawn. Without GL they are
    // missing and only touch areas answer taps.
    if (!ZI50::rendertest::Ready())
        ZI50::cvWriteDbg("Warning: no headless GL: the level's pictures are not loaded");
    KGameGlobal::DeleteInstance();
    KStats::DeleteInstance();
    KGameUpgrades::deleteInstance();
    ZI50::TClock::SetTimeSource(&gameNow);
    ZI50::TGameState::CreateInstance();
    TSettings* settings = TSettings::CreateSettings();
    if (settings && settings->GetNumUsers() == 0)
        settings->CreateNewUser(ZI50::str("Auto"));
    if (settings)
        settings->SetCurrentUser(0);
    ZI50::TFile::ScanFolderForResources(ZI50::str(BundleAssets().c_str()), ZI50::str("."));
    // The texts the level shows (a refused tap's line) are the game's.
    if (!mStrings.MergeStringTable(ZI50::str("strings.xml")))
        ZI50::cvWriteDbg("Warning: no string table: the level's texts show their keys");
    gametext::setTable(&mStrings);
    // The shop's catalogue, read once as the game reads it at start-up.
    KUpgradesManager::DeleteInstance();
    KUpgradesManager::GetInstance()->init();
    ResetProfile();
    // The end dialogs and screens the flow asks for are only recorded.
    mFlow.RecordScreens();
    // The game's screen flow: a level's end asks it for the win dialog or
    // the end-of-shift screen from the level's own screen, as in the game.
    KGameFlow::GetInstance()->loadScreensFromFile("transitions.csv");
    // What the main loop and the level screens read before a level builds
    // its board: the touch areas of rooms, posts and guests, and the hotels'
    // ambient effect places.
    mFlow.Lua("ReadFile('scripts/roomareas.lua') ReadFile('scripts/postlayout.lua') "
              "ReadFile('scripts/venuefx.lua') ReadFile('scripts/guests.lua')");
    mFlow.Lua("gCommandQueue = {} function ShowButtonSkip() end function HideButtonSkip() end "
              "function ShowButtonNext() end function HideButtonNext() end function showButtonUpgrades() end "
              "function ShowNextButton() end function HideNextButton() end function ShowGoBackButton() end "
              "function HideGoBackButton() end function hideNotify() end function showNotify() end");
}

LevelWorld::~LevelWorld()
{
    ZI50::cvSetDbgListener(nullptr, nullptr);
    Close();
    gametext::setTable(nullptr);
    KGameUpgrades::deleteInstance();
    KUpgradesManager::DeleteInstance();
    KGameGlobal::DeleteInstance();
    KStats::DeleteInstance();
    TSettings::DeleteSettings();
    ZI50::TGameState::Delete();
    ZI50::TClock::SetTimeSource(nullptr);
}

std::shared_ptr<KStage> LevelWorld::Story(int level, uint32_t seed, bool skipLesson)
{
    Close();
    mFlow.Lua("vSelected = " + std::to_string(VenueOf(level)) + " gSelected = " + std::to_string(level));
    KGameInput::GetInstance()->setSeed(seed);
    KGameUpgrades::deleteInstance();
    mRootName = "game";
    KGameFlow::GetInstance()->setInitialScreen("game");
    KGameLogic::deleteInstance(mRootName.c_str());
    KGameLogic::selectNamedInstance(mRootName.c_str());
    if (level == 1) {
        KStageTutorial::tSkipPressed = false;
        mStage = std::make_shared<Played<KStageTutorial>>();
    } else {
        mStage = std::make_shared<Played<KStage>>();
    }
    KGameLogic::getInstance()->addEntity(mStage);
    mStage->init();
    // The lesson's Skip button: the player plays the first level alone.
    if (level == 1 && skipLesson)
        mFlow.Lua("if SkipTutorial then SkipTutorial() end");
    return mStage;
}

std::shared_ptr<KGameUpgrades> LevelWorld::Shop(int level)
{
    Close();
    mFlow.Lua("vSelected = " + std::to_string(VenueOf(level)) + " gSelected = " + std::to_string(level));
    KGameUpgrades::deleteInstance();
    std::shared_ptr<KGameUpgrades> shop = KGameUpgrades::getInstance();
    mRootName = "upgrades";
    KGameFlow::GetInstance()->setInitialScreen("upgrades");
    KGameLogic::deleteInstance(mRootName.c_str());
    shop->init(false);
    KGameLogic::selectNamedInstance(mRootName.c_str());
    KGameLogic::getInstance()->addEntity(shop);
    shop->setCash(KGameGlobal::GetInstance()->getCashBeforeLevel(level), false);
    mStage = shop;
    // The dialog's screen is ready: the shop points out the new rooms and
    // elevators, then shows its buy buttons. The lesson of the second
    // level's shop (a star for a room) is skipped with its button, as a
    // player who knows the shop skips it.
    shop->storeNewRoomsAndElevators();
    if (shop->getTutorialStep() != 0)
        shop->onSkipButton();
    const auto shown = [&shop] {
        for (const KGameUpgrades::ButtonPtr& b : shop->getButtons())
            if (b->mIcon && !b->mIcon->IsVisible())
                return false;
        return true;
    };
    for (int waited = 0; !shown() && waited < kShopWaitMs; waited += KGameLogic::kStepTime)
        Step();
    if (!shown())
        ZI50::cvWriteDbg("Warning: the shop before level %d did not show its buy buttons", level);
    return shop;
}

std::shared_ptr<KStage> LevelWorld::Endless(int venue, int difficulty, uint32_t seed)
{
    Close();
    mFlow.Lua("vSelected = " + std::to_string(venue) + " gSelected = 1");
    KGameGlobal::GetInstance()->setEndlessDificult(difficulty);
    KGameInput::GetInstance()->setSeed(seed);
    KGameUpgrades::deleteInstance();
    mRootName = "endless";
    KGameFlow::GetInstance()->setInitialScreen("gameendless");
    KGameLogic::deleteInstance(mRootName.c_str());
    KGameLogic::selectNamedInstance(mRootName.c_str());
    mStage = std::make_shared<Played<KStageEndless>>();
    KGameLogic::getInstance()->addEntity(mStage);
    mStage->init();
    return mStage;
}

void LevelWorld::Close()
{
    mLessons.clear();
    if (!mStage)
        return;
    mFlow.TakeShown();
    std::shared_ptr<KGameLogic> root = KGameLogic::getInstance(mRootName.c_str());
    root->removeAllMessages();
    root->removeAllEntity();
    mStage.reset();
    KGameLogic::deleteInstance(mRootName.c_str());
    KGameUpgrades::deleteInstance();
    KStats::DeleteInstance();
    if (KGameGlobal::ValidInstance())
        KGameGlobal::GetInstance()->resetData();
    mElapsed = 0;
}

void LevelWorld::Step()
{
    gNow += KGameLogic::kStepTime;
    KGameLogic::getInstance()->update(KGameLogic::kStepTime);
    mElapsed += KGameLogic::kStepTime;
    // Her one-off strips (a head shake, mopping) advance as they are drawn,
    // and the queue waits for them to end: the heroine is drawn (off screen),
    // as the level's window draws her every frame.
    if (mStage && mStage->mOlvi)
        if (const std::shared_ptr<KGameSprite> body = mStage->mOlvi->getSprite())
            body->Draw(ZI50::TDrawSpec(ZI50::TVec2(-4000.0f, 0.0f), 1.0f, 1.0f, 0), -1);
}

void LevelWorld::PlayStep()
{
    Step();
    CloseLessonBoxes();
}

bool LevelWorld::CloseLessonBoxes()
{
    if (mFlow.QueueLength() == 0)
        return false;
    // Each queued command on its own: one the flow cannot run here leaves
    // the others their turn.
    mFlow.Lua("local queue = gCommandQueue gCommandQueue = {} for _, f in ipairs(queue) do pcall(f) end");
    bool closed = false;
    for (const std::string& screen : mFlow.TakeShown()) {
        if (screen == "modal:scripts/tutorialkibble.lua")
            mFlow.Lua("if CloseTutorialKibble then CloseTutorialKibble() end");
        else if (screen == "modal:scripts/tutorialtowel.lua")
            mFlow.Lua("if CloseTutorialTowel then CloseTutorialTowel() end");
        else if (screen == "modal:scripts/tutorialdrimsa.lua")
            mFlow.Lua("if CloseTutorialDrimsa then CloseTutorialDrimsa() end");
        else if (screen == "modal:scripts/tutorialendless.lua")
            mFlow.Lua("if CloseTutorialEndless then CloseTutorialEndless() end");
        else
            continue;
        mLessons.push_back(screen.substr(6));
        closed = true;
    }
    return closed;
}

bool LevelWorld::LessonNextShown() const
{
    const auto lesson = std::dynamic_pointer_cast<KStageTutorial>(mStage);
    if (!lesson || !lesson->hasCurrentEvent())
        return false;
    // The button stands under the box while the box is on show and the
    // event holds the board.
    const std::shared_ptr<sEventData> event = lesson->getEvent(lesson->getCurrentEventId());
    return event && event->textBox && event->textBox->GetParent() && !event->pauseEntities.empty();
}

bool LevelWorld::PressLessonNext()
{
    if (!LessonNextShown())
        return false;
    mFlow.Lua("if NextEventTutorial then NextEventTutorial() end");
    return true;
}

std::string LevelWorld::Tally() const
{
    std::string out;
    auto it = tallies().find(mStage.get());
    if (it == tallies().end())
        return "nothing scored";
    for (int a = 0; a < ACTION_SCORES_COUNT; ++a) {
        const std::pair<int, int>& t = it->second[a];
        if (t.first == 0)
            continue;
        out += (out.empty() ? "" : ", ") + std::string(kActionNames[a]) + " " + std::to_string(t.first) + " (" +
               (t.second > 0 ? "+" : "") + std::to_string(t.second) + ")";
    }
    return out;
}

Outcome LevelWorld::outcome() const
{
    auto it = outcomes().find(mStage.get());
    if (it != outcomes().end())
        return it->second;
    if (auto endless = std::dynamic_pointer_cast<KStageEndless>(mStage))
        if (endless->getLives() <= 0 || !endless->isRunning())
            return Outcome::kLost;
    return Outcome::kRunning;
}

} // namespace autoplay
