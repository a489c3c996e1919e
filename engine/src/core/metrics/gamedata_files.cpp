// TGameData's files: the CSV lines of the metrics file, appended so that a
// crash never leaves a half line for the next run to misread, and the play
// time in "time.dat", replaced in one rename. Also the metrics clocks.
// Depends on: cv/gamedata.h, cv/platform.h, cv/dbg.h, cv/file.h (folders), <filesystem>.
#include "cv/gamedata.h"
#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/platform.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace ZI50 {

namespace {

TMetricsClock gClock = nullptr;
TMetricsLocalTime gLocalTime = nullptr;

void SystemLocalTime(std::tm* out)
{
    std::time_t now = std::time(nullptr);
    if (!localtime_r(&now, out))
        *out = std::tm();
}

// Where the last complete line of a file ends (just after its last '\n'), or
// the size when the file ends in a line end; -1 when it cannot be read.
long long CompleteLength(FILE* file)
{
    if (fseek(file, 0, SEEK_END) != 0)
        return -1;
    long long size = ftell(file);
    if (size <= 0)
        return size;
    char chunk[4096];
    long long end = size;
    while (end > 0)
    {
        long long start = end > (long long)sizeof chunk ? end - (long long)sizeof chunk : 0;
        size_t count = (size_t)(end - start);
        if (fseek(file, (long)start, SEEK_SET) != 0 || fread(chunk, 1, count, file) != count)
            return -1;
        for (size_t i = count; i > 0; --i)
            if (chunk[i - 1] == '\n')
                return start + (long long)i;
        end = start;
    }
    return 0;
}

} // namespace

void cvSetMetricsTimeSources(TMetricsClock clock, TMetricsLocalTime localTime)
{
    gClock = clock;
    gLocalTime = localTime;
}

void cvMetricsLocalTime(std::tm* out)
{
    if (gLocalTime)
        gLocalTime(out);
    else
        SystemLocalTime(out);
}

long long TGameData::Now() const
{
    unsigned ms = gClock ? gClock() : TPlatform::GetTime();
    return (long long)ms + 1;
}

str TGameData::GetTimeStamp() const
{
    std::tm t = std::tm();
    cvMetricsLocalTime(&t);
    char buffer[96];
    snprintf(buffer, sizeof buffer, "%02d.%02d.%04d,%02d:%02d:%02d,%u", t.tm_mday,
             t.tm_mon + 1, t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec,
             (unsigned)(ElapsedTime() / 1000u));
    return str(buffer);
}

std::string TGameData::EscapeValue(const str& value)
{
    const char* p = value.c_str();
    std::string out;
    bool quote = !(p[0] >= '0' && p[0] <= '9');
    for (; *p; ++p)
    {
        char c = *p;
        if (c == '\r' || c == '\n')
            c = ' ';
        else if (c == ',')
            quote = true;
        else if (c == '"')
            out += '"';
        out += c;
    }
    return quote ? "\"" + out + "\"" : out;
}

std::string TGameData::FormatLine(const str& name, const str& timeStamp,
                                  const std::vector<str>& values)
{
    std::string line = name.std_str();
    for (char& c : line)
        if (c == '\r' || c == '\n')
            c = ' ';
    line += ',';
    line += timeStamp.std_str();
    for (const str& value : values)
    {
        line += ',';
        line += EscapeValue(value);
    }
    line += "\r\n";
    return line;
}

namespace {

// The player's folders are made by their first file (the metrics files
// lie in one); any other folder must be there already.
void MakePlayerFolderFor(const std::string& path)
{
    for (const str& root : {TFile::GetUserDir(), TFile::GetCommonDir()})
    {
        const std::string folder = root.std_str() + "/";
        if (root.empty() || path.compare(0, folder.size(), folder) != 0)
            continue;
        if (path.find('/', folder.size()) == std::string::npos)
            TFile::MakeFoldersFor(str(path.c_str()));
    }
}

} // namespace

bool TGameData::AppendLine(const std::string& path, const std::string& line)
{
    if (path.empty())
        return false;
    if (FILE* existing = fopen(path.c_str(), "rb"))
    {
        long long size = -1;
        if (fseek(existing, 0, SEEK_END) == 0)
            size = ftell(existing);
        long long complete = size > 0 ? CompleteLength(existing) : size;
        fclose(existing);
        if (complete >= 0 && complete < size)
        {
            std::error_code error;
            std::filesystem::resize_file(path, (uintmax_t)complete, error);
            cvWriteDbg(str("Warning: %s ended in an unfinished line; it was removed"),
                       path.c_str());
        }
    }
    MakePlayerFolderFor(path);
    FILE* file = fopen(path.c_str(), "ab");
    if (!file)
        return false;
    // One buffered write of the whole line, flushed on close.
    bool ok = fwrite(line.data(), 1, line.size(), file) == line.size();
    ok = fclose(file) == 0 && ok;
    return ok;
}

void TGameData::Write(const str& name, const std::vector<str>& values)
{
    if (mOutputPath.empty())
        return;
    AppendLine(mOutputPath.std_str(), FormatLine(name, GetTimeStamp(), values));
}

void TGameData::LoadElapsedTime()
{
    if (mTimePath.empty())
        return;
    FILE* file = fopen(mTimePath.c_str(), "rb");
    if (!file)
        return;
    unsigned char bytes[4];
    if (fread(bytes, 1, 4, file) == 4)
        mSavedElapsed = (uint32_t)bytes[0] | (uint32_t)bytes[1] << 8 |
                        (uint32_t)bytes[2] << 16 | (uint32_t)bytes[3] << 24;
    fclose(file);
}

void TGameData::SaveElapsedTime()
{
    if (mTimePath.empty())
        return;
    const std::string path = mTimePath.std_str();
    const std::string temporary = path + ".new";
    uint32_t ms = ElapsedTime();
    unsigned char bytes[4] = {(unsigned char)ms, (unsigned char)(ms >> 8),
                              (unsigned char)(ms >> 16), (unsigned char)(ms >> 24)};
    MakePlayerFolderFor(temporary);
    FILE* file = fopen(temporary.c_str(), "wb");
    if (!file)
        return;
    bool ok = fwrite(bytes, 1, 4, file) == 4;
    ok = fclose(file) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0)
        std::remove(temporary.c_str());
}

} // namespace ZI50
