// The high-score client against a scripted service on 127.0.0.1: the four
// requests in their exact form, the encrypted payloads, the replies and
// their messages, remembered accounts, and failures that end cleanly.
#include "hiscores_fixture.h"

using namespace ZI50;
using namespace onlinetest;

namespace {

class HiscoresProtocol : public HiscoresTest
{
};

} // namespace

TEST_F(HiscoresProtocol, TablesAndScoresRequestsInTheirExactForm)
{
    auto c = Client();
    c->RequestCategoryInformation();
    ASSERT_EQ(Finish(*c), TCvHiscores::kSuccess);
    EXPECT_EQ(Last().method, "POST");
    EXPECT_EQ(Last().target, "/go/hiscore");
    EXPECT_EQ(Fields(), "lang=en\nver=1.0\naction=tables\ngame=tw-game\n");
    ASSERT_EQ(c->GetCategoryCount(), 2);
    str name;
    EXPECT_TRUE(c->GetCategoryName(1, &name));
    EXPECT_EQ(name, str("All time"));
    EXPECT_FALSE(c->GetCategoryName(2, &name));
    EXPECT_FALSE(c->GetCategoryName(0, nullptr));

    struct Case {
        int category;
        const char* fields;
    } cases[] = {
        {1, "lang=en\nver=1.0\naction=get\ngame=tw-game\ntype=mode1\ntable=t2\nnumScores=500\n"},
        {-1, "lang=en\nver=1.0\naction=get\ngame=tw-game\ntype=mode1\nnumScores=500\n"},
        {2, "lang=en\nver=1.0\naction=get\ngame=tw-game\ntype=mode1\nnumScores=500\n"},
    };
    for (const Case& k : cases) {
        c->RequestScores(k.category);
        ASSERT_EQ(Finish(*c), TCvHiscores::kSuccess) << k.category;
        EXPECT_EQ(Fields(), k.fields) << k.category;
    }
    ASSERT_EQ(c->GetScoreCount(false), 2);
    int rank = 0, score = 0;
    bool anonymous = false;
    EXPECT_TRUE(c->GetScore(false, 1, &rank, &name, &anonymous, &score, nullptr));
    EXPECT_EQ(rank, 2);
    EXPECT_EQ(name, str("Bob"));
    EXPECT_TRUE(anonymous);
    EXPECT_EQ(score, 800);
    EXPECT_FALSE(c->GetScore(false, 2, &rank, nullptr, nullptr, nullptr, nullptr));

    // The language property, and a player change that forgets the account.
    c->SetProperty(TCvHiscores::kLanguage, "de");
    c->RequestCategoryInformation();
    Finish(*c);
    EXPECT_EQ(httptest::FormValue(Last().body, "lang"), "de");
}

TEST_F(HiscoresProtocol, ScoreSubmissionCarriesAnEscapedEncryptedPayload)
{
    auto c = Client();
    c->KeepScore(1234, true, "lvl=5&x");
    c->KeepMedal("gold \"star\"", TCvHiscores::kPerGameMode, "d");
    std::string guid;
    ASSERT_TRUE(c->SubmitData("Ann <&> \"A\"", "pw'&", true, -1));
    bool accepted = false;
    ASSERT_EQ(Finish(*c, nullptr, &accepted), TCvHiscores::kSuccess);
    EXPECT_TRUE(accepted) << "the reply holds a score";
    EXPECT_EQ(Fields(), "lang=en\nver=1.0\ngame=tw-game\naction=submit\nscore=<payload>\n");
    std::string payload = Payload("score");
    size_t g = payload.find("guid=\"");
    ASSERT_NE(g, std::string::npos) << payload;
    guid = payload.substr(g + 6, 32);
    EXPECT_EQ(payload, "<?xml version=\"1.0\"?>\n"
                       "<score guid=\"" + guid + "\" name='Ann &lt;&amp;&gt; &quot;A&quot;' password=\"pw&apos;&amp;\""
                       " type=\"mode1\" game=\"tw-game\" score=\"1234\" data=\"lvl=5&amp;x\" ver=\"1.5\">\n"
                       "    <medal name='gold &quot;star&quot;' per=\"type\" />\n"
                       "</score>\n");
    EXPECT_EQ(c->GetNumMedalsToSubmit(), 0);
    EXPECT_FALSE(c->GetUserBestScore(TCvHiscores::kUnsubmittedLocal, nullptr, nullptr, nullptr));
    EXPECT_TRUE(c->GetUserBestScore(TCvHiscores::kBestLocal, nullptr, nullptr, nullptr));

    // The account is remembered, and named in later score lists.
    str name, password;
    ASSERT_TRUE(c->GetRememberedUserInfo(&name, &password));
    EXPECT_EQ(name, str("Ann <&> \"A\""));
    EXPECT_EQ(password, str("pw'&"));
    c->RequestScores(0);
    Finish(*c);
    EXPECT_EQ(httptest::FormValue(Last().body, "username"), "Ann <&> \"A\"");

    // The saved file keeps the submitted state.
    auto again = Client(false);
    EXPECT_FALSE(again->GetUserBestScore(TCvHiscores::kUnsubmittedLocal, nullptr, nullptr, nullptr));
    EXPECT_TRUE(again->GetRememberedUserInfo(nullptr, nullptr));
}

