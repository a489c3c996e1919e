// The first hotel's level intros show the hotel the map shows: every frame
// the intro dialog can take from "hotel/intro/intro1" ("lvl1" to "lvl10" and
// "default") draws the map's Seaside Inn (hotel/venues/venue1), not a house
// of its own.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "levelbundle.h"

namespace {

const std::string kIntroArt = std::string(VANTREL_SOURCE_DIR) + "/data/bundle/assets/hotel/";

} // namespace

TEST(IntroPictures, EveryFrameOfTheFirstHotelShowsTheInnOfTheMap)
{
    const std::string venue = levelbundle::Slurp(kIntroArt + "venues/venue1.svg");
    const std::string intro = levelbundle::Slurp(kIntroArt + "intro/intro1.svg");
    const std::string frames = levelbundle::Slurp(kIntroArt + "intro/intro1.xml");
    // The inn's palm tree and its striped awnings: what sets it apart.
    std::smatch palm;
    ASSERT_TRUE(std::regex_search(venue, palm, std::regex("<path d=\"M160 140 C[^\"]*\"")));
    const std::regex frameRow("<frame name=\"([a-z0-9]+)\\.png\" x=\"(\\d+)\" y=\"(\\d+)\"");
    int seen = 0;
    for (auto it = std::sregex_iterator(frames.begin(), frames.end(), frameRow); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1];
        // The frame's group, up to the next frame's.
        const std::string open = "<g transform=\"translate(" + (*it)[2].str() + "," + (*it)[3].str() + ")\"><rect";
        const size_t at = intro.find(open);
        ASSERT_NE(at, std::string::npos) << name;
        const size_t end = intro.find("\n<g transform=\"translate(", at + open.size());
        const std::string group = intro.substr(at, end == std::string::npos ? std::string::npos : end - at);
        EXPECT_NE(group.find(palm.str()), std::string::npos) << name << " does not show the Seaside Inn of the map";
        EXPECT_EQ(group.find("fill=\"#f0d9b5\""), std::string::npos) << name << " still shows the plain house";
        ++seen;
    }
    EXPECT_EQ(11, seen) << "lvl1 to lvl10 and default";
}
