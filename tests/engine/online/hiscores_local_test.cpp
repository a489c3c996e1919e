// The local side of the high-score client: ranking and truncation of the
// tables, one row per player, medals per game and per mode, deleting a
// player, and the saved-score file (its exact layout, a restart, a damaged
// or foreign file, saving switched off).
#include "hiscores_fixture.h"

#include <cstdio>
#include <cstring>

using namespace ZI50;
using namespace onlinetest;

namespace {

class HiscoresLocal : public HiscoresTest
{
protected:
    // "score:rank" of every row of the current mode's local table.
    static std::string Rows(const TCvHiscores& c)
    {
        std::string out;
        for (int i = 0; i < c.GetScoreCount(true); ++i) {
            int rank = 0, score = 0;
            str name;
            c.GetScore(true, i, &rank, &name, nullptr, &score, nullptr);
            out += (out.empty() ? "" : " ") + name.std_str() + std::to_string(score) + ":" + std::to_string(rank);
        }
        return out;
    }
    std::string FileBytes() { return filestest::ReadFile(UserFile("hiscore.dat")); }
    std::string Decrypt(const std::string& bytes)
    {
        TEncrypt cipher(kKey);
        unsigned size = cipher.DecryptBinary(bytes.data(), (unsigned)bytes.size(), nullptr, 0, false);
        std::string out(size, '\0');
        if (size)
            cipher.DecryptBinary(bytes.data(), (unsigned)bytes.size(), &out[0], size, false);
        return out;
    }
};

} // namespace

