// The rooms drawn on GL (headless llvmpipe) with the sample bundle's
// pictures: for each venue, one board with a single and a double room on a
// flat, a rising and a falling wall, rooms free, open, occupied, matched and
// starred, things at their doors, and the laundry on each wall, over a plain
// wall and corridor floor. Each frame is compared with its golden image
// (tests/game/rooms/golden/venue<N>.png; VANTREL_UPDATE_GOLDEN=1 rewrites).
// Skipped without GL or without the built bundle.
#include "addons/fxsprite/fxfactory.h"
#include "addons/fxsprite/fxsprite.h"
#include "cv/assetmanager.h"
#include "cv/file.h"
#include "cv/font.h"
#include "cv/loader.h"
#include "cv/particle.h"
#include "cv/platform.h"
#include "files_fixture.h"
#include "golden.h"
#include "lua_testutil.h"
#include "lua_windows.h"
#include "render_gl.h"
#include "tarrowin/board/map.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/stage/stage.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace rt = ZI50::rendertest;
namespace fs = std::filesystem;

namespace {

const std::string kBundle = std::string(VANTREL_BINARY_DIR) + "/bundle";

// Golden frames: a channel may be off by 12 of 255 on at most 0.5 % of the
// pixels (edges of scaled pictures and text).
const int kTolerance = 12;
const double kMaxFraction = 0.005;

class RoomPictures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!rt::Ready())
            GTEST_SKIP() << "no GL";
        if (!fs::exists(kBundle + "/assets/hotel/map/venue1/doors/anim_door_hor.png"))
            GTEST_SKIP() << "the bundle is not built: " << kBundle;
        home = filestest::MakeTempDir("roompictures");
        cwd.reset(new filestest::ScopedChdir(kBundle));
        ZI50::TFile::ShutDownFileSystem();
        ZI50::TPlatform::StartFileSystem(ZI50::str((home + "/user").c_str()), ZI50::str((home + "/common").c_str()),
                                         ZI50::str(), ZI50::str("en"));
        ZI50::TPlatform::SetConfig("assetloaderdelay", "0");
        // Fonts looked up before (and not found) by other tests stay cached.
        ZI50::TFontData::DestroyInstance();
        // After GL: the loader thread shares the main context.
        assets.reset(new ZI50::TAssetManager);
        assets->Idle();
        world.Push(0, 0, 800, 600, "game");
        KGameLogic::deleteAllInstances();
        KGameLogic::selectNamedInstance("default");
        root = KGameLogic::getInstance();
    }
    void TearDown() override
    {
        if (!assets)
            return;
        map.reset();
        stage.reset();
        root.reset();
        KGameLogic::deleteAllInstances();
        KFxFactory::deleteInstance();
        TFxSprite::DeleteAnimTask();
        assets.reset();
        ZI50::TFontData::DestroyInstance();
        ZI50::TFile::ShutDownFileSystem();
        cwd.reset();
        filestest::RemoveTree(home);
    }

    void makeBoard(int venue)
    {
        stage = std::make_shared<KStage>();
        stage->mWeakThis = stage;
        stage->mVenue = venue;
        root->addEntity(stage);
        stage->loadPhantomLayer();
        stage->loadRoomSignContainer();
        stage->loadToppestLayer();
        stage->mEffectsLayer = KFactory::addGenericEntity(stage);
        map = std::make_shared<KMap>(false);
        stage->mMap = map;
        stage->addEntity(map);
        map->init();
        // Down, flat, back up: every floor stays on the screen.
        map->addTopologyRange(0, 19, ANGLE_HORIZONTAL);
        map->addTopologyRange(20, 39, ANGLE_FALLING);
        map->addTopologyRange(40, 59, ANGLE_HORIZONTAL);
        map->addTopologyRange(60, 79, ANGLE_RISING);
    }

    std::shared_ptr<KRoom> room(room_type_t type, color_t colour, int floor, int column)
    {
        std::shared_ptr<KRoom> r = map->addRoom(type, colour, floor, column, false, {});
        rooms.push_back(r);
        return r;
    }

    // The venue's showcase: every type on every wall, in several states.
    void furnish()
    {
        // Floor 3: flat and rising walls, free rooms with stars and a match.
        auto a = room(ROOM_SINGLE, 0, 3, 2);
        a->setLevel(2);
        auto b = room(ROOM_DOUBLE, 1, 3, 9);
        b->incrementMatchingColorCount();
        b->incrementMatchingColorCount();
        b->setAnimMultFrame();
        b->showMult(true);
        auto c = room(ROOM_SINGLE, 2, 3, 61);
        c->setLevel(3);
        auto d = room(ROOM_DOUBLE, 3, 3, 68);
        d->setFruitBasket();
        // Floor 2: falling walls, open and occupied; a flat room left open.
        auto e = room(ROOM_SINGLE, 4, 2, 21);
        e->openDoor(true);
        auto f = room(ROOM_DOUBLE, 9, 2, 28);
        f->setDoorSignSprite(true);
        f->setLevel(1);
        auto g = room(ROOM_SINGLE, 8, 2, 44);
        g->setDoorSignSprite(true);
        g->openDirtyDoor();
        g->setToClean();
        // Floor 1: things at the doors, open double doors, water.
        auto h = room(ROOM_DOUBLE, 7, 1, 42);
        h->openDoor(true);
        auto i = room(ROOM_SINGLE, 5, 1, 2);
        i->setDoorSignSprite(true);
        i->setToCleanDirtyDish();
        auto j = room(ROOM_SINGLE, 1, 1, 62);
        j->showLoadedJacuzziTimes();
        auto k = room(ROOM_DOUBLE, 0, 1, 22);
        k->incrementMatchingColorCount();
        k->setAnimMultFrame();
        k->showMult(true);
        k->setLevel(3);
        auto m = room(ROOM_DOUBLE, 6, 1, 68);
        m->openDoor(true);
        // Floor 0: the laundry on each wall, one highlighted.
        for (int column : {5, 24, 64})
            rooms.push_back(map->addRoom(ROOM_SINGLE, 4, 0, column, true, {}));
        std::static_pointer_cast<KLaundry>(rooms.back())->highlight(true);
    }

    // Waits until the loader has loaded every picture asked for.
    void waitForPictures()
    {
        ZI50::TLoader* loader = assets->GetLoader();
        for (int i = 0; i < 400 && loader && loader->GetPendingCount() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        assets->Idle();
    }

    // Whole seconds of play in 16 ms steps (timelines run to their ends).
    void play(int ms)
    {
        for (int t = 0; t < ms; t += 16) {
            time.Advance(16);
            root->update(16);
            // The effect sprites' shared task, which the platform's task list runs in the game.
            TFxSprite::GetAnimTask()->Animate();
            rt::BeginFrame(0xFF000000u);
            drawRooms();
            rt::EndFrame();
        }
    }

    // A plain wall with the corridor floor under each floor's run of columns.
    void drawBackground()
    {
        ZI50::TRenderer* r = rt::Renderer();
        r->FillRect(ZI50::TURect(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1), ZI50::TColor(0.95f, 0.87f, 0.72f, 1));
        for (int floor = 0; floor < 4; ++floor)
            for (int column = 0; column < 80; ++column) {
                const ZI50::TVec2 p = map->calculatePosition(floor, column);
                const int x = (int)p.x, y = (int)p.y;
                r->FillRect(ZI50::TURect(x, y + 112, x + 13, y + 150), ZI50::TColor(0.55f, 0.36f, 0.22f, 1));
                r->FillRect(ZI50::TURect(x, y + 150, x + 13, y + 153), ZI50::TColor(0.35f, 0.22f, 0.13f, 1));
            }
    }

    // The rooms and the stage's layers they put things on (not the board's
    // decor: the pictures are the rooms' own).
    void drawRooms()
    {
        for (const auto& r : rooms)
            r->draw();
        // The stage's layers and the stars flying over it.
        for (const auto& child : stage->getChildren())
            if (child != map)
                child->draw();
    }

    goldentest::TImageRGBA frame()
    {
        rt::BeginFrame(0xFF000000u);
        drawBackground();
        drawRooms();
        rt::EndFrame();
        return goldentest::FromArgb(rt::ScreenRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT), SCREEN_WIDTH, SCREEN_HEIGHT);
    }

    std::string home;
    std::unique_ptr<filestest::ScopedChdir> cwd;
    std::unique_ptr<ZI50::TAssetManager> assets;
    luatest::FakeTime time{1000};
    luatest::WindowWorld world;
    std::shared_ptr<KGameLogic> root;
    std::shared_ptr<KStage> stage;
    std::shared_ptr<KMap> map;
    std::vector<std::shared_ptr<KRoom>> rooms;
};

} // namespace