TEST_F(HiscoresProtocol, AnonymousSubmissionSendsNoPasswordAndNoMedals)
{
    auto c = Client();
    c->KeepScore(50, true, "");
    c->KeepMedal("m1", TCvHiscores::kPerGame, "");
    SetReply("submit", "<hiscore><rank/></hiscore>");
    ASSERT_TRUE(c->SubmitData("Guest", "", false, -1));
    bool accepted = true;
    ASSERT_EQ(Finish(*c, nullptr, &accepted), TCvHiscores::kSuccess);
    std::string payload = Payload("score");
    EXPECT_EQ(payload.find("password"), std::string::npos) << payload;
    EXPECT_EQ(payload.find("<medal"), std::string::npos) << payload;
    EXPECT_EQ(payload.find("data="), std::string::npos) << "no empty data";
    EXPECT_FALSE(accepted) << "no score element: not in the table";
    EXPECT_EQ(c->GetNumMedalsToSubmit(), 1);
    EXPECT_FALSE(c->GetRememberedUserInfo(nullptr, nullptr));
    c->RequestScores(0);
    Finish(*c);
    bool found = true;
    httptest::FormValue(Last().body, "username", &found);
    EXPECT_FALSE(found) << "an anonymous submission leaves no account name";
}

TEST_F(HiscoresProtocol, MedalsGoAloneWhenThereIsNoScore)
{
    auto c = Client();
    EXPECT_FALSE(c->SubmitData("Ann", "pw", false, TCvHiscores::kSubmitScore)) << "nothing to send";
    EXPECT_FALSE(c->SubmitData("Ann", "pw", false, TCvHiscores::kSubmitMedals));
    EXPECT_TRUE(mServer->requests().empty());
    str message("untouched");
    EXPECT_EQ(c->GetServerRequestStatus(&message, nullptr), TCvHiscores::kFailure) << "no older reply answers";

    c->KeepMedal("m<1>", TCvHiscores::kPerGameMode, "");
    c->KeepMedal("m2", TCvHiscores::kPerGame, "");
    struct Case {
        int mode;
    } cases[] = {{TCvHiscores::kSubmitScore | TCvHiscores::kSubmitMedals}, {TCvHiscores::kSubmitMedals}};
    for (const Case& k : cases) {
        ASSERT_TRUE(c->SubmitData("Ann", "", true, k.mode));
        bool accepted = true;
        ASSERT_EQ(Finish(*c, nullptr, &accepted), TCvHiscores::kSuccess);
        EXPECT_FALSE(accepted) << "a medals reply";
        EXPECT_EQ(Fields(), "lang=en\nver=1.0\ngame=tw-game\naction=medals\nmedals=<payload>\n");
        EXPECT_EQ(Payload("medals"), "<?xml version=\"1.0\"?>\n"
                                     "<medals name=\"Ann\" password=\"\" game=\"tw-game\">\n"
                                     "    <medal name=\"m&lt;1&gt;\" per=\"type\" type=\"mode1\" />\n"
                                     "    <medal name=\"m2\" per=\"game\" />\n"
                                     "</medals>\n");
    }
    EXPECT_EQ(c->GetNumMedalsToSubmit(), 0);
    EXPECT_EQ(c->GetNumMedalsEarned(), 2);
}

