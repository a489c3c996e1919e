// A player's save on reaching a story level, for playing that level by hand
// in the real program: the campaign profile (each earlier level won with its
// goal, the shop before each level of the hotel visited with that money)
// written into the player folder XDG_DATA_HOME=$PLAYER_SAVE_HOME, for the
// level $PLAYER_SAVE_LEVEL. Disabled: it runs only when asked for (test_autoplay
// with --gtest_also_run_disabled_tests --gtest_filter='PlayerSave.*'), and then
// checks the save as the program reads it.
#include "autoplay_shop.h"
#include "autoplay_world.h"
#include "cv/file.h"
#include "cv/platform.h"
#include "cv/prefsdb.h"
#include "cv/str.h"
#include "gamerun.h"
#include "snd_testenv.h"
#include "tarrowin/stage/gameglobal.h"
#include "vantrel5/entry.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(PlayerSave, DISABLED_OnReachingALevel)
{
    const char* home = getenv("PLAYER_SAVE_HOME");
    const char* wanted = getenv("PLAYER_SAVE_LEVEL");
    if (!home || !*home || !wanted)
        GTEST_SKIP() << "PLAYER_SAVE_HOME (a player folder) and PLAYER_SAVE_LEVEL (a story level) name the save";
    const int level = atoi(wanted);
    ASSERT_TRUE(level >= 1 && level <= 50) << wanted;
    const std::string folder = std::string(home) + "/tarrowin";
    ASSERT_FALSE(std::filesystem::exists(folder + "/prefsdb.dat")) << "a save is there already: " << folder;
    std::filesystem::create_directories(folder);

    // The process's private "user:" folder is set on its first use; the
    // player folder replaces it, with the keys the program opens it with.
    { TSndTestEnv first; }
    ZI50::TFile::SetUserDataDirs(ZI50::str(folder.c_str()), ZI50::str(), ZI50::str());
    ZI50::TPlatform::SetConfig(ZI50::TPlatform::kEncryptionKey, kDefaultEncryptionKey);
    ZI50::TPlatform::SetConfig(ZI50::TPlatform::kInstallKey, ZI50::str());
    int cashLeft = 0;
    {
        autoplay::LevelWorld world;
        const std::vector<autoplay::ShopVisit> visits = autoplay::CampaignProfile(world, level);
        for (const autoplay::ShopVisit& v : visits)
            std::printf("[ shop ] before level %d: %s\n", v.level, autoplay::Describe(v).c_str());
        // Past the first level the story's opening comic has been read.
        if (level > 1)
            KGameGlobal::GetInstance()->setComicsWatched(1);
        if (!visits.empty())
            cashLeft = visits.back().cashAfter;
    }

    // What the program will find: the player current, the earlier levels won.
    gamerun::ReadPlayerPrefs(home, [&](ZI50::TPrefsDB& db) {
        EXPECT_EQ(0, db.GetCurrentUser());
        EXPECT_EQ(level - 1, db.GetInt("last_played_level", 0, ZI50::TPrefsDB::kCurrentUser));
        for (int k = 1; k < level; ++k)
            EXPECT_EQ(2, db.GetInt(ZI50::str::getFormatted("level_result-%d", k), 0, ZI50::TPrefsDB::kCurrentUser))
                << "level " << k;
    });
    std::printf("[ save ] level %d, %d cash left, in %s\n", level, cashLeft, folder.c_str());
}
