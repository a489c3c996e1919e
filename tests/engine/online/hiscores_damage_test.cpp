// The saved-score file of two scores and a medal, damaged in every way a
// disk or a stopped write leaves it, each read by a new client as the game
// reads it at start: every bit of the file flipped in turn, read alone and
// beside a whole copy; the file and its copy each with a flipped bit in
// another block; the file cut at every block (and inside it); and whole
// blocks overwritten. A flipped bit costs nothing (the checksum puts its
// block right); a cut or a garbled block costs at most the entries whose
// lines it touches. Each case's kept entries are checked against those its
// damage leaves whole.
#include "hiscores_fixture.h"

#include <cstdio>

using namespace ZI50;
using namespace onlinetest;

namespace {

class HiscoresDamage : public HiscoresTest
{
protected:
    void SetUp() override
    {
        HiscoresTest::SetUp();
        Client(true, "Ann")->KeepScore(10, true, "");
        Client(true, "Bo")->KeepScore(20, true, "");
        Client(true, "Ann")->KeepMedal("gold", TCvHiscores::kPerGame, "");
        mGood = filestest::ReadFile(UserFile("hiscore.dat"));
        TEncrypt cipher(kKey);
        std::string body = mGood.substr(0, mGood.size() - 8);
        unsigned size = cipher.DecryptBinary(body.data(), (unsigned)body.size(), nullptr, 0, false);
        mText.assign(size, '\0');
        if (size)
            cipher.DecryptBinary(body.data(), (unsigned)body.size(), &mText[0], size, false);
    }
    void Write(const std::string& file, const std::string& copy)
    {
        filestest::WriteFile(UserFile("hiscore.dat"), file);
        if (copy.empty())
            std::remove(UserFile("hiscore-copy.dat").c_str());
        else
            filestest::WriteFile(UserFile("hiscore-copy.dat"), copy);
    }
    // The entries whose line, and the line of the table or list holding
    // them, lie whole in the text outside the damaged span [from, to).
    std::string Whole(size_t from, size_t to)
    {
        struct Entry {
            const char* kept;
            const char* mark;  // within the entry's line
            const char* head;  // within the line of its table or list
        } entries[] = {
            {"Bo20 ", "name=\"Bo\"", "<score "},
            {"Ann10 ", "name=\"Ann\"", "<score "},
            {"medal:gold ", "medalname=\"gold\"", "<medals "},
        };
        auto untouched = [&](const char* mark) {
            const size_t at = mText.find(mark);
            const size_t start = mText.rfind('\n', at) + 1, end = mText.find('\n', at);
            return at != std::string::npos && (end <= from || start >= to);
        };
        std::string out;
        for (const Entry& e : entries)
            if (untouched(e.mark) && untouched(e.head))
                out += e.kept;
        return out;
    }
    std::string Flipped(std::string bytes, size_t bit)
    {
        bytes[bit / 8] ^= char(1 << (bit % 8));
        return bytes;
    }

    std::string mGood, mText;
};

const char kAll[] = "Bo20 Ann10 medal:gold ";

TEST_F(HiscoresDamage, EveryFlippedBitCostsNothingWithOrWithoutTheCopy)
{
    ASSERT_EQ(Kept(), kAll);
    for (bool withCopy : {false, true}) {
        std::string lost;
        for (size_t bit = 0; bit < mGood.size() * 8; ++bit) {
            Write(Flipped(mGood, bit), withCopy ? mGood : std::string());
            if (Kept() != kAll)
                lost += " " + std::to_string(bit);
        }
        EXPECT_EQ(lost, "") << (withCopy ? "beside its copy" : "alone") << ": the bits whose flip lost an entry";
        std::printf("[ kept     ] every entry, each of the %zu bits flipped, %s\n", mGood.size() * 8,
                    withCopy ? "beside the copy" : "without the copy");
    }
}

TEST_F(HiscoresDamage, TheFileAndItsCopyDamagedInOtherBlocksKeepEveryEntry)
{
    const size_t blocks = mGood.size() / 8;
    std::string lost;
    for (size_t fileBlock = 0; fileBlock < blocks; ++fileBlock)
        for (size_t copyBlock = 0; copyBlock < blocks; ++copyBlock) {
            if (copyBlock == fileBlock)
                continue;
            // A bit flipped in each.
            Write(Flipped(mGood, fileBlock * 64 + 13), Flipped(mGood, copyBlock * 64 + 50));
            if (Kept() != kAll)
                lost += " " + std::to_string(fileBlock) + "/" + std::to_string(copyBlock);
        }
    EXPECT_EQ(lost, "") << "file block / copy block pairs that lost an entry";
}

TEST_F(HiscoresDamage, ACutFileKeepsItsWholeEntries)
{
    for (size_t block = 0; block * 8 < mGood.size(); ++block)
        for (size_t into : {size_t(0), size_t(3)}) {
            const size_t cut = block * 8 + into;
            Write(mGood.substr(0, cut), std::string());
            // What was written before the cut's block reads; the cut's own
            // bytes are no whole block.
            const std::string expected = Whole(block * 8, mText.size() + 1);
            const std::string kept = Kept();
            EXPECT_EQ(kept, cut + 8 >= mGood.size() ? kAll : expected) << "cut at byte " << cut;
            if (into == 0)
                std::printf("[ kept     ] cut at byte %3zu: %s\n", cut, kept.c_str());
            // Beside a whole copy nothing is lost.
            Write(mGood.substr(0, cut), mGood);
            EXPECT_EQ(Kept(), kAll) << "cut at byte " << cut << " beside its copy";
        }
}

TEST_F(HiscoresDamage, AGarbledBlockCostsAtMostTheEntriesItTouches)
{
    const size_t blocks = mGood.size() / 8;
    for (size_t block = 0; block < blocks; ++block) {
        std::string bytes = mGood;
        for (size_t i = 0; i < 8; ++i)
            bytes[block * 8 + i] = char(0xa5 ^ i);
        Write(bytes, std::string());
        const std::string kept = Kept();
        const bool checksum = block + 1 == blocks;
        const std::string whole = checksum ? std::string(kAll) : Whole(block * 8, block * 8 + 8);
        // Every entry the block left whole is kept.
        std::string missing;
        for (const char* entry : {"Bo20 ", "Ann10 ", "medal:gold "})
            if (whole.find(entry) != std::string::npos && kept.find(entry) == std::string::npos)
                missing += entry;
        EXPECT_EQ(missing, "") << "block " << block << " kept " << kept;
        std::printf("[ kept     ] block %2zu garbled: %s\n", block, kept.c_str());
    }
}

} // namespace
