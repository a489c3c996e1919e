// Shared pieces of the online tests: a temporary "user:" folder, a loopback
// server, short time limits, a debug-log capture and a poll loop that waits
// as the program's owners do.
#pragma once

#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/platform.h"
#include "cv/simplehttp.h"
#include "files_fixture.h"
#include "loopback_http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace onlinetest {

// The time limit the tests give the client (the program's is 15 s): long
// enough for a loopback reply on two busy cores under the sanitizers.
const unsigned kTestLimitMs = 1500;

// Collects the debug lines written while it lives; the HTTP threads write
// too, so the list is guarded.
class DebugLog
{
public:
    DebugLog() { ZI50::cvSetDbgListener(&DebugLog::Listen, this); }
    ~DebugLog() { ZI50::cvSetDbgListener(nullptr, nullptr); }
    bool Has(const std::string& part) const
    {
        for (const std::string& line : Lines())
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    // The lines holding part.
    int Count(const std::string& part) const
    {
        int n = 0;
        for (const std::string& line : Lines())
            n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    bool Empty() const { return Lines().empty(); }
    std::string All() const
    {
        std::string out;
        for (const std::string& line : Lines())
            out += line + "\n";
        return out;
    }

private:
    std::vector<std::string> Lines() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mLines;
    }
    static void Listen(const ZI50::str& line, void* user)
    {
        auto* self = static_cast<DebugLog*>(user);
        std::lock_guard<std::mutex> lock(self->mMutex);
        self->mLines.push_back(line.std_str());
    }
    mutable std::mutex mMutex;
    std::vector<std::string> mLines;
};

// Polls every 10 ms until the status is no longer busy (at most 10 s).
inline int WaitFor(const std::function<int()>& status, int busy = 0)
{
    int s = status();
    for (int i = 0; i < 1000 && s == busy; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        s = status();
    }
    return s;
}

class OnlineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mDir = filestest::MakeTempDir("online");
        ZI50::TFile::ShutDownFileSystem();
        ZI50::TFile::SetUserDataDirs(ZI50::str(mDir.c_str()), ZI50::str(), ZI50::str());
        ZI50::TSimpleHttp::SetTimeLimit(kTestLimitMs);
    }
    void TearDown() override
    {
        mServer.reset();
        ZI50::TSimpleHttp::SetTimeLimit(15000);
        ZI50::TFile::SetUserDataDirs(ZI50::str(), ZI50::str(), ZI50::str());
        ZI50::TFile::ShutDownFileSystem();
        ZI50::TConfig::Clear();
        filestest::RemoveTree(mDir);
    }
    httptest::LoopbackServer& Serve(httptest::LoopbackServer::Handler handler)
    {
        mServer.reset(new httptest::LoopbackServer(std::move(handler)));
        return *mServer;
    }
    std::string UserFile(const std::string& name) const { return mDir + "/" + name; }

    std::string mDir;
    std::unique_ptr<httptest::LoopbackServer> mServer;
};

} // namespace onlinetest
