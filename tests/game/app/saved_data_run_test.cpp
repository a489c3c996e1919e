// The player's folders and saved data as the real program meets them at
// start: a start and a quit make the player's own folder (private) for the
// database and no shared folder nothing was written to; a database emptied
// or cut to half is named in the log, kept aside as it was, the player told
// (the message box is shown), and no player is left without a name; a save
// of three players with each of its pages damaged in turn keeps every player
// whose name could be read, with every value that could, the notice names
// what was lost until the player closes it, and a player made afterwards
// starts from nothing, under an id never given before.
#include "cv/prefsdb.h"
#include "gamerun.h"
#include "menus_run.h"
#include "prefs_pages.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class SavedDataRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!fs::exists(gamerun::kProgram) || !fs::exists(gamerun::kBundle))
            GTEST_SKIP() << "the program or its bundle is not built";
        dir = gamerun::TempDir("saveddata");
        home = dir + "/home";
    }
    void TearDown() override
    {
        if (!dir.empty() && !HasFailure())
            fs::remove_all(dir);
    }
    // A start that shows the main menu, then ends; every file looked up logged.
    gamerun::TRun Start()
    {
        gamerun::TRunSpec spec;
        spec.home = home;
        spec.options = {"--frames=240"};
        spec.env = {{"VANTREL_LOG_LOOKUPS", "1"}};
        return gamerun::RunGame(spec);
    }
    std::string dir, home;
};

TEST_F(SavedDataRun, AStartAndAQuitMakeOnlyThePlayersOwnFolder)
{
    const gamerun::TRun run = Start();
    ASSERT_EQ(run.status, 0) << run.log;
    struct stat user;
    ASSERT_EQ(stat((home + "/tarrowin").c_str(), &user), 0) << "the database's folder";
    EXPECT_EQ(user.st_mode & 077, 0u) << "the player's folder is the player's alone";
    EXPECT_TRUE(fs::exists(home + "/tarrowin/prefsdb.dat"));
    EXPECT_FALSE(fs::exists(home + "/corvane")) << "nothing was written to the shared folder";
}

TEST_F(SavedDataRun, AnEmptiedOrHalfCutDatabaseIsToldKeptAsideAndLeavesNoNamelessPlayer)
{
    struct Case {
        const char* name;
        double keep;  // the part of the file left
    } cases[] = {{"emptied", 0.0}, {"cut to half", 0.5}};
    for (const Case& c : cases) {
        fs::remove_all(home);
        gamerun::WithPlayerPrefs(home, [](ZI50::TPrefsDB& db) {
            for (int p = 0; p < 3; ++p) {
                db.SetStr("name", ZI50::str::getFormatted("Player%d", p), p, true);
                db.SetInt("COMICSWATCHED", 1, p, true);
                for (int level = 1; level <= 10; ++level)
                    db.SetInt(ZI50::str::getFormatted("level_result-%d", level), 2, p, true);
            }
            db.SetCurrentUser(2);
        });
        const std::string file = home + "/tarrowin/prefsdb.dat";
        ASSERT_FALSE(fs::exists(file + "-wal")) << c.name << ": the database is one file";
        ASSERT_EQ(truncate(file.c_str(), off_t(double(fs::file_size(file)) * c.keep)), 0) << c.name;
        const std::string damaged = gamerun::Slurp(file);

        const gamerun::TRun run = Start();
        EXPECT_EQ(run.status, 0) << c.name << "\n" << run.log;
        EXPECT_NE(run.log.find("preferences database '" + file + "' is damaged"), std::string::npos)
            << c.name << "\n" << run.log;
        EXPECT_NE(run.log.find("File lookup: found scripts/message.lua"), std::string::npos)
            << c.name << ": the damaged-save notice";
        ASSERT_TRUE(fs::exists(file + ".bad")) << c.name;
        EXPECT_EQ(gamerun::Slurp(file + ".bad"), damaged) << c.name << ": kept as it was";

        gamerun::ReadPlayerPrefs(home, [&c](ZI50::TPrefsDB& db) {
            for (int p = 0; p < db.GetNumUsers(); ++p)
                EXPECT_NE(db.GetStr("name", "", p).std_str(), "") << c.name << ": player " << p;
            EXPECT_LT(db.GetCurrentUser(), db.GetNumUsers()) << c.name << ": the current player is a player";
            EXPECT_GE(db.GetCurrentUser(), -1) << c.name;
        });
    }
}

