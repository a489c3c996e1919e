// Shared helpers of the game-framework tests: a fixture that leaves the
// process-wide roots and input manager fresh, a recording entity, and a
// debug-line capture.
#pragma once
#include "cv/dbg.h"
#include "toskel/input/gameinput.h"
#include "toskel/logic/gamelogic.h"
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Resets the registry of roots (selected name "default") and the input manager.
class ToskelTest : public ::testing::Test
{
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        KGameLogic::deleteAllInstances();
        KGameLogic::selectNamedInstance("default");
        KGameInput::DeleteInstance();
    }
};

// An entity that appends "<name>:<what>" to a shared log for each hook call,
// and takes the mouse or key events named in its accept fields.
class LogEntity : public KGameEntity
{
public:
    LogEntity(const std::string& name, std::shared_ptr<std::vector<std::string>> log)
        : mName(name), mLog(std::move(log)) {}

    void onUpdate(int dt) override { add("update" + std::to_string(dt)); }
    void onUpdateIfStopped(int) override { add("always"); }
    void draw() override
    {
        add("draw");
        KGameEntity::draw();
    }
    bool onMouseDown(int x, int y) override { add("down"); return mTakeMouse; }
    bool onMouseUp(int, int) override { add("up"); return mTakeMouse; }
    bool onMouseMove(int, int) override { add("move"); return mTakeMouse; }
    bool onKeyDown(char k) override { add(std::string("key") + k); return mTakeKey; }
    bool onMouseRightDown(int, int) override { add("rdown"); return mTakeMouse; }

    void add(const std::string& what)
    {
        if (mLog)
            mLog->push_back(mName + ":" + what);
    }

    std::string mName;
    std::shared_ptr<std::vector<std::string>> mLog;
    bool mTakeMouse = false;
    bool mTakeKey = false;
};

class DbgCapture
{
public:
    DbgCapture() { ZI50::cvSetDbgListener(&DbgCapture::onLine, this); }
    ~DbgCapture() { ZI50::cvSetDbgListener(nullptr, nullptr); }
    int count(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        int n = 0;
        for (const auto& line : mLines)
            n += line.find(text) != std::string::npos;
        return n;
    }

private:
    static void onLine(const ZI50::str& line, void* user)
    {
        auto* self = static_cast<DbgCapture*>(user);
        std::lock_guard<std::mutex> lock(self->mMutex);
        self->mLines.emplace_back(line.c_str(), (size_t)line.bytes());
    }
    std::mutex mMutex;
    std::vector<std::string> mLines;
};