TEST_F(RoomPictures, EveryRoomOfEachVenueOnEachWall)
{
    for (int venue = 1; venue <= 5; ++venue) {
        luatest::DbgLines lines;
        makeBoard(venue);
        furnish();
        waitForPictures();
        play(1000);
        EXPECT_FALSE(lines.Has("no picture for")) << "venue " << venue;
        EXPECT_FALSE(lines.Has("no door picture")) << "venue " << venue;
        std::string why;
        EXPECT_TRUE(goldentest::MatchesGoldenFile(
            std::string(VANTREL_SOURCE_DIR) + "/tests/game/rooms/golden/venue" + std::to_string(venue) + ".png",
            frame(), kTolerance, kMaxFraction,
            std::string(VANTREL_BINARY_DIR) + "/rooms_venue" + std::to_string(venue) + ".actual.png", &why))
            << why;
        rooms.clear();
        root->removeEntity(stage);
        map.reset();
        stage.reset();
    }
}

// The effects rooms start, part way through: a colour match's sparkles and
// ring, a repainted room's blob, sprinkler water, sleep signs, a door that
// let someone in, the laundry's bubbles and check-out stars on their way to the counter.
// Particles come from a seeded generator, so the frame repeats.
TEST_F(RoomPictures, EffectsOfVenueOne)
{
    ZI50::cvParticleRandom().Seed(20261213);
    makeBoard(1);
    auto match = room(ROOM_SINGLE, 2, 3, 4);
    auto glob = room(ROOM_DOUBLE, 1, 3, 9);
    auto wet = room(ROOM_SINGLE, 0, 2, 4);
    auto sleepy = room(ROOM_DOUBLE, 3, 2, 9);
    auto open = room(ROOM_SINGLE, 5, 1, 4);
    auto stars = room(ROOM_DOUBLE, 7, 1, 10);
    rooms.push_back(map->addRoom(ROOM_SINGLE, 4, 0, 44, true, {}));
    auto laundry = std::static_pointer_cast<KLaundry>(rooms.back());
    waitForPictures();
    play(32);
    match->incrementMatchingColorCount();
    match->setAnimMultFrame();
    match->playAnimColorMatch(2);
    match->showMult(true);
    glob->playChangeColorGlob(8);
    glob->paintRoom(8);
    wet->showFireAlarmEffect();
    sleepy->setStateCustomer(KRoom::kCustomerSleeping);
    open->openAndCloseDoor();
    stars->setLevel(3);
    stars->animateStarMatch();
    laundry->turnRenderPumpingBubbles();
    laundry->animLaundry();
    waitForPictures();
    play(400);
    std::string why;
    EXPECT_TRUE(goldentest::MatchesGoldenFile(std::string(VANTREL_SOURCE_DIR) + "/tests/game/rooms/golden/effects.png",
                                              frame(), kTolerance, 0.01,
                                              std::string(VANTREL_BINARY_DIR) + "/rooms_effects.actual.png", &why))
        << why;
}
