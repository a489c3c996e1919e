// The sample bundle as the game reads it: every script compiles, the screen
// flow names a script for every screen and the transitions the game code
// fires, every string key a script or the menus ask for exists, the main
// menu's sign pictures lie where their touch areas are, every row of the
// asset list names a built file, and every frame of a map lies inside its
// picture.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cv/stringtable.h"
#include "cv/xml.h"
#include "gamerun.h"
#include "toskel/dataparser.h"

namespace fs = std::filesystem;

namespace {

// The built files: in the bundle itself, or, when the build packs the bundle,
// in the folder the pack is made from.
std::string AssetsDir()
{
    const std::string bundle = std::string(VANTREL_BINARY_DIR) + "/bundle/assets/";
    if (fs::exists(bundle + "bundle.cvp"))
        return std::string(VANTREL_BINARY_DIR) + "/bundle-files/assets/";
    return bundle;
}

const std::string kAssets = AssetsDir();

using gamerun::Slurp;

// The rows of a CSV file of the bundle, read with the game's own CSV dialect.
std::vector<KDataParser::Row> ReadCsv(const std::string& path)
{
    std::vector<KDataParser::Row> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        KDataParser::Row row = KDataParser::parseString(ZI50::str(line.c_str()));
        if (KDataParser::acceptRow(row))
            rows.push_back(row);
    }
    return rows;
}

std::string Cell(const KDataParser::Row& row, size_t i)
{
    return i < row.size() ? row[i].std_str() : std::string();
}

std::vector<std::string> ScriptFiles()
{
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(kAssets + "scripts"))
        if (e.path().extension() == ".lua")
            files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

ZI50::TStringTable LoadStrings()
{
    ZI50::TStringTable table;
    std::string text = Slurp(kAssets + "strings.xml");
    EXPECT_TRUE(table.MergeStringData(text.data(), text.size()));
    return table;
}

} // namespace

// Every script compiles, and none reaches for a library the window scripts'
// Lua does not open (it has the base, package, table and string libraries):
// such a call fails only when it runs, inside the screen coroutine.
TEST(BundleData, EveryScriptCompiles)
{
    std::vector<std::string> files = ScriptFiles();
    ASSERT_GT(files.size(), 10u) << "no scripts in " << kAssets;
    lua_State* L = luaL_newstate();
    const std::regex absent("(^|[^A-Za-z0-9_.])(math|os|io|debug)\\.");
    for (const std::string& f : files)
    {
        std::string text = Slurp(f);
        int status = luaL_loadbuffer(L, text.data(), text.size(), f.c_str());
        EXPECT_EQ(0, status) << (lua_isstring(L, -1) ? lua_tostring(L, -1) : f.c_str());
        lua_settop(L, 0);
        std::istringstream lines(text);
        std::string line;
        for (int n = 1; std::getline(lines, line); ++n)
        {
            std::string code = line.substr(0, line.find("--"));
            EXPECT_FALSE(std::regex_search(code, absent)) << f << ":" << n << ": " << line;
        }
    }
    lua_close(L);
}