TEST_F(HiscoresProtocol, RepliesThatFailGiveThePlayerAMessage)
{
    struct Case {
        const char* action;  // which request
        const char* reply;
        const char* verbose;
        const char* message;
    } cases[] = {
        {"tables", "not xml at all", "0", TCvHiscores::kDefaultError},
        {"tables", "<other><tables/></other>", "0", TCvHiscores::kDefaultError},
        {"tables", "<hiscore><message>Closed for repairs</message></hiscore>", "0", "Closed for repairs"},
        {"tables", "<hiscore><protocolError>bad game</protocolError></hiscore>", "0", TCvHiscores::kDefaultError},
        {"tables", "<hiscore><protocolError>bad game</protocolError></hiscore>", "1", "bad game"},
        {"tables", "<hiscore/>", "0", TCvHiscores::kDefaultError},
        {"get", "<hiscore/>", "0", "Score request failed because no category information has been received yet"},
        {"get", "<hiscore><protocolError>Missing required parameter: type</protocolError></hiscore>", "0",
         "Score request failed because game mode is not valid"},
        {"get", "<hiscore><message>Try later</message></hiscore>", "0", "Try later"},
        {"submit", "<hiscore><message>Name taken</message></hiscore>", "0", "Name taken"},
        {"submit", "", "0", TCvHiscores::kDefaultError},
        // Replies cut off in transit: no made-up rows, nothing marked as sent.
        {"tables", "<hiscore><tables><table table=\"1\" name=\"Week\"/><table tab", "0", TCvHiscores::kDefaultError},
        {"get", "<hiscore><scores><score name=\"A\" score=\"30\" rank=\"1\"/><score na", "0",
         "Score request failed because no category information has been received yet"},
        {"submit", "<hiscore><score rank=\"1\"/>", "0", TCvHiscores::kDefaultError},
        {"submit", "<hiscore><medals/></hisc", "0", TCvHiscores::kDefaultError},
    };
    for (const Case& k : cases) {
        TPlatform::SetConfig("hiscoreverbose", k.verbose);
        SetReply(k.action, k.reply);
        auto c = Client(false);
        c->KeepScore(10, true, "");
        std::string action = k.action;
        if (action == "tables")
            c->RequestCategoryInformation();
        else if (action == "get")
            c->RequestScores(0);
        else
            ASSERT_TRUE(c->SubmitData("Ann", "", false, TCvHiscores::kSubmitScore));
        std::string message;
        bool accepted = true;
        EXPECT_EQ(Finish(*c, &message, &accepted), TCvHiscores::kFailure) << k.reply;
        EXPECT_EQ(message, k.message) << k.reply;
        EXPECT_TRUE(accepted) << "left alone on failure";
        EXPECT_EQ(c->GetCategoryCount(), 0) << k.reply;
    }
}

TEST_F(HiscoresProtocol, AFailedTransferUsesTheConfiguredDefaultError)
{
    static const char kSettings[] = "<settings><hiscoredefaulterror>No scores today</hiscoredefaulterror>"
                                    "<hiscorelanguage>fr</hiscorelanguage></settings>";
    TFile::AddMemoryFile("settings.xml", kSettings, sizeof kSettings - 1);
    mServer->setHandler([](const httptest::Request&) {
        httptest::Reply reply;
        reply.silent = true;
        return reply;
    });
    auto c = Client(false);
    c->SetProperty(TCvHiscores::kLanguage, "de");  // fixed by the settings
    c->RequestCategoryInformation();
    std::string message;
    EXPECT_EQ(Finish(*c, &message), TCvHiscores::kFailure);
    EXPECT_EQ(message, "No scores today");
    EXPECT_EQ(httptest::FormValue(Last().body, "lang"), "fr");
    TFile::AddMemoryFile("settings.xml", nullptr, 0);
}

TEST_F(HiscoresProtocol, AReplyIsHandledOnce)
{
    auto c = Client();
    c->KeepScore(10, true, "");
    ASSERT_TRUE(c->SubmitData("Ann", "", false, TCvHiscores::kSubmitScore));
    bool accepted = false;
    ASSERT_EQ(Finish(*c, nullptr, &accepted), TCvHiscores::kSuccess);
    // A later row of the player is not marked by polling the old reply again.
    c->KeepScore(20, false, "");
    accepted = false;
    EXPECT_EQ(c->GetServerRequestStatus(nullptr, &accepted), TCvHiscores::kSuccess);
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(c->GetUserBestScore(TCvHiscores::kUnsubmittedLocal, nullptr, nullptr, nullptr));
}

