// Fuzz target: the metrics files of the user folder. First byte even: the rest
// is a "time.dat"; it must load as its first four bytes (little-endian) or
// leave the saved time alone, and save/load must round-trip. First byte odd:
// the rest is an existing "metrics.txt"; appending a record must keep every
// complete line before it and leave the file ending in exactly that record.
#include "cv/gamedata.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace ZI50;

namespace {

unsigned gNow = 5000;
unsigned Clock() { return gNow; }

const std::string& Folder()
{
    static std::string folder = [] {
        std::string f = (std::filesystem::temp_directory_path() / "vantrel-fuzz-timedat").string();
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

void Put(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), (std::streamsize)bytes.size());
}

std::string Get(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    cvSetMetricsTimeSources(Clock, nullptr);
    std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);

    if ((data[0] & 1) == 0)
    {
        const std::string path = Folder() + "/time.dat";
        Put(path, body);
        TGameData game;
        game.SetPath(str(Folder().c_str()));
        game.LoadElapsedTime();
        uint32_t expected = 0;
        if (body.size() >= 4)
            expected = (uint32_t)(uint8_t)body[0] | (uint32_t)(uint8_t)body[1] << 8 |
                       (uint32_t)(uint8_t)body[2] << 16 | (uint32_t)(uint8_t)body[3] << 24;
        if (game.GetSavedElapsed() != expected)
            abort();
        gNow += data[0];
        uint32_t total = game.ElapsedTime();
        if (total < expected)
            abort();  // held at the top, never wrapped
        game.SaveElapsedTime();
        if (Get(path).size() != 4)
            abort();
        TGameData again;
        again.SetPath(str(Folder().c_str()));
        again.LoadElapsedTime();
        if (again.GetSavedElapsed() != total)
            abort();
    }
    else
    {
        const std::string path = Folder() + "/metrics.txt";
        Put(path, body);
        const std::string record = "R,1\r\n";
        if (!TGameData::AppendLine(path, record))
            abort();
        std::string after = Get(path);
        size_t lastEnd = body.rfind('\n');
        std::string kept = lastEnd == std::string::npos ? std::string() : body.substr(0, lastEnd + 1);
        if (after != kept + record)
            abort();
    }
    return 0;
}
