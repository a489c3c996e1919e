// The endless map's difficulty panel in the built game, opened as a player
// does (a tap on the Seaside Inn): while the hotel's VIP Suite is not
// furnished, Hard is greyed and the line under it says what opens it, from
// the moment the panel opens; with the suite furnished Hard is open and the
// line is not there. The line is found by its ink in the screenshot.
#include "gamerun.h"
#include "golden.h"
#include "levelbundle.h"
#include "cv/prefsdb.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The panel's line under Hard (the panel stands in the middle of the screen).
const int kNoteBox[4] = {262, 478, 762, 508};
const int kSeasideInn[2] = {128, 375};  // the first hotel on the endless map

int DarkPixels(const goldentest::TImageRGBA& image)
{
    int dark = 0;
    for (int y = kNoteBox[1]; y < kNoteBox[3] && y < image.height; ++y)
        for (int x = kNoteBox[0]; x < kNoteBox[2] && x < image.width; ++x) {
            const unsigned char* p = &image.pixels[4 * (y * image.width + x)];
            dark += p[0] + p[1] + p[2] < 360 ? 1 : 0;
        }
    return dark;
}

} // namespace

TEST(EndlessMapRun, TheLockedHardSaysWhatOpensItAndTheOpenOneSaysNothing)
{
    if (!fs::exists(gamerun::kProgram))
        GTEST_SKIP() << "the program is not built: " << gamerun::kProgram;
    const std::string dir = gamerun::TempDir("endlessmap");
    const std::string bundle = levelbundle::Copy(dir);
    levelbundle::StartOn(bundle, "metamapendless");
    std::ostringstream touches;
    gamerun::Tap(touches, 60, kSeasideInn[0], kSeasideInn[1]);
    const std::string file = gamerun::WriteTouches(dir, touches);
    for (const bool furnished : {false, true}) {
        SCOPED_TRACE(furnished ? "suite furnished" : "suite bare");
        const std::string home = dir + (furnished ? "/furnished" : "/bare");
        fs::create_directories(home + "/tarrowin");
        gamerun::WithPlayerPrefs(home, [&](ZI50::TPrefsDB& db) {
            db.SetStr("name", "Ann", 0, true);
            db.SetCurrentUser(0);
            for (int item = 0; item < 10 && furnished; ++item)
                db.SetInt(ZI50::str::getFormatted("special_room_item_bought-%d", item), 1, 0, true);
        });
        gamerun::TRunSpec spec;
        spec.bundle = bundle;
        spec.home = home;
        spec.options = {"--frames=120", "--touches=" + file};
        const gamerun::TShot shot = gamerun::RunToShot(spec, home + "/panel.png");
        ASSERT_GT(shot.frame.width, 0);
        if (furnished)
            EXPECT_LT(DarkPixels(shot.frame), 50) << "no line under an open Hard";
        else
            EXPECT_GT(DarkPixels(shot.frame), 400) << "the line under the greyed Hard";
    }
}
