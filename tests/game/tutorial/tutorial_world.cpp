/*
 * Parses CSV lines with KDataParser into event rows for the tutorial engine, keeping their order.
 */
#include "tutorial_world.h"
#include "toskel/dataparser.h"

namespace tutorialtest {

std::list<std::vector<ZI50::str>> Rows(const std::vector<std::string>& lines)
{
    std::list<std::vector<ZI50::str>> rows;
    for (const std::string& line : lines) {
        KDataParser::Row row = KDataParser::parseString(ZI50::str(line.c_str()));
        // A refused line leaves no empty row in its place.
        if (KDataParser::acceptRow(row))
            rows.push_back(row);
    }
    return rows;
}

} // namespace tutorialtest
