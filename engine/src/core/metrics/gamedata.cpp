// TGameData: paths, timers, play time and the lines describing the computer.
// The file writing itself is in gamedata_files.cpp.
// Depends on: cv/gamedata.h, cv/gamestate.h (integer reading), cv/platform.h,
// TinyXML.
#include "cv/gamedata.h"
#include "cv/gamestate.h"
#include "cv/platform.h"

#include <cstdio>
#include <cstring>
#include <tinyxml.h>

namespace ZI50 {

namespace {

// Keeps the metrics paths, the total play time and a set of named timers, and reports the
// computer's specs on destruction. A timer is one signed number: zero or more is the time run
// while stopped, and a negative one is running, with the start time subtracted. Adding the current
// time to a running timer therefore gives its length, both when it is stopped and when it is read.
const char kElapsedTimePrefix[] = "elapsed-time";  // 12 characters
const size_t kElapsedTimeNameStart = 13;             // one separator skipped

bool DataStartsWith(const char* text, const char* prefix)
{
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

// The timer named by an "elapsed-time" key: its text from the 14th character.
str ElapsedTimerName(const char* key)
{
    size_t length = strlen(key);
    return length > kElapsedTimeNameStart ? str(key + kElapsedTimeNameStart) : str();
}

} // namespace

TGameData::TGameData()
    : mSessionStart(0),
      mSavedElapsed(0),
      mOutputFileName("/metrics.txt")
{
    mSessionStart = Now();
    mTimeBuffer[0] = 0;
}

TGameData::~TGameData()
{
    WriteComputerSpecs();
}

void TGameData::SetPath(const str& folder)
{
    mPath = folder;
    // Rebuilt from the stored file name, so SetPath and SetOutputFile give the same path in either
    // order.
    mOutputPath = mPath + mOutputFileName;
    mTimePath = mPath + "/time.dat";
    TPlatform::SetConfig(str("collectspecs"), mPath);
}

void TGameData::SetOutputFile(const str& name)
{
    str file = name;
    if (file.c_str()[0] != '/')
        file = str("/") + file;
    mOutputFileName = file;
    mOutputPath = mPath + file;
}

long long TGameData::SessionTime() const
{
    return Now() - mSessionStart;
}

uint32_t TGameData::ElapsedTime() const
{
    long long session = SessionTime();
    if (session < 0)
        session = 0;
    long long total = session + (long long)mSavedElapsed;
    // The total stops at the 32-bit limit; wrapping would make long play time look short.
    return total > 0xFFFFFFFFLL ? 0xFFFFFFFFu : (uint32_t)total;
}

void TGameData::UpdateTime(const char* key, const char* value)
{
    if (!key)
        return;
    if (!value)
        value = "";
    if (DataStartsWith(key, kElapsedTimePrefix))
    {
        // An "elapsed-time" key sets its timer outright: "elapsed-time level" with "500" stores
        // 500 under "level".
        mTimers[ElapsedTimerName(key)] = cvStateToInteger(value);
        return;
    }
    long long& timer = mTimers[str(key)];
    const long long now = Now();
    // Started at 1000 the timer holds -1000, stopped at 1600 it holds 600, resumed at 2000 it
    // holds -1400, and at 2100 it reads 700.
    if (strcmp(value, "0") == 0)
    {
        if (timer < 0)
            timer += now;  // stop: keep what it ran
    }
    else if (DataStartsWith(value, "restart"))
        timer = -now;
    else if (timer >= 0)
        timer -= now;  // start or resume; a running timer runs on
}

const char* TGameData::GetTime(const char* key, const char* value)
{
    if (!key || !DataStartsWith(key, kElapsedTimePrefix))
        return value;
    long long ms = mTimers[ElapsedTimerName(key)];
    if (ms < 0)
        ms += Now();
    snprintf(mTimeBuffer, sizeof mTimeBuffer, "%12lld", ms);
    // The text lives in a member buffer that the next timer read overwrites, so callers must copy
    // it.
    return mTimeBuffer;
}

void TGameData::WriteComputerSpecs()
{
    TPlatform::SetConfig(str("getspecs"), mPath);
    str specs = TPlatform::GetConfig(str("specs"), str());
    if (specs.empty())
        return;
    ::TiXmlDocument doc;
    doc.Parse(specs.c_str(), nullptr, TIXML_ENCODING_UTF8);
    const TiXmlElement* root = doc.RootElement();
    if (!root)
        return;
    std::vector<str> fields;
    std::vector<str> values;
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
    {
        fields.push_back(str(e->Value()));
        const char* text = e->GetText();
        // An element without text still adds an empty value, which keeps both lines in step column
        // by column.
        values.push_back(str(text ? text : ""));
    }
    Write(str("ComputerSpecFields"), fields);
    Write(str("ComputerSpecs"), values);
}

} // namespace ZI50
