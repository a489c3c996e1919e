// The elevator's pictures: one hole and one door frame per served floor from
// the venue's folder, missing pictures reported and skipped, and the cabin's
// drawing: the inside, then the riders themselves side by side, the door,
// the frames on top.
#include "board_fixture.h"
#include <algorithm>
#include <cmath>

using boardtest::BoardTest;
using boardtest::DbgCapture;

namespace {
const char* const kPictures[] = {
    "hotel/map/venue1/elevator/elevator_hole_hor",      "hotel/map/venue1/elevator/elevator_doorframe_hor",
    "hotel/map/venue1/elevator/elevator_inside_hor",    "hotel/map/venue1/elevator/elevator_door_hor",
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
    std::map<std::string, std::shared_ptr<mediatest::FakeTexture>> textures;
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

TEST_F(ElevatorPicturesTest, CabinShowsItsRidersAsThemselves)
{
    auto pictures = drawn();
    ASSERT_EQ(pictures[kPictures[2]].size(), 1u);
    // The inside hangs Y = 30 units above the cabin point (venue 1, flat wall).
    const ZI50::TVec2 cabin = elevator->getCabinPosition();
    EXPECT_FLOAT_EQ(pictures[kPictures[2]][0].y, cabin.y - (38 + elevator->getCabinOffset()));
    EXPECT_EQ(pictures[kPictures[3]].size(), 1u) << "the door";

    // One ride of 1, 2 and 3 riders, each in a shaft of its own. Riders are
    // hidden in the scene while they ride (as characters hide theirs); the
    // cabin shows each of them once, standing apart around the middle of its
    // inside, all within the cabin's width.
    for (int count = 1; count <= 3; ++count) {
        auto shaft = map->addElevator(std::list<int>{0, 1, 2}, 10 + 20 * count, "");
        std::vector<std::shared_ptr<KGameAnimatedSprite>> ride;
        std::vector<std::shared_ptr<mediatest::FakeTexture>> looks;
        for (int i = 0; i < count; ++i) {
            ride.push_back(std::make_shared<KGameAnimatedSprite>(ZI50::TVec2(0, 0), 0));
            looks.push_back(std::make_shared<mediatest::FakeTexture>(10, 10));
            ride.back()->SetTexture(looks.back());
            shaft->requestElevator(0, 2, ride.back(), false, nullptr, nullptr, map, false, 0);
        }
        for (int i = 0; i < 2000 && ride.back()->GetParent() != shaft->getCabin().get(); ++i)
            steps(1);
        for (const auto& r : ride) {
            ASSERT_EQ(r->GetParent(), shaft->getCabin().get());
            r->SetVisible(false);
        }
        auto shownNow = drawn();
        std::vector<float> xs;
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(looks[i]->mDraws.size(), 1u) << count << " riders: rider " << i;
            xs.push_back(looks[i]->mDraws[0].mMatrix.GetTranslation().x);
            EXPECT_FALSE(ride[i]->IsVisible()) << "hidden again after the cabin's drawing";
        }
        // The insides of the shafts are drawn from their top-left corners,
        // 40 pixels wide here; this shaft's is the one nearest its riders.
        float middle = 1e9f;
        for (const ZI50::TVec2& p : shownNow[kPictures[2]])
            if (std::fabs(p.x + 20 - xs[0]) < std::fabs(middle - xs[0]))
                middle = p.x + 20;
        const float spread = *std::max_element(xs.begin(), xs.end()) - *std::min_element(xs.begin(), xs.end());
        EXPECT_NEAR((xs.front() + xs.back()) / 2, middle, 1.01f) << count << " riders stand around the middle";
        EXPECT_LE(spread, kScaled(30) + 0.01f) << count << " riders stay in the cabin";
        if (count > 1)
            EXPECT_GE(spread, kScaled(14) - 0.01f) << count << " riders stand apart";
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