TEST_F(HiscoresLocal, RowsRankByCompetitionAndKeepTheOrderKept)
{
    auto c = Client();
    const char* players[] = {"A", "B", "C", "D"};
    int scores[] = {100, 90, 80, 90};
    for (int i = 0; i < 4; ++i) {
        c->SetProperty(TCvHiscores::kPlayerName, players[i]);
        c->KeepScore(scores[i], false, "");
    }
    EXPECT_EQ(Rows(*c), "A100:1 B90:2 D90:2 C80:4");
    int score = 0, rank = 0;
    ASSERT_TRUE(c->GetUserBestScore(TCvHiscores::kBestLocal, &score, &rank, nullptr));
    EXPECT_EQ(score, 90);
    EXPECT_EQ(rank, 2);
    c->SetProperty(TCvHiscores::kGameMode, "mode2");
    EXPECT_EQ(c->GetScoreCount(true), 0);
    EXPECT_FALSE(c->GetScore(true, 0, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(c->GetUserBestScore(TCvHiscores::kBestLocal, nullptr, nullptr, nullptr));
}

TEST_F(HiscoresLocal, AFullTableTakesOnlyABetterScore)
{
    auto c = Client(false);
    for (int i = 0; i < TCvHiscores::kMaxRows; ++i)
        c->KeepScore(1008 - 2 * i, false, "old");  // ... down to 10
    ASSERT_EQ(c->GetScoreCount(true), 500);
    int last = 0, rank = 0;
    str data;
    c->KeepScore(10, false, "equal");
    EXPECT_EQ(c->GetScoreCount(true), 500);
    c->GetScore(true, 499, nullptr, nullptr, nullptr, &last, &data);
    EXPECT_EQ(last, 10);
    EXPECT_EQ(data, str("old")) << "an equal score does not get in";
    c->KeepScore(11, false, "better");
    EXPECT_EQ(c->GetScoreCount(true), 500);
    c->GetScore(true, 499, &rank, nullptr, nullptr, &last, &data);
    EXPECT_EQ(last, 11);
    EXPECT_EQ(data, str("better"));
    EXPECT_EQ(rank, 500);
}

TEST_F(HiscoresLocal, OneRowPerPlayerKeepsTheBestAndItsGuid)
{
    auto c = Client();
    c->KeepScore(50, true, "first");
    c->SubmitData("Ann", "", false, TCvHiscores::kSubmitScore);
    Finish(*c);
    std::string guid = Payload("score").substr(Payload("score").find("guid=\"") + 6, 32);
    c->KeepScore(40, true, "lower");
    str data;
    int score = 0;
    ASSERT_TRUE(c->GetUserScore(false, &score, nullptr, &data));
    EXPECT_EQ(score, 50);
    EXPECT_EQ(data, str("first"));
    EXPECT_FALSE(c->GetUserScore(true, nullptr, nullptr, nullptr)) << "the 50 was submitted";

    c->KeepScore(60, true, "better");
    EXPECT_EQ(c->GetScoreCount(true), 1);
    ASSERT_TRUE(c->GetUserScore(true, &score, nullptr, &data)) << "the new row is not submitted";
    EXPECT_EQ(score, 60);
    c->SubmitData("Ann", "", false, TCvHiscores::kSubmitScore);
    Finish(*c);
    EXPECT_EQ(Payload("score").substr(Payload("score").find("guid=\"") + 6, 32), guid);
}

TEST_F(HiscoresLocal, MedalsPerGameAndPerMode)
{
    auto c = Client();
    c->KeepMedal("gold", TCvHiscores::kPerGame, "1");
    c->SetProperty(TCvHiscores::kGameMode, "mode2");
    c->KeepMedal("gold", TCvHiscores::kPerGame, "2");      // held: once per game
    c->KeepMedal("silver", TCvHiscores::kPerGameMode, "3");
    c->SetProperty(TCvHiscores::kGameMode, "mode1");
    c->KeepMedal("silver", TCvHiscores::kPerGameMode, "4");  // another mode: a new medal
    c->KeepMedal("silver", TCvHiscores::kPerGameMode, "5");  // held in this mode
    ASSERT_EQ(c->GetNumMedalsEarned(), 3);
    struct Expect {
        const char* name;
        TCvHiscores::EMedalType type;
        const char* mode;
        const char* data;
    } expected[] = {{"gold", TCvHiscores::kPerGame, "mode1", "1"},
                    {"silver", TCvHiscores::kPerGameMode, "mode2", "3"},
                    {"silver", TCvHiscores::kPerGameMode, "mode1", "4"}};
    for (int i = 0; i < 3; ++i) {
        str name, mode, data;
        TCvHiscores::EMedalType type = TCvHiscores::kPerGame;
        ASSERT_TRUE(c->GetEarnedMedalInfo(i, &name, &type, &mode, &data));
        EXPECT_EQ(name, str(expected[i].name));
        EXPECT_EQ(type, expected[i].type);
        EXPECT_EQ(mode, str(expected[i].mode));
        EXPECT_EQ(data, str(expected[i].data));
    }
    EXPECT_FALSE(c->GetEarnedMedalInfo(3, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(c->GetEarnedMedalInfo(-1, nullptr, nullptr, nullptr, nullptr));
    c->SetProperty(TCvHiscores::kPlayerName, "Nobody");
    EXPECT_EQ(c->GetNumMedalsEarned(), 0);
    EXPECT_EQ(c->GetNumMedalsToSubmit(), 0);
}

TEST_F(HiscoresLocal, ThePlayersOwnDataGoesWithThePlayer)
{
    {
        auto c = Client(true, "Ann");
        c->KeepScore(70, false, "");
        c->KeepMedal("gold", TCvHiscores::kPerGame, "");
        c->SetProperty(TCvHiscores::kPlayerName, "Bob");
        c->KeepScore(80, false, "");
        c->KeepMedal("gold", TCvHiscores::kPerGame, "");
        c->SetProperty(TCvHiscores::kPlayerName, "Ann");
        c->KeepScore(60, false, "");
        c->SetProperty(TCvHiscores::kGameMode, "solo");
        c->KeepScore(5, false, "");
        c->ClearPlayerData("Ann");
        c->SetProperty(TCvHiscores::kGameMode, "mode1");
        EXPECT_EQ(Rows(*c), "Bob80:1");
        EXPECT_EQ(c->GetNumMedalsEarned(), 0);
    }
    // After a restart: Bob's row and medal; the emptied table is not a table.
    auto c = Client(false, "Bob");
    EXPECT_EQ(Rows(*c), "Bob80:1");
    EXPECT_EQ(c->GetNumMedalsEarned(), 1);
    c->SetProperty(TCvHiscores::kGameMode, "solo");
    EXPECT_EQ(c->GetScoreCount(true), 0);
    EXPECT_NE(Decrypt(FileBytes().substr(0, FileBytes().size() - 8)).find("<score name=\"solo\" />"),
              std::string::npos);
}

TEST_F(HiscoresLocal, TheSavedFileLayout)
{
    auto c = Client(true, "Ann");
    c->KeepScore(1234, true, "d<1>");
    c->KeepMedal("gold", TCvHiscores::kPerGameMode, "x");
    c->SubmitData("acct", "pw", true, TCvHiscores::kSubmitMedals);
    Finish(*c);
    std::string bytes = FileBytes();
    ASSERT_GT(bytes.size(), 16u);
    ASSERT_EQ(bytes.size() % 8, 0u);
    std::string body = bytes.substr(0, bytes.size() - 8);
    std::string text = Decrypt(body);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\0') << "the text is saved with its zero byte";
    text.pop_back();
    size_t g = text.find("guid=\"");
    ASSERT_NE(g, std::string::npos);
    std::string guid = text.substr(g + 6, 32);
    EXPECT_EQ(text, "<?xml version=\"1.0\"?>\n"
                    "<user player=\"Ann\" name=\"acct\" pass=\"pw\" />\n"
                    "<score name=\"mode1\">\n"
                    "    <row rank=\"1\" score=\"1234\" submit=\"0\" guid=\"" + guid +
                        "\" name=\"Ann\" gameData=\"d&lt;1&gt;\" version=\"1.5\" />\n"
                    "</score>\n"
                    "<medals user=\"Ann\">\n"
                    "    <medal medalname=\"gold\" type=\"type\" mode=\"mode1\" gameData=\"x\" submit=\"1\" />\n"
                    "</medals>\n");
    // The checksum block: the XOR of the stored body by byte position mod 4.
    unsigned char sum[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < body.size(); ++i)
        sum[i % 4] ^= (unsigned char)body[i];
    std::string check = Decrypt(bytes.substr(bytes.size() - 8));
    ASSERT_EQ(check.size(), 4u);
    EXPECT_EQ(std::memcmp(check.data(), sum, 4), 0);
    uint32_t value = ComputeChecksum((const unsigned char*)body.data(), body.size());
    EXPECT_EQ(std::memcmp(&value, sum, 4), 0);
}

TEST_F(HiscoresLocal, ADamagedOrForeignFileIsReportedAndReadAsFarAsItCan)
{
    {
        auto c = Client(true, "Ann");
        c->KeepScore(10, true, "");
    }
    const std::string good = FileBytes();
    // The file alone, as one saved before it had a second copy.
    std::remove(UserFile("hiscore-copy.dat").c_str());
    struct Case {
        const char* what;
        std::string bytes;
        const char* key;
        bool loads;
        const char* line;  // expected debug line ("" for none)
    } cases[] = {
        {"intact", good, kKey, true, ""},
        // One changed block is put right: nothing is ignored.
        {"a body byte changed", good, kKey, true, "had one changed block, put right by its checksum; nothing is ignored"},
        {"a checksum byte changed", good, kKey, true, "HiScores: Checksum did not match!"},
        // Cut within its checksum block: every block of the body is whole.
        {"cut short", good.substr(0, good.size() - 3), kKey, true, "HiScores: Checksum did not match!"},
        {"another key", good, "OtherKey4567", false, "HiScores: Checksum did not match!"},
        // The game never leaves a file empty or this short: damage too.
        {"eight bytes", good.substr(0, 8), kKey, false, "user:hiscore.dat is damaged: it is cut to 8 bytes"},
        {"empty", "", kKey, false, "user:hiscore.dat is damaged: it is empty"},
    };
    cases[1].bytes[3] ^= 0x40;
    cases[2].bytes[good.size() - 2] ^= 0x01;
    for (const Case& k : cases) {
        filestest::WriteFile(UserFile("hiscore.dat"), k.bytes);
        TPlatform::SetConfig("encryptionkey", k.key);
        DebugLog log;
        auto c = Client(false, "Ann");
        EXPECT_EQ(c->GetScoreCount(true), k.loads ? 1 : 0) << k.what;
        if (*k.line)
            EXPECT_TRUE(log.Has(k.line)) << k.what << "\n" << log.All();
        else
            EXPECT_TRUE(log.Empty()) << k.what << "\n" << log.All();
        // Only data left out is told as lost, and said to be ignored where
        // a checksum did not match.
        const bool lost = !k.loads;
        EXPECT_EQ(log.Has("Ignoring saved score data."), lost && k.bytes.size() > 8) << k.what << "\n" << log.All();
        EXPECT_EQ(c->WasDataLost(), lost) << k.what;
        EXPECT_EQ(FileBytes(), k.bytes) << "read only: " << k.what;
    }
    // Saving moves a damaged file aside and writes what could be read of it
    // with this run's data.
    TPlatform::SetConfig("encryptionkey", kKey);
    filestest::WriteFile(UserFile("hiscore.dat"), cases[1].bytes);
    Client(true, "Ann")->KeepScore(33, true, "");
    EXPECT_EQ(Rows(*Client(false, "Ann")), "Ann33:1");
    EXPECT_EQ(filestest::ReadFile(UserFile("hiscore.dat.bad")), cases[1].bytes);
    EXPECT_FALSE(filestest::PathExists(UserFile("hiscore.dat.tmp")));
    // A saving client tells its owner of a loss while the damaged file is
    // still in its place: a stop before the owner kept the notice finds the
    // damage again, and one after finds the notice.
    const std::string& cut = cases[5].bytes;
    filestest::WriteFile(UserFile("hiscore.dat"), cut);
    std::remove(UserFile("hiscore-copy.dat").c_str());
    std::string atLoss = "(not told)";
    {
        TCvHiscores told(true, [&atLoss, this] { atLoss = filestest::ReadFile(UserFile("hiscore.dat")); });
        EXPECT_TRUE(told.WasDataLost());
    }
    EXPECT_EQ(atLoss, cut);
    EXPECT_GT(FileBytes().size(), cut.size()) << "saved whole afterwards";
    EXPECT_EQ(filestest::ReadFile(UserFile("hiscore.dat.bad.2")), cut) << "kept aside";
}

TEST_F(HiscoresLocal, WithSavingOffTheFileIsReadButNeverWritten)
{
    Client(true, "Ann")->KeepScore(10, true, "");
    const std::string before = FileBytes();
    auto c = Client(false, "Ann");
    EXPECT_EQ(c->GetScoreCount(true), 1);
    c->KeepScore(20, true, "");
    c->KeepMedal("m", TCvHiscores::kPerGame, "");
    c->ClearPlayerData("Ann");
    EXPECT_EQ(FileBytes(), before);
}
