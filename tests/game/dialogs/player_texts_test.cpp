// The texts a player reads speak to her as the one who runs the hotel
// ("you"), as the story and the lessons do: no shop description or level
// intro calls her "the heroine", a word of the code's, not the game's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <string>

#include "levelbundle.h"

TEST(PlayerTexts, NoTextCallsThePlayerTheHeroine)
{
    const std::string xml =
        levelbundle::Slurp(std::string(VANTREL_SOURCE_DIR) + "/data/bundle/assets/strings.xml");
    ASSERT_FALSE(xml.empty());
    const std::regex row("<Data ss:Type=\"String\">([^<]*)</Data></Cell><Cell><Data ss:Type=\"String\">([^<]*)<");
    int rows = 0;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), row); it != std::sregex_iterator(); ++it) {
        std::string text = (*it)[2].str();
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return (char)std::tolower(c); });
        EXPECT_EQ(text.find("heroine"), std::string::npos) << (*it)[1].str() << ": " << (*it)[2].str();
        ++rows;
    }
    EXPECT_GT(rows, 100) << "the string table was read";
}
