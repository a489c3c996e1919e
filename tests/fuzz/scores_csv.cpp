// Fuzz target: a "scores.csv" from any bytes read into a stage's points and
// tip tables, then every action scored once. The tables must keep their
// sizes, unknown keys must read as unknown and no score may wrap around.
#include "cv/file.h"
#include "cv/platform.h"
#include "tarrowin/stage/stage.h"
#include "toskel/dataparser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ZI50;
    // The statistics read the player's preferences: a private folder keeps
    // their database out of the corpus folder.
    static const bool sReady = [] {
        char tmpl[] = "/tmp/vantrel-fuzz-scores-XXXXXX";
        const char* made = mkdtemp(tmpl);
        std::string d = made ? made : "/tmp";
        TFile::SetUserDataDirs(str(d.c_str()), str(d.c_str()), str(d.c_str()));
        TPlatform::SetConfig(str("encryptionkey"), str("FUZZFUZZFUZZ"));
        return true;
    }();
    (void)sReady;
    TFile file;
    if (!file.Open(str("buffer:"), kFileReadWrite) && !file.Open(str("buffer:"), kFileWrite))
        return 0;
    file.Write(data, (unsigned long)size);
    file.Seek(0, kSeekStart);
    KDataParser parser;
    parser.parseOpenFile(&file);
    std::shared_ptr<KDataParser::RowList> rows = parser.getParsedList();

    auto stage = std::make_shared<KStage>();
    stage->mWeakThis = stage;
    stage->mGoal = stage->mExpert = 2147483647;
    stage->loadScoresFromRows(*rows);
    if (stage->mScores.size() != ACTION_SCORES_COUNT || stage->mCustomScores.size() != 4)
        __builtin_trap();
    if (stage->getScoreAction("NOT_A_KEY") != 23 || stage->getScoreActionCustom("NOT_A_MOOD") != 5)
        __builtin_trap();
    for (int action = 0; action < ACTION_SCORES_COUNT; ++action) {
        stage->scoreAction((actionScores_t)action, TVec2(100, 100), 3, 2, CUSTOMER_TOURIST, TColor(1, 1, 1, 1),
                           nullptr);
        if (stage->mScore < 0)
            __builtin_trap();
    }
    return 0;
}