TEST_F(HiscoresProtocol, TheAccountsOwnRowAndTheGlobalScore)
{
    SetReply("get", "<hiscore><scores><score name=\"A\" score=\"30\" rank=\"1\"/>"
                    "<score name=\"Me\" score=\"20\" rank=\"2\" account=\"true\" data=\"d\"/>"
                    "<score name=\"C\" score=\"10\" rank=\"3\"/></scores></hiscore>");
    auto c = Client(false);
    EXPECT_FALSE(c->GetUserGlobalScore(nullptr, nullptr, nullptr)) << "no rows yet";
    c->RequestScores(0);
    ASSERT_EQ(Finish(*c), TCvHiscores::kSuccess);
    int score = 0, rank = 0;
    str data;
    ASSERT_TRUE(c->GetUserBestScore(TCvHiscores::kGlobal, &score, &rank, &data));
    EXPECT_EQ(rank, 2);
    EXPECT_EQ(score, 20);
    EXPECT_EQ(data, str("d"));
    EXPECT_FALSE(c->GetUserBestScore(7, &score, &rank, &data));

    // Without a marked row: the player's row whose guid a local row carries.
    auto local = Client(true, "Ann");
    local->KeepScore(25, true, "");
    local->SubmitData("Ann", "", false, TCvHiscores::kSubmitScore);
    Finish(*local);
    std::string guid = Payload("score").substr(Payload("score").find("guid=\"") + 6, 32);
    SetReply("get", "<hiscore><scores><score name=\"Ann\" score=\"40\" rank=\"1\" guid=\"other\"/>"
                    "<score name=\"Ann\" score=\"25\" rank=\"4\" guid=\"" + guid + "\"/></scores></hiscore>");
    local->RequestScores(0);
    ASSERT_EQ(Finish(*local), TCvHiscores::kSuccess);
    ASSERT_TRUE(local->GetUserGlobalScore(&score, &rank, nullptr));
    EXPECT_EQ(rank, 4);
    EXPECT_EQ(score, 25);
}

TEST_F(HiscoresProtocol, ABadLoginForgetsTheRememberedAccount)
{
    auto c = Client();
    c->KeepScore(10, true, "");
    ASSERT_TRUE(c->SubmitData("Ann", "secret", true, TCvHiscores::kSubmitScore));
    ASSERT_TRUE(c->GetRememberedUserInfo(nullptr, nullptr)) << "remembered when sent";
    SetReply("submit", "<hiscore><message>hiscore.error.invalidUsernameOrPassword</message></hiscore>");
    std::string message;
    EXPECT_EQ(Finish(*c, &message), TCvHiscores::kFailure);
    EXPECT_EQ(message, "hiscore.error.invalidUsernameOrPassword");
    EXPECT_FALSE(c->GetRememberedUserInfo(nullptr, nullptr));
}

TEST_F(HiscoresProtocol, NamesThatAreNotPlainAsciiAreRefused)
{
    DebugLog log;
    auto c = Client();
    c->KeepScore(10, true, "");
    EXPECT_FALSE(c->SubmitData("Z\xC3\xBC" "rich", "secret-pass", false, -1));
    EXPECT_TRUE(mServer->requests().empty());
    EXPECT_TRUE(log.Has("ERROR -------- ERROR -------- Invalid User name Z\xC3\xBC" "rich"));
    EXPECT_EQ(c->GetServerRequestStatus(nullptr, nullptr), TCvHiscores::kFailure);
    EXPECT_FALSE(log.Has("secret-pass")) << "passwords never reach the log";
}

TEST_F(HiscoresProtocol, TheServerFileNamesTheServerWithoutItsLineEnd)
{
    filestest::ScopedChdir here(mDir);
    filestest::WriteFile(mDir + "/hiscoreserver.txt", "  " + mServer->base() + "/file/hs \r\nsecond line\n");
    auto c = Client(false);
    EXPECT_EQ(c->GetServerUrl(), str((mServer->base() + "/file/hs").c_str()));
    c->RequestCategoryInformation();
    ASSERT_EQ(Finish(*c), TCvHiscores::kSuccess);
    EXPECT_EQ(Last().target, "/file/hs");

    filestest::WriteFile(mDir + "/hiscoreserver.txt", "\n");
    auto d = Client(false);
    EXPECT_EQ(d->GetServerUrl(), str((mServer->base() + "/go/hiscore").c_str())) << "an empty file is ignored";
}
