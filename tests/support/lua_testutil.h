// Helpers of the script and window tests: a fake platform time, a collector
// of debug lines, and in-memory script files.
#pragma once
#include "cv/str.h"
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace luatest {

// Replaces the platform time every clock and animation task reads while it
// lives; Advance moves it on.
class FakeTime {
public:
    explicit FakeTime(uint32_t start = 1000);
    ~FakeTime();
    void Advance(uint32_t ms);
    void Set(uint32_t ms);
    static uint32_t Now();
};

// Collects every debug line while it lives. Lines come from any thread (the
// loader thread writes too), so the list is read and written under a lock.
class DbgLines {
public:
    DbgLines();
    ~DbgLines();
    std::vector<std::string> Lines() const;
    int Count(const std::string& part) const;
    bool Has(const std::string& part) const { return Count(part) > 0; }
    void Clear();

private:
    static void OnLine(const ZI50::str& line, void* user);
    mutable std::mutex mMutex;
    std::vector<std::string> mLines;
};

// Registers a script file held in memory under a logical name for the
// life of the test process.
void AddScriptFile(const std::string& name, const std::string& text);

} // namespace luatest
