// The elevator's pictures: one hole and one door frame per served floor from
// the venue's folder, missing pictures reported and skipped, and the cabin's
// drawing: the inside, then a picture of the heroine and of guests standing
// for the riders, the door, the frames on top.
#include "board_fixture.h"

using boardtest::BoardTest;
using boardtest::DbgCapture;

namespace {
const char* const kPictures[] = {
    "hotel/map/venue1/elevator/elevator_hole_hor",      "hotel/map/venue1/elevator/elevator_doorframe_hor",
    "hotel/map/venue1/elevator/elevator_inside_hor",    "hotel/map/venue1/elevator/elevator_door_hor",
    "hotel/map/people_elevator/elevator_inside_olvi_hor", "hotel/map/people_elevator/elevator_inside_people_hor",
    "hotel/map/people_elevator/elevator_inside_olvi_people_hor",
};
} // namespace

class ElevatorPicturesTest : public BoardTest
{
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        for (const char* name : kPictures)
            textures[name] = AddTexture(name, 40, 60);
        flatBoard();
        elevator = map->addElevator(std::list<int>{0, 1, 2}, 10, "");
    }
    // The pictures drawn by one board drawing, by name, with their places.
    std::map<std::string, std::vector<ZI50::TVec2>> drawn()
    {
        for (auto& t : textures)
            t.second->mDraws.clear();
        map->draw();
        std::map<std::string, std::vector<ZI50::TVec2>> result;
        for (auto& t : textures)
            for (const ZI50::TDrawSpec& spec : t.second->mDraws)
                result[t.first].push_back(spec.mMatrix.GetTranslation());
        return result;
    }
    void board(const std::string& name, int from, int to)
    {
        auto sprite = std::make_shared<KGameAnimatedSprite>(ZI50::TVec2(0, 0), 0);
        auto texture = std::make_shared<mediatest::FakeTexture>(10, 10);
        sprite->SetTexture(texture);
        riders.push_back(sprite);
        riderTextures.push_back(texture);
        elevator->requestElevator(from, to, sprite, false, nullptr, nullptr, map, false, 0);
        for (int i = 0; i < 2000 && sprite->GetParent() != elevator->getCabin().get(); ++i)
            steps(1);
        ASSERT_EQ(sprite->GetParent(), elevator->getCabin().get());
    }

    std::map<std::string, std::shared_ptr<mediatest::FakeTexture>> textures;
    std::vector<std::shared_ptr<KGameAnimatedSprite>> riders;
    std::vector<std::shared_ptr<mediatest::FakeTexture>> riderTextures;
    std::shared_ptr<KElevator> elevator;
};

TEST_F(ElevatorPicturesTest, HolesAndFramesPerServedFloor)
{
    ASSERT_EQ(elevator->getHoles().size(), 3u);
    ASSERT_EQ(elevator->getDoorFrames().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(elevator->getHoles()[i]->GetTexture(), textures[kPictures[0]]);
        EXPECT_EQ(elevator->getDoorFrames()[i]->GetTexture(), textures[kPictures[1]]);
    }
    auto pictures = drawn();
    EXPECT_EQ(pictures[kPictures[0]].size(), 3u);
    EXPECT_EQ(pictures[kPictures[1]].size(), 3u);
    // Venue 1's door frames sit one unit above the holes (round(-1 x 1.28)).
    EXPECT_FLOAT_EQ(pictures[kPictures[1]][0].y, pictures[kPictures[0]][0].y - 1);
}

TEST_F(ElevatorPicturesTest, CabinShowsWhoRides)
{
    auto pictures = drawn();
    ASSERT_EQ(pictures[kPictures[2]].size(), 1u);
    // The inside hangs Y = 30 units above the cabin point (venue 1, flat wall).
    const ZI50::TVec2 cabin = elevator->getCabinPosition();
    EXPECT_FLOAT_EQ(pictures[kPictures[2]][0].y, cabin.y - (38 + elevator->getCabinOffset()));
    EXPECT_EQ(pictures[kPictures[3]].size(), 1u) << "the door";
    EXPECT_TRUE(pictures[kPictures[4]].empty() && pictures[kPictures[5]].empty() && pictures[kPictures[6]].empty());

    struct Case { int riders; bool olvi; int olviColumn; const char* shown; };
    const Case cases[] = {
        {1, false, 0, kPictures[5]},   // guests only
        {1, true, 12, kPictures[4]},   // the heroine alone
        {1, true, 30, kPictures[5]},   // a heroine riding another shaft far away
        {2, true, 24, kPictures[6]},   // the heroine with a guest
    };
    for (const Case& c : cases) {
        while ((int)riders.size() < c.riders)
            board("r", 0, 2);
        stage->olviRiding = c.olvi;
        stage->olviColumn = c.olviColumn;
        pictures = drawn();
        for (int p = 4; p <= 6; ++p) {
            EXPECT_EQ(pictures[kPictures[p]].size(), kPictures[p] == c.shown ? 1u : 0u)
                << c.riders << " riders, heroine " << c.olvi << " at " << c.olviColumn << ": " << kPictures[p];
        }
        for (const auto& t : riderTextures)
            EXPECT_TRUE(t->mDraws.empty()) << "riders' own sprites are not drawn while they ride";
    }
}

TEST_F(ElevatorPicturesTest, MissingPicturesAreReportedAndSkipped)
{
    DbgCapture dbg;
    makeBoard(4);  // nothing of venue 4 is there
    map->addTopologyRange(0, 79, ANGLE_RISING);
    auto e = map->addElevator(std::list<int>{0, 1}, 10, "SLOW");
    EXPECT_EQ(dbg.count("Warning: elevator picture \"hotel/map/venue4/elevator/elevator_hole_obl\" is missing"), 2);
    EXPECT_EQ(dbg.count("elevator_inside_obl_patch"), 1) << "the patch of rising walls";
    EXPECT_FALSE(e->getHoles()[0]->GetTexture());
    map->draw();  // draws what there is, without a crash
    EXPECT_EQ(e->getCabinOffset(), -58);
}