// A player's saved values as the game writes them: the name and sound
// settings, then the story levels won up to `won` with their scores, results
// and star-bucks, a few VIP-room items and the comics watched.
std::vector<std::pair<std::string, std::string>> SavedValues(const std::string& name, int won, int scoreBase)
{
    std::vector<std::pair<std::string, std::string>> values = {
        {"name", name}, {"soundlevel", "750"}, {"musiclevel", "600"}, {"soundoff", "0"}};
    int total = 0;
    for (int level = 1; level <= won; ++level) {
        const int score = scoreBase + 10 * level;
        total += score;
        values.push_back({"key_level_score-" + std::to_string(level), std::to_string(score)});
        values.push_back({"level_result-" + std::to_string(level), level % 3 == 0 ? "3" : "2"});
        values.push_back({"star_bucks-" + std::to_string(level), std::to_string(level % 4)});
    }
    for (int item = 0; item < won / 2; ++item)
        values.push_back({"special_room_item_bought-" + std::to_string(item), "1"});
    values.push_back({"key_global_score", std::to_string(total)});
    values.push_back({"last_played_level", std::to_string(won)});
    values.push_back({"COMICSWATCHED", std::to_string(won / 10 + 1)});
    return values;
}

// What one damaged page is expected to cost: the values it held, by player.
struct PageLoss {
    std::map<std::string, std::set<std::string>> keys;  // player -> keys lost
    std::set<std::string> nameless;                      // players whose name was on it
    bool globals = false;                                // the install-wide values' page
};

typedef std::map<std::string, std::vector<std::pair<std::string, std::string>>> TSaved;

// Values that a new player takes from the player on duty when made.
bool SoundSetting(const std::string& key)
{
    return key == "soundlevel" || key == "musiclevel" || key == "soundoff";
}

// The end of one run on a save with a damaged page: the notice as it was
// shown, and the save as the run left it.
void CheckDamagedPageRun(int page, const PageLoss& loss, pid_t pid, const gamerun::TRunSpec& spec,
                         const std::vector<std::string>& names, const TSaved& saved)
{
    const std::string what = "page " + std::to_string(page);
    const gamerun::TRun run = gamerun::WaitGame(pid, spec);
    EXPECT_EQ(run.status, 0) << what << "\n" << run.log;
    EXPECT_EQ("", gamerun::OwnLeaks(run.log)) << what;
    // The notice names the players who lost values; the nameless ones are
    // counted; there is none when nothing was lost.
    const size_t at = run.log.find("The player is told: ");
    const std::string notice = at == std::string::npos ? "" : run.log.substr(at, run.log.find('\n', at) - at);
    EXPECT_EQ(!notice.empty(), !loss.keys.empty() || loss.globals) << what << "\n" << run.log;
    for (const std::string& name : names)
        EXPECT_EQ(notice.find(name) != std::string::npos, loss.keys.count(name) && !loss.nameless.count(name))
            << what << ": " << name << " in " << notice;
    if (loss.nameless.size() == 1)
        EXPECT_NE(notice.find("A player whose name was lost could not be kept."), std::string::npos) << notice;
    else if (loss.nameless.size() > 1)
        EXPECT_NE(notice.find(std::to_string(loss.nameless.size()) + " players whose names were lost"),
                  std::string::npos) << notice;

    gamerun::ReadPlayerPrefs(spec.home, [&](ZI50::TPrefsDB& db) {
        EXPECT_FALSE(db.WasProgressLost()) << what << ": the notice was closed";
        std::map<std::string, int> profiles;
        for (int p = 0; p < db.GetNumUsers(); ++p)
            profiles[db.GetStr("name", "", p).std_str()] = p;
        EXPECT_EQ(size_t(db.GetNumUsers()), names.size() - loss.nameless.size() + 1) << what;
        for (const std::string& name : names) {
            if (loss.nameless.count(name)) {
                EXPECT_FALSE(profiles.count(name)) << what;
                continue;
            }
            ASSERT_TRUE(profiles.count(name)) << what << ": " << name;
            const auto lost = loss.keys.find(name);
            for (const auto& value : saved.at(name)) {
                const bool gone = lost != loss.keys.end() && lost->second.count(value.first);
                EXPECT_EQ(db.GetStr(value.first.c_str(), "", profiles[name]).std_str(), gone ? "" : value.second)
                    << what << ": " << name << " " << value.first;
            }
        }
        // The new player starts from nothing, under an id never given
        // before (the three players had 1 to 3), even when the player lost
        // had the highest.
        ASSERT_TRUE(profiles.count("Dan")) << what;
        const std::vector<long long> ids = prefstest::ProfileIds(spec.home + "/tarrowin/prefsdb.dat");
        ASSERT_EQ(ids.size(), size_t(db.GetNumUsers())) << what;
        EXPECT_GT(ids[size_t(profiles["Dan"])], 3) << what;
        for (const auto& player : saved)
            for (const auto& value : player.second)
                if (value.first != "name" && !SoundSetting(value.first)) {
                    EXPECT_EQ(db.GetStr(value.first.c_str(), "", profiles["Dan"]).std_str(), "")
                        << what << ": Dan has " << value.first;
                }
    });
    EXPECT_EQ(prefstest::OrphanValues(spec.home + "/tarrowin/prefsdb.dat"), 0) << what;
}

