// TGameData: the data side of a metrics handler: its copy of the game states,
// named timers, this run's and earlier runs' play time, and the two files of
// the user data folder: "metrics.txt" (one CSV line per record, appended) and
// "time.dat" (total play time, 4 bytes little-endian milliseconds).
// Depends on: cv/str.h, cv/platform.h (clock, configuration), TinyXML.
#pragma once

#include "cv/str.h"

#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace ZI50 {

// The clocks the metrics read: milliseconds of the platform clock and the
// local calendar time. Tests and tools may replace them; null restores the
// platform clock and the system's local time.
typedef unsigned (*TMetricsClock)();
typedef void (*TMetricsLocalTime)(std::tm* out);
void cvSetMetricsTimeSources(TMetricsClock clock, TMetricsLocalTime localTime);
// The local calendar time through the current source.
void cvMetricsLocalTime(std::tm* out);

class TGameData
{
public:
    TGameData();
    // Writes the lines describing the computer (see WriteComputerSpecs).
    ~TGameData();
    TGameData(const TGameData&) = delete;
    TGameData& operator=(const TGameData&) = delete;

    // The data folder: the metrics file and "time.dat" live in it. Also sets
    // the configuration key "collectspecs" to the folder.
    void SetPath(const str& folder);
    // The metrics file's name in the folder ("/" is put in front when
    // missing). Without a folder the name stands alone.
    void SetOutputFile(const str& name);

    // Milliseconds since this object was built.
    long long SessionTime() const;
    // This run's time plus the saved time of earlier runs, in milliseconds
    // (held at 4294967295 rather than wrapping, as the time file keeps 32 bits).
    uint32_t ElapsedTime() const;
    // Loads the saved play time from "time.dat"; a missing file, or one
    // shorter than 4 bytes, leaves it as it was.
    void LoadElapsedTime();
    // Saves ElapsedTime() to "time.dat", replacing the file in one step (a
    // temporary file renamed over it), so a crash never leaves it half written.
    void SaveElapsedTime();
    uint32_t GetSavedElapsed() const { return mSavedElapsed; }

    // "DD.MM.YYYY,HH:MM:SS,<whole seconds of total play>" in local time.
    str GetTimeStamp() const;
    // Appends "name,<time stamp>,<escaped values...>\r\n" to the metrics file.
    // Nothing happens when there is no file name or it cannot be opened.
    void Write(const str& name, const std::vector<str>& values);

    // Timer rules for a state set to a value: "elapsed-time?<name>" sets that
    // timer to the value's number; otherwise "0" stops the key's timer,
    // "restart..." restarts it from zero and any other value starts it or
    // lets it run on.
    void UpdateTime(const char* key, const char* value);
    // For "elapsed-time?<name>" the timer's milliseconds, "%12d"-aligned, in a
    // buffer valid until the next call; for other keys the value itself.
    const char* GetTime(const char* key, const char* value);
    // With the configuration key "specs" holding XML, writes the lines
    // "ComputerSpecFields" (the root's child element names) and
    // "ComputerSpecs" (their texts). Sets "getspecs" to the folder first.
    void WriteComputerSpecs();

    // The current time as the timers count it: platform milliseconds plus 1,
    // so that a timer started at the clock's first millisecond still reads as
    // running (negative).
    long long Now() const;

    // One value as the metrics file holds it: quotes doubled; the whole value
    // quoted when it holds a comma or does not start with an ASCII digit. CR
    // and LF become blanks, so one record is always one line.
    static std::string EscapeValue(const str& value);
    // The full line for a record, "\r\n" included.
    static std::string FormatLine(const str& name, const str& timeStamp,
                                  const std::vector<str>& values);
    // Appends a line to a file. A file that ends in an unfinished line (a run
    // that stopped while writing) is first cut back to its last complete line.
    // False when the file cannot be opened or written.
    static bool AppendLine(const std::string& path, const std::string& line);

    std::map<str, str> mStates;         // the handler's copy of the states
    std::map<str, long long> mTimers;   // >= 0 stopped (ms); < 0 running (value + now)
    long long mSessionStart;
    uint32_t mSavedElapsed;
    str mPath;
    str mOutputFileName;  // "/metrics.txt" unless "outputfile" says otherwise
    str mOutputPath;      // empty until a folder or file name is given
    str mTimePath;        // empty until a folder is given

private:
    char mTimeBuffer[32];
};

} // namespace ZI50
