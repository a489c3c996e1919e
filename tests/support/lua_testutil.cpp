/*
 * Puts the tests' own clock, debug listener and script files in place of the program's. The clock
 * and the listener are installed by a constructor and taken out by the destructor, so each holds
 * for a scope.
 */
#include "lua_testutil.h"
#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/task.h"
#include <list>

namespace luatest {

// Shared by every FakeTime, because the time source is a plain function with no object: a second
// instance would reset the first one's time.
static uint32_t sNow = 0;

static uint32_t FakeNow()
{
    return sNow;
}

FakeTime::FakeTime(uint32_t start)
{
    sNow = start;
    ZI50::TClock::SetTimeSource(&FakeNow);
}

FakeTime::~FakeTime()
{
    ZI50::TClock::SetTimeSource(nullptr);
}

void FakeTime::Advance(uint32_t ms)
{
    sNow += ms;
}

void FakeTime::Set(uint32_t ms)
{
    sNow = ms;
}

uint32_t FakeTime::Now()
{
    return sNow;
}

DbgLines::DbgLines()
{
    ZI50::cvSetDbgListener(&DbgLines::OnLine, this);
}

DbgLines::~DbgLines()
{
    ZI50::cvSetDbgListener(nullptr, nullptr);
}

void DbgLines::OnLine(const ZI50::str& line, void* user)
{
    auto* self = static_cast<DbgLines*>(user);
    // Lines may come in from another thread while a test reads them.
    std::lock_guard<std::mutex> lock(self->mMutex);
    self->mLines.push_back(line.get_utf8());
}

std::vector<std::string> DbgLines::Lines() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mLines;
}

void DbgLines::Clear()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mLines.clear();
}

int DbgLines::Count(const std::string& part) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    int n = 0;
    for (const std::string& l : mLines)
        if (l.find(part) != std::string::npos)
            ++n;
    return n;
}

void AddScriptFile(const std::string& name, const std::string& text)
{
    // Memory files are borrowed: the texts live for the whole process.
    static std::list<std::string> texts;
    // A list never moves its elements as it grows, so the pointers registered earlier stay valid;
    // a vector would move the strings.
    texts.push_back(text);
    ZI50::TFile::AddMemoryFile(ZI50::str(name.c_str()), texts.back().data(), (unsigned)texts.back().size());
}

} // namespace luatest