TEST_F(SavedDataRun, EachDamagedPageOfAThreePlayerSaveKeepsEveryPlayerWhoseNameSurvives)
{
    const std::vector<std::string> names = {"Ann", "Bob", "Cat"};
    TSaved saved = {
        {"Ann", SavedValues("Ann", 24, 400)}, {"Bob", SavedValues("Bob", 18, 300)}, {"Cat", SavedValues("Cat", 26, 500)}};
    gamerun::WithPlayerPrefs(home, [&](ZI50::TPrefsDB& db) {
        for (size_t p = 0; p < names.size(); ++p) {
            ZI50::TPrefsBatch batch(&db);
            for (const auto& value : saved[names[p]])
                db.SetStr(value.first.c_str(), value.second.c_str(), int(p), true);
        }
        db.SetCurrentUser(0);
    });
    const std::string file = home + "/tarrowin/prefsdb.dat";
    ASSERT_FALSE(fs::exists(file + "-wal")) << "the database is one file";
    const std::string whole = gamerun::Slurp(file);
    const prefstest::TPageMap map = prefstest::MapPages(file);
    ASSERT_GE(map.pages, 12);

    struct Case {
        int page;
        PageLoss loss;
        pid_t pid = -1;
        gamerun::TRunSpec spec;
    };
    std::vector<Case> cases;
    for (int page = 1; page <= map.pages; ++page) {
        Case c;
        c.page = page;
        const auto owner = map.owner.find(page);
        c.loss.globals = owner != map.owner.end() && owner->second == "globals";
        const auto held = map.values.find(page);
        if (held != map.values.end())
            for (const prefstest::TValueRow& row : held->second) {
                const std::string& player = names.at(size_t(row.user - 1));  // made in order: ids 1 to 3
                c.loss.keys[player].insert(row.key);
                if (row.key == "name")
                    c.loss.nameless.insert(player);
            }
        cases.push_back(c);
    }
    // Two programs at a time, each on its own copy of the save with one page
    // damaged: the notice closed when one is due, then a new player "Dan".
    for (size_t i = 0; i < cases.size(); ++i) {
        Case& c = cases[i];
        const std::string caseDir = dir + "/page" + std::to_string(c.page);
        c.spec.home = caseDir + "/home";
        fs::create_directories(c.spec.home + "/tarrowin");
        const std::string path = c.spec.home + "/tarrowin/prefsdb.dat";
        std::ofstream(path, std::ios::binary) << whole;
        prefstest::DamagePage(path, map, c.page, unsigned(c.page));
        const bool told = !c.loss.keys.empty() || c.loss.globals;
        const size_t kept = names.size() - c.loss.nameless.size();
        std::ostringstream csv;
        if (told)
            menusrun::Tap(csv, 100, menusrun::kNoticeOk[0], menusrun::kNoticeOk[1]);
        menusrun::Tap(csv, 140, menusrun::kPlayerButton[0], menusrun::kPlayerButton[1]);
        if (kept > 0)
            menusrun::Tap(csv, 200, menusrun::kChooseNew[0], menusrun::kChooseNew[1]);
        menusrun::Type(csv, 260, "Dan");
        menusrun::Tap(csv, 300, menusrun::kNewPlayerOk[0], menusrun::kNewPlayerOk[1]);
        menusrun::Tap(csv, 360, menusrun::kChooseOk[0], menusrun::kChooseOk[1]);
        c.spec.options = {"--frames=420", "--touches=" + menusrun::WriteTouches(caseDir, csv)};
        c.pid = gamerun::StartGame(c.spec);
        if (i % 2 == 0 && i + 1 < cases.size())
            continue;
        for (size_t j = i - (i % 2); j <= i; ++j)
            CheckDamagedPageRun(cases[j].page, cases[j].loss, cases[j].pid, cases[j].spec, names, saved);
    }
}

} // namespace
