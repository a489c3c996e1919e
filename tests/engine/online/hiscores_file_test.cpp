// The saved-score file under trouble: a damaged byte loses only what it
// touches and the damaged file is kept aside; two processes saving into one
// file keep each other's scores; a name the file cannot hold is stored in a
// form read back the same; a write that fails (file-size limit) leaves
// the saved file as it was.
#include "hiscores_fixture.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ZI50;
using namespace onlinetest;

namespace {

class HiscoresFile : public HiscoresTest
{
protected:
    // "name score:rank" of every row of the first mode's table, as saved.
    std::string Saved()
    {
        auto c = Client(false, "Ann");
        std::string out;
        for (int i = 0; i < c->GetScoreCount(true); ++i) {
            int rank = 0, score = 0;
            str name;
            c->GetScore(true, i, &rank, &name, nullptr, &score, nullptr);
            out += (out.empty() ? "" : " ") + name.std_str() + std::to_string(score) + ":" + std::to_string(rank);
        }
        return out;
    }
    std::string FileBytes() { return filestest::ReadFile(UserFile("hiscore.dat")); }
    std::string Text(const std::string& bytes)
    {
        TEncrypt cipher(kKey);
        std::string body = bytes.substr(0, bytes.size() - 8);
        unsigned size = cipher.DecryptBinary(body.data(), (unsigned)body.size(), nullptr, 0, false);
        std::string out(size, '\0');
        if (size)
            cipher.DecryptBinary(body.data(), (unsigned)body.size(), &out[0], size, false);
        return out;
    }
};

// Runs body in a child process; returns its exit status (or -signal).
template <class F>
int Child(F body)
{
    pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

TEST_F(HiscoresFile, ADamagedByteLosesOnlyWhatItTouches)
{
    Client(true, "Ann")->KeepScore(10, true, "");
    Client(true, "Bo")->KeepScore(20, true, "");
    Client(true, "Ann")->KeepMedal("gold", TCvHiscores::kPerGame, "");
    const std::string good = FileBytes();
    const std::string text = Text(good);
    struct Case {
        const char* what;
        size_t at;  // the damaged byte
        const char* rows;
    } cases[] = {
        {"in the declaration", 3, "Bo20:1 Ann10:2"},
        {"in the medals", text.find("<medals") + 12, "Bo20:1 Ann10:2"},
        {"in Ann's row", text.find("name=\"Ann\"") + 2, "Bo20:1"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.at, std::string::npos);
        for (const char* old : {"hiscore.dat.bad", "hiscore.dat.bad.2"})
            std::remove(UserFile(old).c_str());
        std::string damaged = good;
        damaged[c.at] ^= 0x20;
        filestest::WriteFile(UserFile("hiscore.dat"), damaged);
        {
            DebugLog log;
            auto reader = Client(true, "Cy");
            EXPECT_TRUE(log.Has("HiScores: Checksum did not match!")) << c.what;
        }
        EXPECT_EQ(filestest::ReadFile(UserFile("hiscore.dat.bad")), damaged) << c.what << ": kept aside";
        EXPECT_EQ(Saved(), c.rows) << c.what << ": saved again whole";
    }
}

TEST_F(HiscoresFile, TwoProcessesKeepEachOthersScores)
{
    Client(true, "Old")->KeepScore(5, true, "");
    auto mine = Client(true, "Ann");  // read before the other process saves
    EXPECT_EQ(Child([this] {
                  auto other = Client(true, "Bo");
                  other->KeepScore(20, true, "");
                  other->KeepMedal("silver", TCvHiscores::kPerGame, "");
                  return 0;
              }),
              0);
    mine->KeepScore(10, true, "");
    EXPECT_EQ(Saved(), "Bo20:1 Ann10:2 Old5:3");
    // A row this process removed does not come back from the file.
    mine->ClearPlayerData("Old");
    EXPECT_EQ(Saved(), "Bo20:1 Ann10:2");
    // The story table keeps one row per player, the better one.
    EXPECT_EQ(Child([this] {
                  auto other = Client(true, "Ann");
                  other->KeepScore(30, true, "");
                  return 0;
              }),
              0);
    mine->KeepScore(12, true, "");
    EXPECT_EQ(Saved(), "Ann30:1 Bo20:2");
    EXPECT_NE(Text(FileBytes()).find("silver"), std::string::npos) << "the other process's medal";
}

TEST_F(HiscoresFile, ANameTheFileCannotHoldIsSavedAsOneRowUnderAStorableName)
{
    // A broken UTF-8 sequence, a control character, a byte-order mark.
    auto odd = Client(true, "\xcc\x01x\xef\xbb\xbfy");
    odd->KeepScore(10, true, "");
    Client(true, "Bo")->KeepScore(20, true, "");
    odd->KeepScore(5, true, "");  // saves again, merging Bo's file
    EXPECT_EQ(Saved(), "Bo20:1 ??x?y10:2");
    EXPECT_EQ(Saved(), "Bo20:1 ??x?y10:2") << "read and saved again, unchanged";
}

TEST_F(HiscoresFile, AFailedWriteLeavesTheSavedFile)
{
    Client(true, "Ann")->KeepScore(10, true, "");
    const std::string before = FileBytes();
    EXPECT_EQ(Child([this] {
                  signal(SIGXFSZ, SIG_IGN);
                  auto c = Client(true, "Bo");
                  rlimit limit = {16, 16};
                  if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                      return 2;
                  DebugLog log;
                  c->KeepScore(20, true, "");
                  return log.Has("ERROR: HiScores: could not write user:hiscore.dat") ? 0 : 3;
              }),
              0);
    EXPECT_EQ(FileBytes(), before);
    EXPECT_FALSE(filestest::PathExists(UserFile("hiscore.dat.tmp")));
    EXPECT_EQ(Saved(), "Ann10:1");
}

} // namespace
