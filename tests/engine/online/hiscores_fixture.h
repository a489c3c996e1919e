// The high-score tests' world: the online fixture plus the game's identity in
// the configuration, a client pointed at the loopback server, a scripted
// service that answers each action, and payload decryption.
#pragma once

#include "cv/cvhiscores.h"
#include "cv/encrypt.h"
#include "online_fixture.h"

#include <map>

namespace onlinetest {

const char kKey[] = "qmtwrnzkPXVD";

class HiscoresTest : public OnlineTest
{
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        ZI50::TPlatform::SetConfig("encryptionkey", kKey);
        ZI50::TPlatform::SetConfig("cvgamehandle", "tw-game");
        ZI50::TPlatform::SetConfig("version", "1.5");
        mReplies["tables"] = "<hiscore><tables><table table=\"t1\" name=\"Today\"/>"
                             "<table table=\"t2\" name=\"All time\"/></tables></hiscore>";
        mReplies["get"] = "<hiscore><scores><score name=\"Ann\" score=\"900\" rank=\"1\"/>"
                          "<score name=\"Bob\" score=\"800\" rank=\"2\" anonymous=\"true\"/></scores></hiscore>";
        mReplies["submit"] = "<hiscore><score rank=\"3\"/></hiscore>";
        mReplies["medals"] = "<hiscore><medals/></hiscore>";
        httptest::LoopbackServer& server = Serve([this](const httptest::Request& r) {
            httptest::Reply reply;
            std::string action = httptest::FormValue(r.body, "action");
            std::lock_guard<std::mutex> lock(mRepliesMutex);
            auto it = mReplies.find(action);
            reply.body = it == mReplies.end() ? "<hiscore><protocolError>unknown</protocolError></hiscore>" : it->second;
            return reply;
        });
        ZI50::TPlatform::SetConfig("hiscoreserver", ZI50::str((server.base() + "/go/hiscore").c_str()));
    }
    void SetReply(const std::string& action, const std::string& body)
    {
        std::lock_guard<std::mutex> lock(mRepliesMutex);
        mReplies[action] = body;
    }
    // "name score " of the first mode's rows, then "medal:NAME " of the
    // medals of the player "Ann", as a client that saves nothing reads them.
    std::string Kept()
    {
        auto c = Client(false, "Ann");
        std::string out;
        for (int i = 0; i < c->GetScoreCount(true); ++i) {
            int score = 0;
            ZI50::str name;
            c->GetScore(true, i, nullptr, &name, nullptr, &score, nullptr);
            out += name.std_str() + std::to_string(score) + " ";
        }
        for (int i = 0; i < c->GetNumMedalsEarned(); ++i) {
            ZI50::str medal;
            c->GetEarnedMedalInfo(i, &medal, nullptr, nullptr, nullptr);
            out += "medal:" + medal.std_str() + " ";
        }
        return out;
    }
    // A client with the player and the first game mode set.
    std::unique_ptr<ZI50::TCvHiscores> Client(bool persist = true, const char* player = "Ann")
    {
        std::unique_ptr<ZI50::TCvHiscores> c(new ZI50::TCvHiscores(persist));
        c->SetProperty(ZI50::TCvHiscores::kPlayerName, player);
        c->SetProperty(ZI50::TCvHiscores::kGameMode, "mode1");
        return c;
    }
    // Polls as the windows do; returns the status and fills message/accepted.
    int Finish(ZI50::TCvHiscores& c, std::string* message = nullptr, bool* accepted = nullptr)
    {
        ZI50::str m;
        int s = WaitFor([&] { return c.GetServerRequestStatus(&m, accepted); }, ZI50::TCvHiscores::kBusy);
        if (message)
            *message = m.std_str();
        return s;
    }
    // The last request the server read (an empty one when none).
    httptest::Request Last()
    {
        std::vector<httptest::Request> all = mServer->requests();
        EXPECT_FALSE(all.empty()) << "no request reached the server";
        return all.empty() ? httptest::Request() : all.back();
    }
    // The fields of the last request, in order, as "name=value" lines.
    std::string Fields()
    {
        std::string out;
        for (const auto& f : httptest::FormFields(Last().body))
            out += f.first + "=" + (f.first == "score" || f.first == "medals" ? "<payload>" : f.second) + "\n";
        return out;
    }
    // The decrypted payload of the last request's field.
    std::string Payload(const char* field)
    {
        std::string text = httptest::FormValue(Last().body, field);
        ZI50::TEncrypt cipher(kKey);
        unsigned size = cipher.DecryptBinary(text.data(), (unsigned)text.size(), nullptr, 0, true);
        std::string out(size, '\0');
        if (size && cipher.DecryptBinary(text.data(), (unsigned)text.size(), &out[0], size, true) != 0)
            return "<undecryptable>";
        return out;
    }

    std::mutex mRepliesMutex;
    std::map<std::string, std::string> mReplies;
};

} // namespace onlinetest
