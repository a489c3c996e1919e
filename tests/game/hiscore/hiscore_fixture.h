// The high-score windows' world: the menus fixture (window manager, script,
// fresh "user:" folder), the settings with one player, and a scripted
// high-score service on 127.0.0.1 that the settings' client talks to.
#pragma once

#include "cv/cvhiscores.h"
#include "cv/encrypt.h"
#include "cv/platform.h"
#include "cv/simplehttp.h"
#include "loopback_http.h"
#include "menus_world.h"
#include "settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace hiscoretest {

// n rows of a "get" reply; every third row anonymous, row `account` (when
// in range) marked as the account's own.
inline std::string ScoresReply(int n, int account = -1)
{
    std::string out = "<hiscore><scores>";
    for (int i = 0; i < n; ++i) {
        out += "<score name=\"P" + std::to_string(i + 1) + "\" score=\"" + std::to_string(1000 - i) +
               "\" rank=\"" + std::to_string(i + 1) + "\"" + (i % 3 == 2 ? " anonymous=\"true\"" : "") +
               (i == account ? " account=\"true\"" : "") + "/>";
    }
    return out + "</scores></hiscore>";
}

class HiscoreWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world.reset(new menustest::MenusWorld);
        ZI50::TSimpleHttp::SetTimeLimit(400);
        mReplies["tables"] = "<hiscore><tables><table table=\"t1\" name=\"Today\"/>"
                             "<table table=\"t2\" name=\"Ever\"/></tables></hiscore>";
        mReplies["get"] = ScoresReply(3);
        mReplies["submit"] = "<hiscore><score rank=\"7\"/></hiscore>";
        mReplies["medals"] = "<hiscore><medals/></hiscore>";
        server.reset(new httptest::LoopbackServer([this](const httptest::Request& r) {
            httptest::Reply reply;
            std::lock_guard<std::mutex> lock(mMutex);
            reply.body = mReplies[httptest::FormValue(r.body, "action")];
            return reply;
        }));
        ZI50::TPlatform::SetConfig("hiscoreserver", ZI50::str(server->base().c_str()));
        settings = TSettings::CreateSettings();
        settings->CreateNewUser("Ann");
    }
    void TearDown() override
    {
        world.reset();
        server.reset();
        ZI50::TSimpleHttp::SetTimeLimit(15000);
        ZI50::TPlatform::SetConfig("hiscoreserver", ZI50::str());
        ZI50::TConfig::Clear();
    }
    void Reply(const std::string& action, const std::string& body)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mReplies[action] = body;
    }
    size_t Requests() { return server->requests().size(); }
    // Calls poll every 10 ms while it answers true (at most 5 s).
    static void PollWhile(const std::function<bool()>& poll)
    {
        for (int i = 0; i < 500 && poll(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    bool Visible(const char* name)
    {
        ZI50::TWindow* w = world->Child(name);
        return w && (w->GetFlags() & ZI50::TWindow::kVisible) != 0;
    }
    ZI50::TCvHiscores& Client() { return *settings->GetHiscores(); }

    std::unique_ptr<menustest::MenusWorld> world;
    std::unique_ptr<httptest::LoopbackServer> server;
    TSettings* settings = nullptr;
    std::mutex mMutex;
    std::map<std::string, std::string> mReplies;
};

} // namespace hiscoretest
