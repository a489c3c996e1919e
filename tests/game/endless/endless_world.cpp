/*
 * Sets up an endless shift that tests can run without the rest of the game. The constructor drops
 * the shared game objects, creates a player and writes the shift and score files to a temporary
 * folder. Stage then puts a logging stage under the "endless" root, and Run advances that root, so
 * Stage comes first. The destructor drops the shared objects again and deletes the folder last.
 */
#include "endless_world.h"
#include "cv/file.h"
#include "files_fixture.h"
#include "settings.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/level/stats.h"
#include "tarrowin/upgrades/gameupgrades.h"
#include "toskel/input/gameinput.h"
#include "toskel/logic/gamelogic.h"

namespace endlesstest {

// Each guest type named under Levels has its row in CustomersData. Quotes keep a list with commas
// in one field, as in "TOURIST,3,CLOWN,2".
const char* const kShiftFile =
    "Version,2\n"
    "Ranges for visualization\nHORIZONTAL,0,79\nHORIZONTAL,80,80\n-\n"
    "Rooms\n,SINGLE,1,30,BLUE\n,DOUBLE,1,50,RED\n,SINGLE,2,40,BLUE\n,SINGLE,2,60,WHITE,yes\n-\n"
    "Elevators\n,\"0,1,2,3\",10,NORMAL\n-\n"
    "BuffetTable\n,0,53,0,1,2\n-\nCloset\n-\n"
    "CustomersData\n"
    ",TOURIST,20,,5,towel,\n"
    ",CLOWN,25,,3,food,\"1,2\"\n"
    ",HUNGRYMAN,30,,4,food,3\n"
    ",YOUNGLADIES,15,,6,pillow,\n"
    ",FITFAN,40,,2,towel,\n"
    "-\n"
    "Levels\n"
    ",3000,\"TOURIST,3,CLOWN,2\",\"4,8\",\"1,4\"\n"
    ",5000,\"HUNGRYMAN,1\",\"2,6\",\"2,3\"\n"
    ",8000,\"YOUNGLADIES,1\",\"3,5\",\"1,2\"\n"
    ",12000,\"FITFAN,1\",\"10,12\",\"3,3\"\n"
    ",20000,\"CLOWN,1\",\"1,2\",\"1,1\"\n";

void LoggingEndless::spawnCustomer()
{
    const size_t before = mCustomerGroups.size();
    KStageEndless::spawnCustomer();
    // The base call may add no group; such a call leaves no entry in spawns.
    if (mCustomerGroups.size() == before)
        return;
    const std::shared_ptr<KCustomerGroup>& g = mCustomerGroups.back();
    spawns.push_back({KGameLogic::getInstance()->getElapsedTime(), (int)g->getType(), (int)g->getColor(),
                      g->getNumCustomers()});
}

EndlessWorld::EndlessWorld(int venue, const char* shiftFile, flowtest::FlowWorld::Sound sound)
    : flow(sound), root(filestest::MakeTempDir("endless"))
{
    KGameGlobal::DeleteInstance();
    KStats::DeleteInstance();
    KGameUpgrades::deleteInstance();
    TSettings* settings = TSettings::CreateSettings();
    // A new player each time: best scores and the tutorial flag start unset
    // even where the preferences outlive a world.
    static int players = 0;
    settings->CreateNewUser(ZI50::str(("Ann" + std::to_string(++players)).c_str()));
    flow.Lua("vSelected = " + std::to_string(venue) + " gSelected = 1");
    // A null shiftFile adds no shift file; venue 1 otherwise gets levels/levelendlessshift1.csv.
    if (shiftFile)
        Add("levels/levelendlessshift" + std::to_string(venue) + ".csv", shiftFile);
    // Points for check-outs: a score table without any refuses the shift.
    Add("scores.csv", "CHECKOUT_ACTION,100\n");
}

EndlessWorld::~EndlessWorld()
{
    KGameUpgrades::deleteInstance();
    KGameLogic::deleteAllInstances();
    TSettings::DeleteSettings();
    KGameGlobal::DeleteInstance();
    KStats::DeleteInstance();
    filestest::RemoveTree(root);
}

void EndlessWorld::Add(const std::string& name, const std::string& text)
{
    filestest::WriteFile(root + "/" + name, text);
    // The folder is scanned again after each write, so a file added later is registered too.
    ZI50::TFile::ScanFolderForResources(ZI50::str(root.c_str()), ZI50::str("."));
}

std::shared_ptr<LoggingEndless> EndlessWorld::Stage(int difficulty, uint32_t seed)
{
    KGameGlobal::GetInstance()->setEndlessDificult(difficulty);
    KGameInput::GetInstance()->setSeed(seed);
    KGameLogic::selectNamedInstance("endless");
    auto stage = std::make_shared<LoggingEndless>();
    KGameLogic::getInstance("endless")->addEntity(stage);
    // Difficulty, seed and the stage's place under the root are all settled before init runs.
    stage->init();
    return stage;
}

void EndlessWorld::Run(int ms)
{
    std::shared_ptr<KGameLogic> root = KGameLogic::getInstance("endless");
    // A partial step counts as a whole one: with 16 ms steps, Run(1100) makes 69 updates, 1104 ms.
    // The local root hides the member holding the folder's path.
    for (int t = 0; t < ms; t += KGameLogic::kStepTime)
        root->update(KGameLogic::kStepTime);
}

} // namespace endlesstest
