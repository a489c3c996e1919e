// Fuzz target: the metrics command language on the game-state bus. Each input
// line is "key<TAB>value" set on the bus; "#N" advances the clock N seconds,
// "?key" reads a state. A capturing metrics handler, the early-access handler
// (files in a temp folder) and the analytics bridge watch the bus; the bus is
// deleted at the end so every shut-down path runs.
#include "cv/analytics.h"
#include "cv/gamestate.h"
#include "cv/metricshandler.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace ZI50;

namespace {

unsigned gNow = 1;
unsigned Clock() { return gNow; }
void Local(std::tm* t) { *t = std::tm(); t->tm_year = 112; t->tm_mday = 1; }

class Quiet : public TAnalyticsPackage
{
public:
    void StartSession(const str&) override {}
    void LogEvent(const str& name, const TAnalyticsParameters& p) override
    {
        if (p.size() > 2)
            abort();  // the bridge's descriptors hold two names
    }
    void LogError(const str&, const str&, const str&) override {}
} gQuiet;

class Checker : public TMetricsGameStateHandler
{
public:
    void WriteStatusBlock(TStatusBlock& block, TGameData& data) override
    {
        std::vector<str> values;
        block.CollectGameStateValues(data, values);
        if (values.size() != block.mValues.size())
            abort();
        std::vector<str> none;
        std::string line = TGameData::FormatLine(block.mName, data.GetTimeStamp(), values);
        if (line.size() < 2 || line.compare(line.size() - 2, 2, "\r\n") != 0 ||
            line.find('\n') != line.size() - 1)
            abort();  // one record, one line
    }
};

const std::string& Folder()
{
    static std::string folder = [] {
        std::string f = (std::filesystem::temp_directory_path() / "vantrel-fuzz-metrics").string();
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cvSetMetricsTimeSources(Clock, Local);
    cvSetAnalyticsPackage(&gQuiet);
    gNow = 1;
    TGameState* bus = TGameState::CreateInstance();
    auto* checker = new Checker;
    TGameState::RegisterHandler(checker);
    TGameState::RegisterHandler(new TVorlookHandler);
    auto* bridge = new TAnalyticsGameStateHandler(str("fuzz"));
    bridge->AddAnalyticsEventDescriptor(str("A*"), {str("p"), str("q")});
    bridge->AddAnalyticsEventDescriptor(str("*"), {str("r")});
    TGameState::RegisterHandler(bridge);

    std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line[0] == '#')
        {
            gNow += (unsigned)std::strtoul(line.c_str() + 1, nullptr, 10) % 100000 * 1000;
            continue;
        }
        if (!line.empty() && line[0] == '?')
        {
            bus->GetState(str(line.substr(1)));
            bus->QueryMuteGame();
            continue;
        }
        size_t tab = line.find('\t');
        std::string key = line.substr(0, tab);
        std::string value = tab == std::string::npos ? std::string() : line.substr(tab + 1);
        // File names never leave the temp folder.
        if (key == "userdatadir")
            value = Folder();
        else if (key == "outputfile")
            value = "fuzz-metrics.txt";
        bus->SetState(str(key), str(value));
        if (checker->GetMode() < TMetricsGameStateHandler::kNoBlock ||
            checker->GetMode() > TMetricsGameStateHandler::kSkippingBlock)
            abort();
    }
    TGameState::Delete();
    std::error_code error;
    for (const char* name : {"metrics.txt", "fuzz-metrics.txt", "time.dat"})
        std::filesystem::remove(Folder() + "/" + name, error);
    std::filesystem::remove("/fuzz-metrics.txt", error);
    cvSetAnalyticsPackage(nullptr);
    return 0;
}
