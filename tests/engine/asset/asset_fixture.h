// Shared pieces of the asset tests: a test asset kind that records its loads and where it
// dies, a resource index of memory files, a debug-line capture and a fixture that makes a
// manager (loader without start delay) and registers the test kinds.
#pragma once
#include "cv/asset.h"
#include "cv/assetmanager.h"
#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/loader.h"
#include "cv/platform.h"
#include <gtest/gtest.h>
#include <unistd.h>
#include <atomic>
#include <cstdio>
#include <chrono>
#include <functional>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace assettest {

using namespace ZI50;

// Records where each test asset was destroyed (by name).
struct TDeathLog {
    std::mutex mutex;
    std::vector<std::pair<std::string, std::thread::id>> deaths;
    void Add(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(mutex);
        deaths.emplace_back(name, std::this_thread::get_id());
    }
    bool Find(const std::string& name, std::thread::id* where)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto& d : deaths)
            if (d.first == name) {
                *where = d.second;
                return true;
            }
        return false;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        deaths.clear();
    }
    static TDeathLog& Get()
    {
        static TDeathLog log;
        return log;
    }
};

class TTestAsset : public TAsset {
    CV_ASSET_RTTI(TTestAsset, TAsset)
public:
    explicit TTestAsset(const str& name, bool succeed = true) : mName(name.get_utf8()), mSucceed(succeed) {}
    ~TTestAsset() override { TDeathLog::Get().Add(mName); }

