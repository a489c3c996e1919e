// Fixture of the map screen tests: the player settings over a private
// preferences folder with one player, a window manager with a script (the
// maps' Lua functions), named in-memory pictures standing in for the map's
// art, and builders of the two maps with the children their scripts give
// them. Progress and endless scores are written straight to the player's
// preferences.
#pragma once
#include "cv/assetmanager.h"
#include "cv/image.h"
#include "cv/soundmanager.h"
#include "cv/windowscript.h"
#include "lua_windows.h"
#include "mem_texture.h"
#include <map>
#include <memory>
#include <string>

class KMetamap;
class KMetamapEndless;
class KUpgradesButton;

namespace mapstest {

// Where the fixture puts venue n's area (and its button) on the 800 x 600 screen.
ZI50::TPoint SpotOf(int venue);
const int kSpotW = 120;
const int kSpotH = 90;

struct MapWorld {
    std::string root;
    ZI50::TAssetManager assets;
    std::unique_ptr<ZI50::TSoundManager> sound;
    luatest::WindowWorld windows;
    ZI50::TWindowScript* script;  // owned by the manager
    std::map<std::string, std::shared_ptr<memtexture::TMemTexture>> pictures;

    MapWorld();
    ~MapWorld();
    void Lua(const std::string& text);
    double Num(const char* global);

    // The highest level won, the results and best scores of levels.
    void SetLastLevel(int level);
    void SetResult(int level, int result, int score);
    void SetEndlessBest(int venue, int difficulty, int score);

    // The story map with its fifty level buttons, five venue areas, texts,
    // caption, selection frame and placeholders, and the touch-area tables;
    // set up as the window system does after the script built it.
    KMetamap* MakeStoryMap();
    // The endless map with its five venue buttons and placeholders.
    KMetamapEndless* MakeEndlessMap();
    // A modal panel on top with the score texts, star images and hard button.
    ZI50::TWindow* PushDifficultyPanel();

    KUpgradesButton* AddButton(ZI50::TWindow* parent, const char* name, int x, int y, int w, int h);
    // The name of the picture image0 of the button shows ("" for none,
    // "?" for a picture the fixture does not know).
    std::string PictureOf(ZI50::TWindow* button, const char* image = "image0");
    std::string PictureOf(const std::shared_ptr<ZI50::TTexture>& texture);
    // Text shown by a text window of the tree.
    std::string TextOf(ZI50::TWindow* root, const char* name);
    // Presses a button as the pointer does (pressed mouse state).
    static void Press(ZI50::TWindow* button);

private:
    // The haunted hotel's placeholders "gBat" + 1 .. 4 and "gClouds" + 1 .. 3.
    void AddPlaceholders(ZI50::TWindow* map);
    void AddPicture(const std::string& name, unsigned w, unsigned h);
};

} // namespace mapstest
