// Shared prologue of the fuzz targets that read the game's CSV files: the
// input parsed into rows, and the private player data some game code reads.
// Depends on fuzz_input.h, toskel/dataparser.h and cv/platform.h.
#pragma once
#include "cv/platform.h"
#include "fuzz_input.h"
#include "toskel/dataparser.h"

#include <memory>

namespace fuzzinput {

// The input read by the game's CSV reader; null when no in-memory file opens.
inline std::shared_ptr<KDataParser::RowList> ParseRows(const uint8_t* data, size_t size)
{
    ZI50::TFile file;
    if (!OpenBuffer(file, data, size))
        return nullptr;
    KDataParser parser;
    parser.parseOpenFile(&file);
    return parser.getParsedList();
}

// For code that reads the player's preferences (the stage's statistics): a
// private folder for their database and a fixed encryption key, set once.
inline void UsePrivatePlayerData(const char* tag)
{
    static const bool sReady = [tag] {
        PrivateUserDir(tag);
        ZI50::TPlatform::SetConfig(ZI50::str("encryptionkey"), ZI50::str("FUZZFUZZFUZZ"));
        return true;
    }();
    (void)sReady;
}

} // namespace fuzzinput