    bool Process() override
    {
        mProcessThread = std::this_thread::get_id();
        ++mProcessCount;
        if (mInPrepare.load())
            mOverlapped = true;
        // A kind that prepares decodes here itself when nobody prepared it ahead.
        if (mPrepares.load() && !mPrepared.exchange(false))
            ++mDecodeCount;
        if (mOnProcess)
            mOnProcess(*this);
        int delay = mDelayMs.load();
        if (delay > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        return mSucceed.load();
    }
    bool HasPrepare() const override { return mPrepares.load(); }
    void Prepare() override
    {
        mInPrepare = true;
        mPrepareThread = std::this_thread::get_id();
        ++mDecodeCount;
        int delay = mPrepareDelayMs.load();
        if (delay > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        mPrepared = true;
        mInPrepare = false;
    }
    void Release() override { ++mReleaseCount; }
    void Restore() override { ++mRestoreCount; }

    const std::string mName;
    std::atomic<bool> mSucceed;
    std::atomic<int> mDelayMs{0};
    std::atomic<int> mProcessCount{0};
    std::atomic<int> mReleaseCount{0};
    std::atomic<int> mRestoreCount{0};
    std::atomic<std::thread::id> mProcessThread{};
    // Decoding ahead (set mPrepares before queueing): decodes made, by Prepare or by
    // Process itself; where Prepare ran; whether it ever overlapped Process.
    std::atomic<bool> mPrepares{false};
    std::atomic<int> mPrepareDelayMs{0};
    std::atomic<int> mDecodeCount{0};
    std::atomic<bool> mPrepared{false};
    std::atomic<bool> mInPrepare{false};
    std::atomic<bool> mOverlapped{false};
    std::atomic<std::thread::id> mPrepareThread{};
    std::function<void(TTestAsset&)> mOnProcess; // set before queueing
};

// A second kind, derived from the first, for the run-time type checks.
class TTestPicture : public TTestAsset {
    CV_ASSET_RTTI(TTestPicture, TTestAsset)
public:
    using TTestAsset::TTestAsset;
};

// Captures debug lines (from any thread). One process-wide sink that is never removed, so a
// line written late by the loader thread never reaches a dead capture; each capture starts
// empty.
class TDbgCapture {
public:
    TDbgCapture()
    {
        static bool installed = false;
        if (!installed)
            cvSetDbgListener(&Listen, nullptr);
        installed = true;
        std::lock_guard<std::mutex> lock(Sink().mutex);
        Sink().lines.clear();
    }
    bool Contains(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(Sink().mutex);
        for (auto& l : Sink().lines)
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }

private:
    struct TSink {
        std::mutex mutex;
        std::vector<std::string> lines;
    };
    static TSink& Sink()
    {
        static TSink* sink = new TSink;
        return *sink;
    }
    static void Listen(const str& line, void*)
    {
        std::lock_guard<std::mutex> lock(Sink().mutex);
        Sink().lines.emplace_back(line.get_utf8());
    }
};

// Resource names backed by memory blocks of the given sizes (the content is filler).
class TTestFiles {
public:
    ~TTestFiles()
    {
        for (auto& n : mNames)
            TFile::AddMemoryFile(str(n.c_str()), nullptr, 0);
    }
    void Add(const std::string& name, unsigned size = 16)
    {
        static const std::vector<char> filler(1 << 16, 'x');
        TFile::AddMemoryFile(str(name.c_str()), filler.data(), size);
        mNames.push_back(name);
    }

private:
    std::vector<std::string> mNames;
};

// A manager whose loader starts at once; the test kinds make TTestAsset for "png", "jpg"
// and "ogg", TTestPicture for "xml"; a name containing "broken" fails its load. Script
// files ("lua") keep their real kind.
class AssetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TPlatform::SetConfig("assetloaderdelay", "0");
        TPlatform::SetConfig("loaderstartdelay", "0");
        TDeathLog::Get().Clear();
        for (const char* ext : {"png", "jpg", "ogg"})
            TAssetManager::RegisterAssetKind(ext, [this](const str& name) { return Make(name, false); });
        TAssetManager::RegisterAssetKind("xml", [this](const str& name) { return Make(name, true); });
        mManager.reset(new TAssetManager);
        mManager->Idle();
    }
    void TearDown() override
    {
        mManager.reset();
        for (const char* ext : {"png", "jpg", "ogg", "xml"})
            TAssetManager::RegisterAssetKind(ext, nullptr);
    }
    std::shared_ptr<TAsset> Make(const str& name, bool picture)
    {
        std::string n = name.get_utf8();
        mMade.push_back(n);
        bool ok = n.find("broken") == std::string::npos;
        std::shared_ptr<TTestAsset> a = picture ? std::make_shared<TTestPicture>(name, ok)
                                                : std::make_shared<TTestAsset>(name, ok);
        a->QueueToLoad(false); // as the real kinds do: queued, not loaded at once
        return a;
    }
    // Waits (running Idle, as the main loop does) until the asset is no longer in state 0.
    static bool WaitLoaded(const std::shared_ptr<TAsset>& a, int ms = 5000)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (a->mLoadState.load() == TAsset::kNotLoaded) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            TAssetManager::GetInstance()->Idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::unique_ptr<TAssetManager> mManager;
    std::vector<std::string> mMade; // names handed to the kinds, in order
    TTestFiles mFiles;
};

// Process order across assets, written on the loader thread.
struct TOrder {
    std::mutex mutex;
    std::vector<std::string> names;
    std::function<void(TTestAsset&)> Recorder()
    {
        return [this](TTestAsset& a) {
            std::lock_guard<std::mutex> lock(mutex);
            names.push_back(a.mName);
        };
    }
    std::vector<std::string> Get()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return names;
    }
};

// Blocks the loader thread inside Process until opened.
struct TGate {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    std::atomic<bool> entered{false};
    std::function<void(TTestAsset&)> Hold()
    {
        return [this](TTestAsset&) {
            entered = true;
            std::unique_lock<std::mutex> lock(mutex);
            cv.wait(lock, [this] { return open; });
        };
    }
    void WaitEntered()
    {
        while (!entered.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        cv.notify_all();
    }
};

// The process's resident set in KB, read from /proc; 0 where it cannot be read.
inline long ResidentKbNow()
{
    long pages = 0, resident = 0;
    if (FILE* f = fopen("/proc/self/statm", "r")) {
        if (fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace assettest
