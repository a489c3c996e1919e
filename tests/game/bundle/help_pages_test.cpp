// Help shows every bubble a guest can raise: each bubble's picture is drawn
// on one of the pages the help screen turns to (its script's page count),
// so a player who meets a bubble in play can look it up.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "levelbundle.h"

namespace {

const std::string kHelpAssets = std::string(VANTREL_SOURCE_DIR) + "/data/bundle/assets/";

// The first element the picture draws with attributes of its own (a bare
// group says nothing), as the page embeds it.
std::string FirstDrawing(const std::string& svg)
{
    const std::string body = std::regex_replace(svg, std::regex("<!--[^]*?-->"), "");
    size_t at = body.find('>', body.find("<svg"));
    while (at != std::string::npos) {
        const size_t start = body.find('<', at);
        const size_t end = body.find('>', start);
        if (start == std::string::npos || end == std::string::npos)
            break;
        if (end - start > 12 && body[start + 1] != '/')
            return body.substr(start, end - start);
        at = end;
    }
    return std::string();
}

} // namespace

TEST(HelpPages, EveryBubbleOfAGuestIsOnAPage)
{
    std::smatch m;
    const std::string script = levelbundle::Slurp(kHelpAssets + "scripts/help.lua");
    ASSERT_TRUE(std::regex_search(script, m, std::regex("kHelpPages = (\\d+)")));
    std::string pages;
    for (int page = 1; page <= std::stoi(m[1]); ++page)
        pages += levelbundle::Slurp(kHelpAssets + "help/help" + std::to_string(page) + ".svg");

    const std::vector<std::pair<std::string, std::string>> bubbles = {
        {"towels", "hotel/request/towel.svg"},
        {"a pillow", "hotel/request/pillow.svg"},
        {"a meal", "hotel/dishes/dish1_request_icon.svg"},
        {"the mop", "hotel/request/mop.svg"},
        {"dirty dishes", "hotel/request/dirty_dish.svg"},
        {"the laundry sack after an outing", "hotel/request/laundry2.svg"},
        {"a wake-up call", "hotel/request/wakeup/animwakeclock.svg"},
        {"the spa or the gym", "hotel/request/exercise.svg"},
        {"a barking dog", "hotel/request/dogrequest.svg"},
        {"lights out", "hotel/request/blackrequestrequest.svg"},
        {"a haunting", "hotel/request/ghostrequest.svg"},
    };
    for (const auto& [what, picture] : bubbles) {
        const std::string drawing = FirstDrawing(levelbundle::Slurp(kHelpAssets + picture));
        ASSERT_GT(drawing.size(), 10u) << picture;
        EXPECT_NE(pages.find(drawing), std::string::npos) << "no help page shows the bubble of " << what;
    }
}
