// The saved-score file under trouble: every byte of the file or of its
// second copy changed in turn, or the file cut short, loses no score while
// the other one reads; a file without its copy loses at most the entries
// whose text a garbled block held, and the damaged file is kept aside; two
// processes saving into one file keep each other's scores; a name the file
// cannot hold is stored in a form read back the same; a write that fails
// (file-size limit) leaves the saved file as it was, keeps the scores and
// writes them once it can; a copy that is not the whole file's bytes is
// written again from it at the start.
#include "filesize_limit.h"
#include "fork_alone.h"
#include "hiscores_fixture.h"

#include <algorithm>
#include <sstream>
#include <unistd.h>

using namespace ZI50;
using namespace onlinetest;

namespace {

class HiscoresFile : public HiscoresTest
{
protected:
    // The file's tests use no network: no server thread runs, so that a test
    // may fork (fork_alone.h).
    void SetUp() override
    {
        HiscoresTest::SetUp();
        mServer.reset();
    }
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

TEST_F(HiscoresFile, ADamagedBlockLosesOnlyWhatItTouches)
{
    Client(true, "Ann")->KeepScore(10, true, "");
    Client(true, "Bo")->KeepScore(20, true, "");
    Client(true, "Ann")->KeepMedal("gold", TCvHiscores::kPerGame, "");
    const std::string good = FileBytes();
    const std::string text = Text(good);
    struct Case {
        const char* what;
        size_t at;  // a byte of the damaged block
        const char* rows;
    } cases[] = {
        {"in the declaration", 3, "Bo20:1 Ann10:2"},
        {"in the medals", text.find("<medals") + 12, "Bo20:1 Ann10:2"},
        {"in Ann's row", text.find("name=\"Ann\"") + 2, "Bo20:1"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.at, std::string::npos);
        // The file alone, as one saved before it had a copy.
        for (const char* old : {"hiscore.dat.bad", "hiscore.dat.bad.2", "hiscore-copy.dat"})
            std::remove(UserFile(old).c_str());
        // Every byte of the block changed: more than the checksum can put right.
        std::string damaged = good;
        for (size_t i = c.at / 8 * 8; i < c.at / 8 * 8 + 8; ++i)
            damaged[i] ^= char(0x20 + i % 8);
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

TEST_F(HiscoresFile, EveryByteChangedOrTheFileCutLosesNoScoreWhileItsOtherCopyReads)
{
    Client(true, "Ann")->KeepScore(10, true, "");
    Client(true, "Bo")->KeepScore(20, true, "");
    Client(true, "Ann")->KeepMedal("gold", TCvHiscores::kPerGame, "");
    const std::string good = FileBytes();
    ASSERT_EQ(filestest::ReadFile(UserFile("hiscore-copy.dat")), good) << "the second copy";
    const std::string all = "Bo20 Ann10 medal:gold ";
    ASSERT_EQ(Kept(), all);
    const char* const names[2] = {"hiscore.dat", "hiscore-copy.dat"};
    for (int damaged = 0; damaged < 2; ++damaged) {
        std::string lost;
        for (size_t i = 0; i < good.size(); ++i) {
            std::string bytes = good;
            bytes[i] ^= 0x01;
            filestest::WriteFile(UserFile(names[damaged]), bytes);
            filestest::WriteFile(UserFile(names[1 - damaged]), good);
            if (Kept() != all)
                lost += " " + std::to_string(i);
        }
        EXPECT_EQ(lost, "") << names[damaged] << ": the bytes whose change lost something";
        // Cut by one byte, and by a whole block.
        for (size_t cut : {size_t(1), size_t(8), size_t(9)}) {
            filestest::WriteFile(UserFile(names[damaged]), good.substr(0, good.size() - cut));
            filestest::WriteFile(UserFile(names[1 - damaged]), good);
            EXPECT_EQ(Kept(), all) << names[damaged] << " cut by " << cut;
        }
    }
    // The file cut by one byte without its copy keeps every entry too: the
    // cut falls in its checksum block.
    std::remove(UserFile("hiscore-copy.dat").c_str());
    filestest::WriteFile(UserFile("hiscore.dat"), good.substr(0, good.size() - 1));
    EXPECT_EQ(Kept(), all) << "the file alone, cut by one byte";
}

TEST_F(HiscoresFile, AChangedByteOfAFileWithoutItsCopyCostsAtMostTheEntriesItsBlockHeld)
{
    Client(true, "Ann")->KeepScore(10, true, "");
    Client(true, "Bo")->KeepScore(20, true, "");
    Client(true, "Cy")->KeepScore(15, true, "");
    Client(true, "Ann")->KeepMedal("gold", TCvHiscores::kPerGame, "");
    std::remove(UserFile("hiscore-copy.dat").c_str());
    const std::string good = FileBytes();
    const std::string text = Text(good);
    ASSERT_FALSE(text.empty());
    // Each entry's text with the line ends around it; the rows also need the
    // table's opening line, the medal its list's.
    struct Entry {
        const char* kept;  // as Kept() lists it
        const char* mark;  // text within the entry's line
        const char* head;  // text within the line that holds it
    } entries[] = {
        {"Bo20 ", "name=\"Bo\"", "<score "},
        {"Cy15 ", "name=\"Cy\"", "<score "},
        {"Ann10 ", "name=\"Ann\"", "<score "},
        {"medal:gold ", "medalname=\"gold\"", "<medals "},
    };
    auto lineAround = [&text](const char* mark, size_t* from, size_t* to) {
        const size_t at = text.find(mark);
        *from = text.rfind('\n', at);
        *to = text.find('\n', at);
        return at != std::string::npos && *from != std::string::npos && *to != std::string::npos;
    };
    const size_t body = good.size() - 8;
    for (size_t i = 0; i < good.size(); ++i) {
        std::string bytes = good;
        bytes[i] ^= 0x01;
        filestest::WriteFile(UserFile("hiscore.dat"), bytes);
        // The 8 bytes of text the changed block deciphers to (none for the
        // checksum block).
        const size_t block = i < body ? i / 8 * 8 : std::string::npos;
        std::string expected;
        for (const Entry& e : entries) {
            size_t from = 0, to = 0, headFrom = 0, headTo = 0;
            ASSERT_TRUE(lineAround(e.mark, &from, &to) && lineAround(e.head, &headFrom, &headTo)) << e.mark;
            auto hit = [block](size_t a, size_t b) { return block != std::string::npos && block <= b && block + 8 > a; };
            if (!hit(from, to) && !hit(headFrom, headTo))
                expected += e.kept;
        }
        const std::string kept = Kept();
        // What is kept is in the file's order; each entry the block did not
        // touch is there.
        std::string missing;
        for (const Entry& e : entries)
            if (expected.find(e.kept) != std::string::npos && kept.find(e.kept) == std::string::npos)
                missing += e.kept;
        EXPECT_EQ(missing, "") << "byte " << i << " kept " << kept;
        std::istringstream tokens(kept);
        std::string seen;
        for (std::string token; tokens >> token;) {
            const std::string entry = token + " ";
            EXPECT_TRUE(std::any_of(std::begin(entries), std::end(entries),
                                    [&entry](const Entry& e) { return entry == e.kept; }) &&
                        seen.find(entry) == std::string::npos)
                << "byte " << i << ": " << token << " is no entry saved once";
            seen += entry;
        }
    }
}

TEST_F(HiscoresFile, TwoProcessesKeepEachOthersScores)
{
    Client(true, "Old")->KeepScore(5, true, "");
    auto mine = Client(true, "Ann");  // read before the other process saves
    EXPECT_EQ(forktest::RunInChild([this] {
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
    EXPECT_EQ(forktest::RunInChild([this] {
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
    EXPECT_EQ(forktest::RunInChild([this] {
                  auto c = Client(true, "Bo");
                  forktest::TFileSizeLimit limit;
                  if (!limit.Set(16))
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

// A second copy beside a whole file that is not the file's bytes (missing,
// emptied, cut, changed, older, garbage) is written again from the file at
// the start, with one line; a later cut of the file then loses nothing. A
// copy that is the file's bytes is left as it is, and nothing is said.
TEST_F(HiscoresFile, ACopyThatIsNotTheWholeFilesBytesIsWrittenAgainFromItAtTheStart)
{
    Client(true, "Ann")->KeepScore(10, true, "");
    const std::string older = FileBytes();
    Client(true, "Bo")->KeepScore(20, true, "");
    Client(true, "Ann")->KeepMedal("gold", TCvHiscores::kPerGame, "");
    const std::string good = FileBytes();
    const std::string all = "Bo20 Ann10 medal:gold ";
    std::string changed = good;
    changed[good.size() / 2] ^= 0x04;
    struct Case {
        const char* what;
        bool present;
        std::string bytes;
        const char* said;  // how the line names what was wrong
    } cases[] = {
        {"missing", false, "", "is missing"},
        {"emptied", true, "", "is damaged: it is empty"},
        {"cut to half", true, good.substr(0, good.size() / 2), "is damaged"},
        {"one byte changed", true, changed, "is damaged"},
        {"older", true, older, "is older than the file"},
        {"garbage", true, std::string(good.size(), 'x'), "is damaged"},
        {"the file's bytes", true, good, nullptr},
    };
    for (const Case& c : cases) {
        filestest::WriteFile(UserFile("hiscore.dat"), good);
        std::remove(UserFile("hiscore-copy.dat").c_str());
        if (c.present)
            filestest::WriteFile(UserFile("hiscore-copy.dat"), c.bytes);
        {
            DebugLog log;
            auto client = Client(true, "Cy");
            EXPECT_EQ(log.Count("HiScores: user:hiscore-copy.dat"), c.said ? 1 : 0) << c.what;
            if (c.said) {
                EXPECT_TRUE(log.Has(std::string("user:hiscore-copy.dat ") + c.said)) << c.what << "\n" << log.All();
            }
            EXPECT_FALSE(log.Has("Checksum did not match")) << c.what;
            EXPECT_FALSE(client->HasUnsaved()) << c.what;
        }
        EXPECT_EQ(filestest::ReadFile(UserFile("hiscore-copy.dat")), good) << c.what;
        EXPECT_FALSE(filestest::PathExists(UserFile("hiscore-copy.dat.bad"))) << c.what;
        filestest::WriteFile(UserFile("hiscore.dat"), good.substr(0, good.size() / 2));
        EXPECT_EQ(Kept(), all) << c.what << ": the file cut afterwards";
    }
}

// A disk that fills (the file-size limit standing for it): a score the file
// cannot take is kept, its listener hears of it, and once writes go through
// again SaveKept writes the file and its copy, the listener hearing that too.
TEST_F(HiscoresFile, ScoresASaveCouldNotWriteAreKeptAndSavedOnceItCan)
{
    Client(true, "Ann")->KeepScore(10, true, "");
    EXPECT_EQ(forktest::RunInChild([this] {
                  auto c = Client(true, "Bo");
                  int heard = 0;
                  c->SetSaveListener([&heard] { ++heard; });
                  forktest::TFileSizeLimit limit;
                  if (!limit.Set(16))
                      return 2;
                  c->KeepScore(20, true, "");
                  if (heard != 1 || !c->HasUnsaved() || c->GetSaveFailure().empty() || c->SaveKept())
                      return 3;
                  if (!limit.Lift())
                      return 4;
                  if (!c->SaveKept() || c->HasUnsaved() || !c->GetSaveFailure().empty() || heard != 3)
                      return 5;
                  return c->SaveKept() && heard == 3 ? 0 : 6;  // nothing left to write, nothing said
              }),
              0);
    EXPECT_EQ(Saved(), "Bo20:1 Ann10:2");
    EXPECT_EQ(filestest::ReadFile(UserFile("hiscore-copy.dat")), FileBytes());
}

} // namespace
