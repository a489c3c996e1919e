/*
 * Supplies the map tests with a small game around the two maps: one player, a Lua script,
 * in-memory art and window trees built by hand. The constructor readies settings, script and
 * pictures before any map exists. A test then writes progress through the setters and asks for a
 * map, whose builder adds the named children and ends with PostChildrenInit(). What a map shows is
 * read back by texture identity and window name. The game's singletons outlive a single world, so
 * the destructor deletes them.
 */
#include "maps_world.h"
#include "cv/file.h"
#include "cv/platform.h"
#include "cv/prefsdb.h"
#include "cv/textwindow.h"
#include "cv/windowstyle.h"
#include "files_fixture.h"
#include "settings.h"
#include "tarrowin/maps/metamap.h"
#include "tarrowin/maps/metamapendless.h"
#include "tarrowin/playerprefs.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/level/stats.h"
#include "tarrowin/upgrades/upgradesbutton.h"
#include "tarrowin/upgrades/upgradesmanager.h"
#include "toskel/logic/gamelogic.h"

using namespace ZI50;

namespace mapstest {

namespace {
// A text window with its text graphic, as a script's Text{} makes it.
TText* AddText(luatest::WindowWorld& windows, TWindow* parent, const char* name, int x, int y, int w, int h)
{
    TText* text = windows.Add<TText>(parent, x, y, w, h);
    TWindowStyle style(nullptr);
    text->Init(style);
    text->SetName(str(name));
    text->SetWindowPos(x, y);
    text->SetWindowSize((unsigned)w, (unsigned)h);
    return text;
}
} // namespace

// Columns stand 150 apart, 30 more than kSpotW, so neighbouring areas do not overlap, and odd
// hotels sit 100 lower: venue 2 gives (170, 40), venue 5 gives (620, 140).
ZI50::TPoint SpotOf(int venue)
{
    return ZI50::TPoint(20 + (venue - 1) * 150, 40 + (venue % 2) * 100);
}

MapWorld::MapWorld() : root(filestest::MakeTempDir("maps"))
{
    TPlatform::SetConfig(str("encryptionkey"), str("QWERTYUIOPAS"));
    TPlatform::SetConfig(str("installkey"), str());
    sound.reset(new TSoundManager());
    script = new TWindowScript;
    windows.manager.AttachWindowScript(script);
    TFile::ShutDownFileSystem();
    TFile::SetUserDataDirs(str(root.c_str()), str(), str());
    TSettings::CreateSettings();
    TSettings::GetInstance()->CreateNewUser(str("Ann"));
    TSettings::GetInstance()->SetCurrentUser(0);

    const char* badges[] = {"hotel/venues/off", "hotel/venues/goal", "hotel/venues/expert", "hotel/venues/level",
                            "hotel/venues/goaldown", "hotel/venues/expertdown", "buttons/checkdown"};
    for (const char* name : badges)
        AddPicture(name, 64, 64);
    for (int n = 1; n <= 5; ++n) {
        AddPicture("hotel/venues/venue" + std::to_string(n), 200, 162);
        AddPicture("hotel/venues/venuelocked" + std::to_string(n), 184, 150);
    }
    AddPicture("hotel/venues/movingclouds1", 120, 46);
    AddPicture("hotel/venues/movingclouds2", 96, 38);
    AddPicture("hotel/venues/metamap_star_yellow", 40, 40);
    AddPicture("hotel/venues/metamap_star_grey", 36, 36);
    AddPicture("buttons/btn_bkgd_off", 200, 52);
    AddPicture("buttons/btn_small", 200, 52);
}

MapWorld::~MapWorld()
{
    // Windows are destroyed and cleared before the singletons go, so none is left that could still
    // reach for one of them.
    windows.screen->DestroyAllChildren();
    windows.manager.ClearDestroyedWindows();
    KGameLogic::deleteAllInstances();
    KStats::DeleteInstance();
    KGameGlobal::DeleteInstance();
    KUpgradesManager::DeleteInstance();
    TSettings::DeleteSettings();
    TFile::ShutDownFileSystem();
    TFile::SetUserDataDirs(str(), str(), str());
    sound.reset();
    // A test may have switched cheats on; the platform's settings are static and would carry that
    // into the next test.
    TPlatform::SetConfig("cheatmode", "0");
    filestest::RemoveTree(root);
}

// The same texture object goes into the asset manager and into pictures, which lets PictureOf()
// turn a texture found on a window or sprite back into its name.
void MapWorld::AddPicture(const std::string& name, unsigned w, unsigned h)
{
    auto texture = std::make_shared<memtexture::TMemTexture>(w, h);
    pictures[name] = texture;
    assets.AddAsset(str(name.c_str()), texture, false);
}

void MapWorld::Lua(const std::string& text)
{
    script->DoLuaString(str(text.c_str()));
}

double MapWorld::Num(const char* global)
{
    return script->GetGlobalNumber(str(global));
}

void MapWorld::SetLastLevel(int level)
{
    KGameGlobal::GetInstance()->setLastLevelPlayed(level);
}

// The level number is part of both keys: level 20 writes "level_result-20" and
// "key_level_score-20" for the current player.
void MapWorld::SetResult(int level, int result, int score)
{
    TPrefsDB* prefs = kPlayerPrefs();
    prefs->SetInt(str::getFormatted("level_result-%d", level), result, kCurrentPlayer(), true);
    prefs->SetInt(str::getFormatted("key_level_score-%d", level), score, kCurrentPlayer(), true);
}

void MapWorld::SetEndlessBest(int venue, int difficulty, int score)
{
    kPlayerPrefs()->SetInt(str::getFormatted("highscore_venue%d_diff%d", venue, difficulty), score, kCurrentPlayer(),
                           true);
}

// The images and the label are children of the button with the same names in each button, so look
// them up from the button, not from the map.
KUpgradesButton* MapWorld::AddButton(TWindow* parent, const char* name, int x, int y, int w, int h)
{
    KUpgradesButton* button = windows.Add<KUpgradesButton>(parent, x, y, w, h);
    button->SetName(str(name));
    for (int i = 0; i < 4; ++i)
        windows.Add<TImage>(button, 0, 0, w, h)->SetName(str::getFormatted("image%d", i));
    AddText(windows, button, "label", 0, 0, w, h);
    return button;
}

void MapWorld::AddPlaceholders(TWindow* map)
{
    const TPoint five = SpotOf(5);
    for (int n = 1; n <= 4; ++n)
        windows.Add<TWindow>(map, five.x + 10 * n, five.y + 5 * n, 36, 20)->SetName(str::getFormatted("gBat%d", n));
    for (int n = 1; n <= 3; ++n)
        windows.Add<TWindow>(map, five.x + 7 * n, five.y - 3 * n, 60, 30)->SetName(str::getFormatted("gClouds%d", n));
}

KMetamap* MapWorld::MakeStoryMap()
{
    KMetamap* map = windows.Add<KMetamap>(windows.screen, 0, 0, 800, 600);
    for (int n = 1; n <= 5; ++n) {
        const TPoint p = SpotOf(n);
        TWindow* venue = windows.Add<TWindow>(map, p.x, p.y, kSpotW, kSpotH);
        venue->SetName(str::getFormatted("v%d", n));
        // One global table per area, built from SpotOf(): for venue 2, v2 runs from (170, 40) to
        // (290, 130), vh2 starts at (162, 34) and vl2 at (170, 40).
        Lua(str::getFormatted("v%d = { x1 = %d, y1 = %d, x2 = %d, y2 = %d } "
                              "vh%d = { x1 = %d, y1 = %d, x2 = 0, y2 = 0 } vl%d = { x1 = %d, y1 = %d }",
                              n, p.x, p.y, p.x + kSpotW, p.y + kSpotH, n, p.x - 8, p.y - 6, n, p.x, p.y)
                .get_utf8());
    }
    // Ten columns on one row, so levels of different hotels share a place: 1, 11, 21, 31 and 41
    // all stand at x = 40.
    for (int n = 1; n <= 50; ++n)
        AddButton(map, str::getFormatted("%d", n).get_utf8(), 40 + ((n - 1) % 10) * 70, 400, 64, 64);
    AddText(windows, map, "level", 500, 500, 200, 30);
    AddText(windows, map, "score", 500, 530, 200, 30);
    TWindow* rollover = windows.Add<TWindow>(map, 0, 0, kSpotW, kSpotH);
    rollover->SetName("gRollover");
    AddText(windows, rollover, "gRollText", 0, 60, kSpotW, 30);
    windows.Add<TImage>(map, 0, 0, 90, 90)->SetName("gBitmap0003");
    AddPlaceholders(map);
    TWindowStyle style(nullptr);
    // Comes last, because the map's setup needs the children and the Lua tables to be there
    // already.
    map->PostChildrenInit(style);
    return map;
}

KMetamapEndless* MapWorld::MakeEndlessMap()
{
    KMetamapEndless* map = windows.Add<KMetamapEndless>(windows.screen, 0, 0, 800, 600);
    for (int n = 1; n <= 5; ++n) {
        const TPoint p = SpotOf(n);
        AddButton(map, str::getFormatted("v%d", n).get_utf8(), p.x, p.y, 200, 162);
    }
    AddPlaceholders(map);
    TWindowStyle style(nullptr);
    map->PostChildrenInit(style);
    return map;
}

TWindow* MapWorld::PushDifficultyPanel()
{
    TWindow* panel = windows.Push(100, 100, 600, 400, "endlessdifficulty");
    const char* words[] = {"easy", "medium", "hard"};
    for (int d = 0; d < 3; ++d) {
        // Score texts have an underscore in their names and stars do not: "easy_highscore" but
        // "easystar1". Rows start at y = 40, 100 and 160, the last level with the hard button.
        AddText(windows, panel, str::getFormatted("%s_highscore", words[d]).get_utf8(), 200, 40 + 60 * d, 150, 40);
        for (int k = 1; k <= 3; ++k) {
            TImage* star = windows.Add<TImage>(panel, 360 + 40 * k, 40 + 60 * d, 36, 36);
            star->SetName(str::getFormatted("%sstar%d", words[d], k));
            star->SetTexture(pictures["hotel/venues/metamap_star_grey"]);
        }
    }
    KUpgradesButton* hard = AddButton(panel, "play_hard", 20, 160, 200, 52);
    hard->setImage(pictures["buttons/btn_small"]);
    hard->setRolloverImage(pictures["buttons/btn_small"]);
    return panel;
}

std::string MapWorld::PictureOf(const std::shared_ptr<TTexture>& texture)
{
    if (!texture)
        return "";
    for (const auto& known : pictures)
        if (known.second == texture)
            return known.first;
    return "?";
}

std::string MapWorld::PictureOf(TWindow* button, const char* image)
{
    // A missing button or image gives "(no image)", which a test can tell from "", an image that
    // is there but has no texture.
    TImage* picture = button ? TWindow::GetCast<TImage>(button->GetChildWindow(str(image), 1)) : nullptr;
    return picture ? PictureOf(picture->GetTexture()) : "(no image)";
}

std::string MapWorld::TextOf(TWindow* root, const char* name)
{
    TText* text = TWindow::GetCast<TText>(root->GetChildWindow(str(name), -1));
    return text ? text->GetText().std_str() : "(no text)";
}

// Only the state is set, and it stays pressed until the test sets another. The story map notices
// when GetCurrentSelectedLevel() is called. The window must be a TButton, as the cast is not
// checked.
void MapWorld::Press(TWindow* button)
{
    TButton* b = TWindow::GetCast<TButton>(button);
    b->SetState(TButton::kPressed);
}

} // namespace mapstest
