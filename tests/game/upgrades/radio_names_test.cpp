// The radio of every hotel's shop is named and described as what the board
// draws: each hotel's lobby picture of it ("hotel/map/venue<N>/radio") is a
// radio, so each tier's pop-up says radio and no other set (a gramophone
// named but a radio drawn and a radio bought at the next tier reads as two
// things). Each hotel's first radio has a name of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cv/stringtable.h"
#include "levelbundle.h"

namespace {

const std::string kRadioAssets = std::string(VANTREL_SOURCE_DIR) + "/data/bundle/assets/";

std::string RadioLower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    return text;
}

// The bundle's string table.
void LoadStrings(ZI50::TStringTable* strings)
{
    const std::string xml = levelbundle::Slurp(kRadioAssets + "strings.xml");
    ASSERT_TRUE(strings->MergeStringData(xml.data(), xml.size()));
}

// The cells of the catalogue's rows whose id begins with the prefix.
std::vector<std::vector<std::string>> CatalogueRows(const std::string& prefix)
{
    std::vector<std::vector<std::string>> found;
    std::istringstream rows(levelbundle::Slurp(kRadioAssets + "upgrades.csv"));
    for (std::string row; std::getline(rows, row);) {
        if (row.rfind(prefix, 0) != 0)
            continue;
        std::vector<std::string> cells;
        std::istringstream in(row);
        for (std::string cell; std::getline(in, cell, ',');)
            cells.push_back(cell);
        found.push_back(cells);
    }
    return found;
}

} // namespace

TEST(ShopNames, EveryRadioTierIsNamedAndDescribedAsTheRadioTheLobbyShows)
{
    ZI50::TStringTable strings;
    LoadStrings(&strings);
    int tiers = 0;
    for (const std::vector<std::string>& cells : CatalogueRows("RADIO")) {
        ASSERT_GT(cells.size(), 8u) << cells[0];
        const std::string venue = cells[1];
        const std::string picture = levelbundle::Slurp(kRadioAssets + "hotel/map/venue" + venue + "/radio.svg");
        EXPECT_FALSE(picture.empty()) << "hotel " << venue << " draws no radio";
        for (int key : {7, 8}) {
            const std::string text = RadioLower(strings.GetString(cells[key].c_str()).std_str());
            EXPECT_NE(text.find("radio"), std::string::npos) << cells[0] << ": \"" << text << "\"";
            EXPECT_EQ(text.find("gramophone"), std::string::npos) << cells[0] << ": \"" << text << "\"";
        }
        ++tiers;
    }
    EXPECT_GE(tiers, 3);
}

// The first radio each hotel sells has a name of its own: the lodge's
// fireside is the lodge's word, and no other hotel's radio borrows it.
TEST(ShopNames, EachHotelsFirstRadioHasItsOwnName)
{
    ZI50::TStringTable strings;
    LoadStrings(&strings);
    std::map<std::string, std::string> names;  // venue -> name
    for (const std::vector<std::string>& cells : CatalogueRows("RADIO1_V")) {
        ASSERT_GT(cells.size(), 7u) << cells[0];
        names[cells[1]] = strings.GetString(cells[7].c_str()).std_str();
    }
    ASSERT_EQ(names.size(), 4u) << "hotels 2 to 5 sell a radio";
    std::set<std::string> distinct;
    for (const auto& [venue, name] : names) {
        distinct.insert(name);
        EXPECT_EQ(RadioLower(name).find("fireside") != std::string::npos, venue == "2") << venue << ": " << name;
    }
    EXPECT_EQ(distinct.size(), names.size());
}
