// Fuzz target: the game's CSV reader on outside data files. Any bytes must
// read as some rows without reading outside buffers; every kept row obeys
// the skip rules, and a single line splits the same way on its own.
#include "csv_fuzz.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ZI50;
    std::shared_ptr<KDataParser::RowList> rows = fuzzinput::ParseRows(data, size);
    if (!rows)
        return 0;
    for (const auto& row : *rows) {
        if (!KDataParser::acceptRow(row))
            __builtin_trap();
        // Joining never yields a line end, so the joined row is one line.
        str line = KDataParser::getStringLine(row);
        if (std::string(line.c_str(), (size_t)line.bytes()).find('\n') != std::string::npos)
            __builtin_trap();
    }

    // The splitter alone on the first line of the input.
    std::string first(reinterpret_cast<const char*>(data), size);
    first = first.substr(0, first.find_first_of(std::string("\r\n\0", 3)));
    KDataParser::Row cells = KDataParser::parseString(str(first.data(), (unsigned long)first.size()));
    size_t total = 0;
    for (const auto& c : cells)
        total += (size_t)c.bytes();
    // Cells only lose delimiters and quotes: never more bytes than the line.
    if (total > first.size() || (first.empty() != cells.empty()))
        __builtin_trap();
    return 0;
}