TEST(BundleData, ScreenFlowNamesAScriptForEveryScreen)
{
    std::vector<KDataParser::Row> rows = ReadCsv(kAssets + "transitions.csv");
    ASSERT_FALSE(rows.empty());
    // The first screen of the file is "mainmenu", where start-up begins, and
    // the main loop's "start" shows it.
    EXPECT_EQ("mainmenu", Cell(rows.front(), 1));
    std::map<std::pair<std::string, std::string>, KDataParser::Row> table;
    std::set<std::string> screens;
    for (const KDataParser::Row& row : rows)
    {
        ASSERT_GE(row.size(), 5u) << KDataParser::getStringLine(row).std_str();
        std::string modal = Cell(row, 3);
        EXPECT_TRUE(modal == "yes" || modal == "no") << KDataParser::getStringLine(row).std_str();
        EXPECT_TRUE(table.emplace(std::make_pair(Cell(row, 0), Cell(row, 1)), row).second)
            << "transition given twice: " << KDataParser::getStringLine(row).std_str();
        screens.insert(Cell(row, 1));
        screens.insert(Cell(row, 2));
        std::string music = Cell(row, 4);
        if (!music.empty())
        {
            EXPECT_TRUE(fs::exists(kAssets + music + ".ogg")) << "music " << music;
        }
    }
    for (const std::string& s : screens)
        EXPECT_TRUE(fs::exists(kAssets + "scripts/" + s + ".lua")) << "screen without a script: " << s;

    // Transitions that the game code and the main loop fire: (name, from, to, modal).
    struct Expected { const char* name; const char* from; const char* to; const char* modal; };
    const Expected expected[] = {
        {"start", "mainmenu", "mainmenu", "no"},
        {"goChoosePlayer", "mainmenu", "chooseplayer", "yes"},
        {"goOptions", "mainmenu", "options", "yes"},
        {"goHelp", "mainmenu", "help", "no"},
        {"goCredits", "mainmenu", "credits", "no"},
        {"goMetamap", "mainmenu", "metamap", "no"},
        {"goMetamapEndless", "mainmenu", "metamapendless", "no"},
        {"goMetamap", "chooseplayer", "metamap", "no"},
        {"goMetamapEndless", "chooseplayer", "metamapendless", "no"},
        {"goMainMenu", "help", "mainmenu", "no"},
        {"goMainMenu", "credits", "mainmenu", "no"},
        {"goWin", "game", "win", "yes"},
        {"goGameOver", "game", "gameover", "yes"},
        {"goGameOver", "gameendless", "gameover", "yes"},
        {"goPause", "game", "pause", "yes"},
        {"goPause", "gameendless", "pause", "yes"},
        {"reloadMetamap", "metamap", "metamap", "no"},
    };
    for (const Expected& e : expected)
    {
        auto it = table.find({e.name, e.from});
        ASSERT_NE(table.end(), it) << e.name << " from " << e.from;
        EXPECT_EQ(e.to, Cell(it->second, 2)) << e.name << " from " << e.from;
        EXPECT_EQ(e.modal, Cell(it->second, 3)) << e.name << " from " << e.from;
    }
}

TEST(BundleData, EveryStringKeyExists)
{
    ZI50::TStringTable table = LoadStrings();
    // Keys the menus look up in code.
    std::set<std::string> keys = {
        "copyright", "tellafriendsubject", "tellafriendbody", "tellafriendimage", "tellafriendurl0",
        "tellafriendurl1", "mainmenu_story_mode", "mainmenu_endless_shift", "mainmenu_options",
        "mainmenu_high_scores", "mainmenu_medals", "mainmenu_help", "gamemode1", "gamemode2", "yourrank"};
    // Keys the scripts name: label = 'key', GetString('key' ...).
    const std::regex named("(?:label\\s*=\\s*|GetString\\(\\s*)'([A-Za-z0-9_]+)'");
    for (const std::string& f : ScriptFiles())
    {
        std::string text = Slurp(f);
        for (std::sregex_iterator it(text.begin(), text.end(), named), end; it != end; ++it)
            keys.insert((*it)[1].str());
    }
    for (const std::string& k : keys)
        EXPECT_TRUE(table.Lookup(ZI50::str(k.c_str()), nullptr)) << "missing string " << k;
    // A parameter of the rank line is filled in, not reported missing.
    ZI50::str param("12");
    EXPECT_EQ("Your rank: 12", table.GetString(ZI50::str("yourrank"), 1, &param).std_str());
}

