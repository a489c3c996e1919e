// Shared helpers of the room tests: the flow world (window manager with its
// Lua state, a fake clock that the animations follow, the null sound), a
// stage with the containers the rooms use and a board whose floors share
// the wall runs 0-19 flat, 20-39 rising, 40-59 flat, 60-79 falling, and the
// rooms' pictures as small memory animations and fake textures of known
// sizes. Steps are 16 ms of logic with the board's sprites drawn (animations
// advance when drawn).
#pragma once
#include "../media/media_fixture.h"
#include "addons/fxsprite/fxfactory.h"
#include "addons/fxsprite/fxsprite.h"
#include "flow_world.h"
#include "testboard.h"
#include "tarrowin/board/map.h"
#include "tarrowin/hud/gamehud.h"
#include "tarrowin/posts/fruitpost.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/stage/stage.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/screenscale.h"
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace roomtest {

// Columns of the three walls of the test board.
constexpr int kFlatColumn = 5;
// Each column lies five into its wall's run, so a whole room stays on one wall: a double room 11
// columns wide put at 65 covers 65 to 75, inside 60 to 79.
constexpr int kRisingColumn = 25;
constexpr int kFallingColumn = 65;

inline int columnFor(angles_t angle)
{
    // An angle that is neither rising nor falling gets the flat column.
    return angle == ANGLE_RISING ? kRisingColumn : angle == ANGLE_FALLING ? kFallingColumn : kFlatColumn;
}

inline ZI50::TVec2 units(float x, float y)
{
    // Expected offsets go through the same scaling helper axis by axis, so the tests state them in
    // units and not in screen pixels.
    return ZI50::TVec2((float)kScaled(x), (float)kScaled(y));
}

// Door pictures of the test art: single and double, flat and oblique.
struct DoorSize
{
    int w, h;
};
// The four sizes differ from each other, so a picture chosen for the wrong type or wall shows up
// in a measured size.
constexpr DoorSize kSingleFlat{70, 100}, kSingleOblique{60, 110}, kDoubleFlat{130, 100}, kDoubleOblique{120, 120};
constexpr int kDoormatHeight = 20;

// Each pair is a timeline's name and the frames it shows, in playing order.
typedef std::vector<std::pair<std::string, std::vector<int>>> Timelines;

// An animation file: frames of w x h side by side on the sheet, all with the
// registration point (rx, ry); each timeline shows its frames (counted from
// 1) for 100 ms each and stops on the last.
inline std::string Anim(const std::string& sheet, int frames, int w, int h, int rx, int ry,
                        const Timelines& timelines)
{
    // The sheet is declared just wide enough for the frames: three of 58 x 92 give 174 x 92. The
    // declared area has to fit the 1024 x 256 texture that writeArt registers for it.
    std::string xml = "<sequence name=\"seq\"><img name=\"" + sheet + "\" w=\"" + std::to_string(w * frames) +
                      "\" h=\"" + std::to_string(h) + "\"/><framelist>";
    // Frame names count from 0 but keyframes count from 1, so f0.png is the frame a timeline calls
    // 1. Three frames 58 wide start at x 0, 58 and 116.
    for (int i = 0; i < frames; ++i)
        xml += "<frame x=\"" + std::to_string(w * i) + "\" y=\"0\" w=\"" + std::to_string(w) + "\" h=\"" +
               std::to_string(h) + "\" name=\"f" + std::to_string(i) + ".png\" regx=\"" + std::to_string(rx) +
               "\" regy=\"" + std::to_string(ry) + "\"/>";
    xml += "</framelist>";
    // An empty list writes no timeline at all, which leaves a file of still frames.
    for (const auto& t : timelines) {
        xml += "<timeline name=\"" + t.first + "\">";
        // Frame numbers are written unchecked, so callers must keep them between 1 and the frame
        // count.
        for (int f : t.second)
            xml += "<keyframe frame=\"" + std::to_string(f) + "\" time=\"100\"/>";
        xml += "</timeline>";
    }
    return xml + "</sequence>";
}

class RoomTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZI50::TPlatform::SetConfig("assetloaderdelay", "0");
        world.windows.Push(0, 0, 800, 600, "game");
        world.assets.Idle();
        // The art must be registered before any room is added, because rooms find their pictures
        // by name.
        writeArt();
        root = KGameLogic::getInstance();
        stage = std::make_shared<KStage>();
        // The stage is made directly here, so its weak pointer to itself has to be filled in by
        // hand, before it joins the logic tree.
        stage->mWeakThis = stage;
        stage->mVenue = 1;
        root->addEntity(stage);
        stage->loadPhantomLayer();
        stage->loadRoomSignContainer();
        stage->loadToppestLayer();
        stage->mEffectsLayer = KFactory::addGenericEntity(stage);
        stage->mHud = std::make_shared<KGameHUD>(stage);
        stage->mHud->setSprite(KFactory::createSprite(ZI50::str()));
        stage->addEntity(stage->mHud);
        // The board comes last, when the stage already has its layers and HUD.
        makeBoard(1);
    }
    void TearDown() override
    {
        // These resets drop only the fixture's own references. The effect pool and the shared
        // animation task go next, and the logic instances last, so the next test's SetUp starts
        // with new ones.
        map.reset();
        stage.reset();
        root.reset();
        KFxFactory::deleteInstance();
        TFxSprite::DeleteAnimTask();
        KGameLogic::deleteAllInstances();
    }

    // A new board for the venue in place of the old one.
    void makeBoard(int venue)
    {
        // There is no old board on the first call, from SetUp. Tests that loop over venues call
        // this again, and rooms of the earlier board are then no longer updated or drawn with the
        // stage.
        if (map)
            stage->removeEntity(map);
        // The venue is set before the board is attached and before rooms are added, since their
        // pictures and offsets depend on it.
        stage->mVenue = venue;
        map = testboard::AttachBoard(stage);
    }

    // The wall is chosen only through the column, so two rooms with the same angle and floor land
    // on the same spot; pass another floor to keep them apart. Spill times are in seconds: {12,
    // 40} spills after 12 s and keeps 40 in the list.
    std::shared_ptr<KRoom> addRoom(room_type_t type, angles_t angle, int floor = 1, color_t colour = 0,
                                   const std::list<int>& spills = {})
    {
        return map->addRoom(type, colour, floor, columnFor(angle), false, spills);
    }
    std::shared_ptr<KLaundry> addLaundry(angles_t angle, int floor = 1)
    {
        // The cast is unchecked and relies on the true flag making the map build a laundry.
        return std::static_pointer_cast<KLaundry>(map->addRoom(ROOM_SINGLE, 4, floor, columnFor(angle), true, {}));
    }

    // The fruit and mop posts of the stage, with highlight pictures.
    void addPosts()
    {
        // Tests that look at highlights call this before adding rooms, so that the posts exist
        // when the rooms change state.
        stage->mFruitPost = std::make_shared<KFruitPost>(ZI50::TVec2(0, 30));
        stage->addEntity(stage->mFruitPost);
        stage->mFruitPost->init();
        stage->mFruitPost->setHighLightSp("hotel/items/fruitbasketselect");
        stage->mMopPost = std::make_shared<KMopPost>(ZI50::TVec2(0, 35));
        stage->addEntity(stage->mMopPost);
        stage->mMopPost->init();
        stage->mMopPost->setHighLightSp("hotel/items/mopselect");
    }

    // Logic steps of 16 ms; the board's and stage's sprites are drawn after
    // each (animations advance when drawn).
    void steps(int n)
    {
        for (int i = 0; i < n; ++i) {
            // The fake clock drives the animations and update drives the logic, so both move by
            // the same 16 ms. A 100 ms keyframe needs seven steps, 112 ms, to pass.
            world.time.Advance(16);
            root->update(16);
            drawAll(stage);
        }
    }
    static void drawAll(const std::shared_ptr<KGameEntity>& entity)
    {
        // An entity without a sprite is skipped, but its children are still visited.
        if (entity->getSprite())
            entity->getSprite()->Draw(ZI50::TDrawSpec(), -1);
        for (const auto& child : entity->getChildren())
            drawAll(child);
    }
    // This is the logic's own elapsed time, not the fake clock's reading.
    int now() const { return root->getElapsedTime(); }
    // The effect sprites of the pool in use for that script.
    static int effectsInUse(const char* spec) { return KFxFactory::getInstance()->countInUse(spec); }

    std::shared_ptr<mediatest::FakeTexture> texture(const std::string& name, int w, int h)
    {
        auto t = std::make_shared<mediatest::FakeTexture>(w, h);
        world.assets.AddAsset(ZI50::str(name.c_str()), t, false);
        // Kept by name so that tests can compare a sprite's texture by pointer.
        textures[name] = t;
        return t;
    }

    void writeArt()
    {
        texture("rooms_sheet.png", 1024, 256);
        const Timelines door = {{"Close", {1}}};
        // Frame 1 is shut and frame 3 fully open. Open ends on 3 and Close runs back through 2 to
        // 1, so the resting frame tells the door's state.
        const Timelines base = {{"Closed", {1}}, {"Open", {2, 3}}, {"Close", {2, 1}}};
        for (int venue = 1; venue <= 5; ++venue) {
            const std::string folder = "hotel/map/venue" + std::to_string(venue) + "/";
            for (const char* up : {"", "upgrade_"}) {
                struct Piece {
                    const char* name;
                    DoorSize size;
                } pieces[] = {{"anim_door_hor", kSingleFlat},
                              {"anim_door_obl", kSingleOblique},
                              {"anim_double_door_hor", kDoubleFlat},
                              {"anim_double_door_obl", kDoubleOblique}};
                for (const Piece& p : pieces) {
                    // For venue 2 the upgraded folder becomes hotel/map/venue2/upgrade_doors/.
                    const std::string doors = folder + up + "doors/";
                    files.Add(doors + p.name + ".xml", Anim("rooms_sheet.png", 1, p.size.w, p.size.h, 0, 0, door));
                    // The base is 12 narrower and 8 lower than its door: 58 x 92 for the flat
                    // single one.
                    files.Add(doors + p.name + "_base.xml",
                              Anim("rooms_sheet.png", 3, p.size.w - 12, p.size.h - 8, 0, 0, base));
                    // This path leaves out the upgrade prefix, so both passes store the same
                    // content under it.
                    files.Add(folder + "doors_sign/" + p.name + "_base.xml",
                              Anim("rooms_sheet.png", 3, p.size.w - 12, p.size.h - 8, 0, 0, base));
                }
            }
        }
        const std::string generic = "hotel/map/generic/";
        // The last two timelines hold one frame each, so the frame number reveals which one
        // played: a level 2 mop ends on 5, from disappear1. The registration point is the
        // picture's centre.
        files.Add(generic + "water.xml",
                  Anim("rooms_sheet.png", 6, 40, 20, 20, 10,
                       {{"main", {1, 2}}, {"disappear", {3, 4}}, {"disappear1", {5}}, {"disappear2", {6}}}));
        files.Add(generic + "waterobl.xml", Anim("rooms_sheet.png", 6, 40, 20, 20, 10,
                                                 {{"main", {1, 2}}, {"disappear", {3, 4}}, {"disappear1", {5}},
                                                  {"disappear2", {6}}}));
        for (const char* stars : {"animstar.xml", "animstarobl.xml", "animstarobl_left.xml"})
            files.Add(generic + stars, Anim("rooms_sheet.png", 4, 60, 20, 0, 0, {}));
        // The timeline ends on frame 1, so the laundry comes to rest on its first picture after
        // 300 ms.
        files.Add(generic + "laundry.xml", Anim("rooms_sheet.png", 3, 56, 104, 0, 0, {{"main", {2, 3, 1}}}));
        files.Add(generic + "laundryobl.xml", Anim("rooms_sheet.png", 3, 56, 110, 0, 0, {{"main", {2, 3, 1}}}));
        for (const char* mult : {"anim_multx.xml", "anim_multxobl.xml"})
            files.Add(std::string("hotel/map/room/doormat_numbers/") + mult, Anim("rooms_sheet.png", 5, 30, 16, 15, 8, {}));
        for (const char* effect : {"colormatcheffect", "colormatcheffectobl"}) {
            // Only the base has a timeline, 400 ms over its four frames; the file without the
            // suffix has the same frames and none.
            files.Add(std::string("hotel/door_effect/") + effect + "_base.xml",
                      Anim("rooms_sheet.png", 4, 80, 80, 40, 40, {{"main", {1, 2, 3, 4}}}));
            files.Add(std::string("hotel/door_effect/") + effect + ".xml", Anim("rooms_sheet.png", 4, 80, 80, 40, 40, {}));
        }
        for (const char* plate : {"plate_hor", "plate_obl", "plate_double_hor", "plate_double_obl"}) {
            texture(generic + plate, 60, 40);
            texture(generic + plate + "_open", 60, 40);
            texture(generic + plate + "_open_v2", 60, 40);
        }
        for (const char* mat : {"doormat_single", "doormat_single_obl_left", "doormat_singleobl", "doormat_double",
                                "doormat_double_obl_left", "doormat_doubleobl"})
            texture(std::string("hotel/map/room/") + mat, 60, kDoormatHeight);
        for (const char* glob : {"singleglob", "singleglob_obl", "dobleglob", "dobleglob_obl"})
            texture(std::string("hotel/door_effect/") + glob, 90, 60);
        // These share one size, so tests tell them apart by texture pointer, as with the dirty
        // dish and the two laundry bags.
        for (const char* still : {"hotel/misc/forbiddensign2", "hotel/misc/dirty_dish", "hotel/misc/laundry_bag",
                                  "hotel/misc/laundry_bag2", "hotel/items/fruitbasket", "hotel/items/fruitbasketselect",
                                  "hotel/items/mopselect", "hotel/map/generic/laundryselect",
                                  "hotel/map/generic/laundryselectobl"})
            texture(still, 30, 20);
    }

    // Declared first and so destroyed last, after the textures and entities that were set up in
    // it.
    flowtest::FlowWorld world;
    mediatest::MemoryFiles files;
    std::map<std::string, std::shared_ptr<mediatest::FakeTexture>> textures;
    std::shared_ptr<KGameLogic> root;
    std::shared_ptr<KStage> stage;
    std::shared_ptr<KMap> map;
};

} // namespace roomtest
