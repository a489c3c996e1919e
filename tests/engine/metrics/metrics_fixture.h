// Shared pieces of the metrics tests: a hand-driven clock and calendar, a temp
// user folder, a fresh bus per test, and a handler that records what it is
// offered.
#pragma once

#include "cv/file.h"
#include "cv/gamedata.h"
#include "cv/gamestate.h"
#include "cv/metricshandler.h"
#include "cv/platform.h"
#include "files_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace metricstest {

// The clock the metrics read, in platform milliseconds.
extern unsigned gNowMs;
// Local calendar time: 4 March 2012, 09:05:03.
void FixedLocalTime(std::tm* out);
inline unsigned FakeClock() { return gNowMs; }

// The file's bytes split at "\r\n" (the last, empty piece dropped).
std::vector<std::string> Lines(const std::string& bytes);

class MetricsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gNowMs = 1000;
        ZI50::cvSetMetricsTimeSources(FakeClock, FixedLocalTime);
        mDir = filestest::MakeTempDir("metrics");
        // The resource map remembers translated "user:" names; start clean.
        ZI50::TFile::ShutDownFileSystem();
        ZI50::TFile::SetUserDataDirs(ZI50::str(mDir.c_str()), ZI50::str(), ZI50::str());
    }
    void TearDown() override
    {
        ZI50::TGameState::Delete();
        ZI50::cvSetMetricsTimeSources(nullptr, nullptr);
        ZI50::TFile::SetUserDataDirs(ZI50::str(), ZI50::str(), ZI50::str());
        ZI50::TFile::ShutDownFileSystem();
        ZI50::TConfig::Clear();  // a key set to "" would hide its default
        filestest::RemoveTree(mDir);
    }
    ZI50::TGameState* Bus() { return ZI50::TGameState::CreateInstance(); }
    void Advance(unsigned ms) { gNowMs += ms; }
    std::string MetricsFile() const { return mDir + "/metrics.txt"; }
    std::string TimeFile() const { return mDir + "/time.dat"; }

    std::string mDir;
};

} // namespace metricstest