// The six signs of the main menu: frames 2i+1 (normal) and 2i+2 (highlighted)
// of the sign sheet are placed on the screen by their registration points
// and must cover exactly the touch area "mainmenu_button<i+1>" of the script.
TEST(BundleData, MainMenuSignsLieOnTheirTouchAreas)
{
    ZI50::TiXmlDocument doc;
    std::string xml = Slurp(kAssets + "hotel/mainmenu/mainmenubuttons.xml");
    doc.Parse(xml.c_str());
    ASSERT_FALSE(doc.Error());
    const ZI50::TiXmlElement* root = doc.RootElement();
    ASSERT_TRUE(root && root->ValueStr() == "sequence");
    const ZI50::TiXmlElement* list = root->FirstChildElement("framelist");
    ASSERT_TRUE(list);
    struct Rect { int x1, y1, x2, y2; };
    std::vector<Rect> frames;
    for (const ZI50::TiXmlElement* f = list->FirstChildElement("frame"); f; f = f->NextSiblingElement("frame"))
    {
        int x = 0, y = 0, w = 0, h = 0, rx = 0, ry = 0;
        f->QueryIntAttribute("x", &x);
        f->QueryIntAttribute("y", &y);
        f->QueryIntAttribute("w", &w);
        f->QueryIntAttribute("h", &h);
        f->QueryIntAttribute("regx", &rx);
        f->QueryIntAttribute("regy", &ry);
        frames.push_back({-rx, -ry, -rx + w, -ry + h});
    }
    ASSERT_EQ(12u, frames.size());

    // Run the touch-area tables of the script in a bare Lua state.
    std::string script = Slurp(kAssets + "scripts/mainmenu.lua");
    std::string tables;
    const std::regex line("mainmenu_button\\d\\s*=\\s*\\{[^}]*\\}");
    for (std::sregex_iterator it(script.begin(), script.end(), line), end; it != end; ++it)
        tables += it->str() + "\n";
    lua_State* L = luaL_newstate();
    ASSERT_EQ(0, luaL_dostring(L, tables.c_str()));
    for (int i = 0; i < 6; ++i)
    {
        lua_getglobal(L, ("mainmenu_button" + std::to_string(i + 1)).c_str());
        ASSERT_TRUE(lua_istable(L, -1)) << "mainmenu_button" << i + 1;
        Rect touch{};
        int* fields[] = {&touch.x1, &touch.y1, &touch.x2, &touch.y2};
        const char* names[] = {"x1", "y1", "x2", "y2"};
        for (int k = 0; k < 4; ++k)
        {
            lua_getfield(L, -1, names[k]);
            *fields[k] = (int)lua_tonumber(L, -1);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        for (int look = 0; look < 2; ++look)
        {
            const Rect& f = frames[2 * i + look];
            EXPECT_EQ(touch.x1, f.x1) << "sign " << i << " look " << look;
            EXPECT_EQ(touch.y1, f.y1) << "sign " << i << " look " << look;
            EXPECT_EQ(touch.x2, f.x2) << "sign " << i << " look " << look;
            EXPECT_EQ(touch.y2, f.y2) << "sign " << i << " look " << look;
        }
        // Inside the 1024 x 768 screen.
        EXPECT_TRUE(touch.x1 >= 0 && touch.y1 >= 0 && touch.x2 <= 1024 && touch.y2 <= 768) << "sign " << i;
    }
    lua_close(L);
}

TEST(BundleData, EveryAssetListRowNamesABuiltFile)
{
    std::vector<KDataParser::Row> rows = ReadCsv(kAssets + "assets.csv");
    ASSERT_GT(rows.size(), 5u);
    const std::map<std::string, std::vector<std::string>> extensions = {
        {"image", {".png", ".jpg"}}, {"animation", {"", ".xml"}}, {"map", {"", ".xml"}},
        {"sound", {".ogg"}}, {"music", {".ogg"}}, {"folder", {""}}};
    for (const KDataParser::Row& row : rows)
    {
        std::string path = Cell(row, 0), kind = Cell(row, 1);
        auto it = extensions.find(kind);
        ASSERT_NE(extensions.end(), it) << "unknown kind in " << KDataParser::getStringLine(row).std_str();
        bool found = false;
        for (const std::string& ext : it->second)
            found = found || fs::exists(kAssets + path + ext);
        EXPECT_TRUE(found) << kind << " " << path;
        if (row.size() > 3)
        {
            std::string label = Cell(row, 3);
            EXPECT_TRUE(std::regex_match(label, std::regex("venue[1-5]"))) << "label " << label;
        }
    }
}

// The animations the game plays by a timeline's name have that timeline: a
// missing one leaves the picture standing still (the wake-up clock did not
// shake when its call rang, the barking dog's alarm did not turn).
TEST(BundleData, EveryTimelineTheGamePlaysByNameIsInItsAnimation)
{
    const struct { const char* file; const char* timeline; } played[] = {
        {"hotel/request/wakeup/animwakeclock.xml", "ring"},
        {"hotel/misc/alarm.xml", "forDog"},
        {"hotel/misc/alarm.xml", "forSwitch"},
        {"hotel/misc/alarm.xml", "main"},
        {"hotel/misc/curtain/anim_curtain.xml", "main"},
        {"hotel/map/generic/switchfire.xml", "turnOn"},
        {"hotel/map/generic/switchfire.xml", "turnOff"},
        {"hotel/map/generic/switchpower.xml", "turnOn"},
        {"hotel/map/generic/switchpower.xml", "turnOff"},
        {"hotel/map/generic/blackout/anim_torvek_face.xml", "main"},
        {"hotel/venues/bat.xml", "main"},
    };
    for (const auto& p : played) {
        const std::string xml = Slurp(kAssets + p.file);
        ASSERT_FALSE(xml.empty()) << p.file;
        EXPECT_NE(xml.find(std::string("<timeline name=\"") + p.timeline + "\""), std::string::npos)
            << p.file << " has no timeline \"" << p.timeline << "\"";
    }
}

// Every frame of a frame map lies inside its picture: the art tools pack
// frames into small pictures, and a frame reaching past its picture's edge
// would draw the edge's texels stretched instead of its art.
TEST(BundleData, EveryFrameLiesInsideItsPicture)
{
    int maps = 0;
    for (const auto& e : fs::recursive_directory_iterator(kAssets)) {
        if (e.path().extension() != ".xml")
            continue;
        ZI50::TiXmlDocument doc;
        const std::string xml = Slurp(e.path().string());
        doc.Parse(xml.c_str());
        const ZI50::TiXmlElement* root = doc.Error() ? nullptr : doc.RootElement();
        const ZI50::TiXmlElement* list =
            root && root->ValueStr() == "sequence" ? root->FirstChildElement("framelist") : nullptr;
        if (!list)
            continue;
        // The picture's size from its PNG header (width and height, big-endian, at byte 16).
        fs::path png = e.path();
        png.replace_extension(".png");
        const std::string head = Slurp(png.string()).substr(0, 24);
        ASSERT_EQ(24u, head.size()) << png << " is missing";
        auto be32 = [&](size_t at) {
            return (int64_t)(uint8_t)head[at] << 24 | (uint8_t)head[at + 1] << 16 | (uint8_t)head[at + 2] << 8 |
                   (uint8_t)head[at + 3];
        };
        const int64_t width = be32(16), height = be32(20);
        ++maps;
        for (const ZI50::TiXmlElement* f = list->FirstChildElement("frame"); f; f = f->NextSiblingElement("frame")) {
            int x = 0, y = 0, w = 0, h = 0;
            f->QueryIntAttribute("x", &x);
            f->QueryIntAttribute("y", &y);
            f->QueryIntAttribute("w", &w);
            f->QueryIntAttribute("h", &h);
            EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= width && y + h <= height)
                << e.path().string() << ": frame " << (f->Attribute("name") ? f->Attribute("name") : "") << " at " << x
                << "," << y << " (" << w << " x " << h << ") in a picture of " << width << " x " << height;
        }
    }
    EXPECT_GT(maps, 100);
}
