// Shared fixture of the effect-sprite tests: a fake platform clock, and the
// shared task, pause state and pool left fresh after each test; a temporary
// bundle of effect files.
#pragma once
#include "addons/fxsprite/fxfactory.h"
#include "addons/fxsprite/fxsprite.h"
#include "cv/file.h"
#include "cv/platform.h"
#include "cv/task.h"
#include "files_fixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class FxTest : public ::testing::Test
{
protected:
    static uint32_t& Now()
    {
        static uint32_t sNow = 1000;
        return sNow;
    }
    static uint32_t FakeTime() { return Now(); }
    static void Advance(uint32_t ms) { Now() += ms; }

    void SetUp() override
    {
        Now() = 1000;
        ZI50::TClock::SetTimeSource(&FxTest::FakeTime);
    }
    void TearDown() override
    {
        KFxFactory::deleteInstance();
        TFxSprite::DeleteAnimTask();
        TFxSprite::PauseEffects(false);
        ZI50::TClock::SetTimeSource(nullptr);
    }
};

// Effect files under "assets/" of a temporary bundle, found by name while it lives.
class FxFiles
{
public:
    explicit FxFiles(const std::vector<std::pair<std::string, std::string>>& files)
    {
        mRoot = filestest::MakeTempDir("fx");
        for (const auto& f : files)
            filestest::WriteFile(mRoot + "/assets/" + f.first, f.second);
        mCwd.reset(new filestest::ScopedChdir(mRoot));
        ZI50::TFile::ShutDownFileSystem();
        ZI50::TPlatform::StartFileSystem(ZI50::str((mRoot + "/user").c_str()),
                                         ZI50::str((mRoot + "/common").c_str()), ZI50::str(),
                                         ZI50::str("en"));
    }
    ~FxFiles()
    {
        ZI50::TFile::ShutDownFileSystem();
        mCwd.reset();
        filestest::RemoveTree(mRoot);
    }

private:
    std::string mRoot;
    std::unique_ptr<filestest::ScopedChdir> mCwd;
};
