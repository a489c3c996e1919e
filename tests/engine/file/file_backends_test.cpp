// The TFileData backends (pack entry, memory block, "buffer:", disk) and the
// C-callable line and byte readers over each of them.
#include "cv/file.h"
#include "cv/memfile.h"
#include "cv/pack.h"
#include "files_fixture.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace ZI50;
using namespace filestest;

namespace {

// Known bytes are put behind each kind of file storage, then read, sought, written and tested for
// the end. The fixture gives every test a temporary folder, where the pack tests write real pack
// files and open entries through a resource map; the plain buffer and memory tests take nothing
// from it. LineReader builds on the fixture and serves the same bytes from four storages side by
// side, so that one table of expected lines holds for all of them.
class Backends : public ::testing::Test
{
protected:
    void SetUp() override { mRoot = MakeTempDir("backends"); }
    void TearDown() override { RemoveTree(mRoot); }

    // Registers a one-entry pack holding bytes and opens the entry.
    std::unique_ptr<TFlatFile> OpenPackEntry(const std::string& bytes, _eFileMode mode = kFileRead)
    {
        // The counter gives each pack a path of its own, so a second call in a test does not
        // overwrite the first pack.
        std::string path = mRoot + "/p" + std::to_string(mPacks++) + ".cvp";
        WriteFile(path, BuildPack({{"Entry.BIN", bytes}}));
        TResourceMap map;
        EXPECT_TRUE(TFlatFile::ReadFlatFile(map, str(path.c_str())));
        std::unique_ptr<TFlatFile> f(new TFlatFile);
        // The entry was stored as "Entry.BIN" but is found in lower case. The map dies with this
        // function, so the opened file must work without it.
        EXPECT_TRUE(f->Open(map[str("entry.bin")], mode));
        return f;
    }

    std::string mRoot;
    int mPacks = 0;
};

TEST_F(Backends, PackEntryReadsClampsAndIsReadOnly)
{
    std::string bytes(120, 'q');
    bytes[0] = 'A';
    auto f = OpenPackEntry(bytes, kFileWrite);  // opening for writing still reads
    EXPECT_EQ(f->Size(), 120u);
    f->Unget();  // at position 0: nothing
    EXPECT_EQ(f->Tell(), 0);
    char c;
    EXPECT_EQ(f->Read(&c, 1), 1u);
    EXPECT_EQ(c, 'A');
    EXPECT_EQ(f->Write("x", 1), 0u);

    char buf[100];
    f->Seek(90, kSeekStart);
    // Position 90 of 120 leaves 30 bytes, so a request for 100 is cut to 30 and ends at the end of
    // the entry.
    EXPECT_EQ(f->Read(buf, 100), 30u);
    EXPECT_TRUE(f->AtEOF());
    f->Seek(0, kSeekStart);
    EXPECT_FALSE(f->AtEOF());
    f->Seek(-5, kSeekStart);  // taken as unsigned: clamped to the size
    EXPECT_EQ(f->Tell(), 120);
    f->Seek(-20, kSeekEnd);
    EXPECT_EQ(f->Read(buf, 20), 20u);
}

TEST_F(Backends, PackIndexCutShortKeepsWholeEntries)
{
    // After 8 bytes at the front, an index entry takes one byte, its name and 8 bytes more. "one"
    // and "two" take 12 each, so the cut below falls at 8 + 24 + 3 = 35, two letters into "three".
    std::string pack = BuildPack({{"one", "1"}, {"two", "22"}, {"three", "333"}});
    // Cut inside the third entry's name: the first two stay registered.
    std::string cut = pack.substr(0, 8 + (1 + 3 + 8) * 2 + 3);
    struct Ctx { std::vector<std::string> names; } ctx;
    // Captures nothing and gets its list through the void pointer, so that it can be passed as a
    // plain function pointer.
    auto add = [](void* c, const str& name, unsigned, unsigned) {
        static_cast<Ctx*>(c)->names.push_back(name.get_utf8());
    };
    ASSERT_TRUE(TFlatFile::ParseIndex(reinterpret_cast<const unsigned char*>(cut.data()), cut.size(), add, &ctx));
    EXPECT_EQ(ctx.names, (std::vector<std::string>{"one", "two"}));

    // A huge count with a short index reads what is there; a foreign file adds nothing.
    std::string huge = pack;
    // Bytes 4 to 7 hold the entry count; all ones give the highest count in either byte order, so
    // only the length of the data can stop the parser.
    huge[4] = huge[5] = huge[6] = huge[7] = char(0xFF);
    ctx.names.clear();
    TFlatFile::ParseIndex(reinterpret_cast<const unsigned char*>(huge.data()), huge.size(), add, &ctx);
    EXPECT_GE(ctx.names.size(), 3u);
    // The length is given by hand, since the literal holds zero bytes at which strlen would stop.
    EXPECT_FALSE(TFlatFile::ParseIndex(reinterpret_cast<const unsigned char*>("XXXX\0\0\0\0"), 8, add, &ctx));

    // A pack with no entries still takes an index.
    int before = TFlatFile::GetPackCount();
    WriteFile(mRoot + "/e.cvp", BuildPack({}));
    TResourceMap map;
    EXPECT_TRUE(TFlatFile::ReadFlatFile(map, str((mRoot + "/e.cvp").c_str())));
    // The count covers the packs of the whole process, earlier tests' included, so only the
    // difference is checked.
    EXPECT_EQ(TFlatFile::GetPackCount(), before + 1);
    EXPECT_TRUE(map.empty());
}

TEST_F(Backends, StringBufferGrowsAndReads)
{
    // Opened before the two buffers below and written after them, so its contents also show that
    // the buffers share nothing.
    TFile f;
    ASSERT_TRUE(f.Open(str("buffer:"), kFileWrite));

    TStringFileData b;
    b.Open(str(), kFileWrite);
    unsigned long caps[3];
    for (int i = 0; i < 3; ++i)
    {
        b.Write("x", 1);
        caps[i] = b.GetCapacity();
    }
    // Sizes 1, 2 and 3 give capacities 2, 2 and 4: the room doubles only when the next byte no
    // longer fits.
    EXPECT_EQ(caps[0], 2u);
    EXPECT_EQ(caps[1], 2u);
    EXPECT_EQ(caps[2], 4u);

    TStringFileData w;
    w.Open(str(), kFileWrite);
    w.Write("abcd", 4);
    w.Seek(2, kSeekStart);
    // Replaces "cd" and runs on past the old end: 2 + 5 makes 7 bytes.
    w.Write("12345", 5);
    EXPECT_EQ(w.Size(), 7u);
    EXPECT_EQ(std::string(static_cast<const char*>(w.GetBase()), 7), "ab12345");

    EXPECT_EQ(f.Write("xyz", 3), 3u);
    f.Seek(0, kSeekStart);
    char buf[10];
    EXPECT_EQ(f.Read(buf, 10), 3u);
    EXPECT_TRUE(f.AtEOF());
    // AsString gives the whole contents though the position is at the end; Unget then steps back
    // to 2, which leaves one byte to read.
    EXPECT_EQ(f.AsString(), "xyz");
    f.Unget();
    EXPECT_FALSE(f.AtEOF());
}

TEST_F(Backends, MemoryFileIsReadOnly)
{
    static const char block[] = "memory";
    TResourceMap map;
    // Length 6 leaves out the literal's closing zero, so the read below ends after "memory".
    TMemoryFile::AddFile(map, str("M.bin"), block, 6);
    TMemoryFile m;
    EXPECT_FALSE(m.Open(map[str("m.bin")], kFileWrite));
    ASSERT_TRUE(m.Open(map[str("m.bin")], kFileRead));
    EXPECT_EQ(m.GetBase(), nullptr);
    m.Unget();
    EXPECT_EQ(m.Tell(), 0);
    char buf[16];
    EXPECT_EQ(m.Read(buf, 16), 6u);
    EXPECT_TRUE(m.AtEOF());
    // Handles written by hand instead of taken from the map: one with zero before the comma and
    // one with no comma are both refused.
    EXPECT_FALSE(m.Open(str("&0,5"), kFileRead));
    EXPECT_FALSE(m.Open(str("&123"), kFileRead));
}

// The same bytes served by the disk, pack, memory and "buffer:" backends.
class LineReader : public Backends
{
protected:
    void SetUp() override
    {
        Backends::SetUp();
        TFile::ShutDownFileSystem();  // drop cached names of earlier tests
        TFile::SetUserDataDirs(str(mRoot.c_str()), str(), str());
    }
    void TearDown() override
    {
        // The user folder is unset while it still exists, before the base class removes the tree.
        TFile::SetUserDataDirs(str(), str(), str());
        Backends::TearDown();
    }

    std::vector<std::unique_ptr<TFile>> OpenAll(const std::string& bytes)
    {
        // A fresh number for each call keeps names from meeting those an earlier call registered
        // with other bytes.
        std::string id = std::to_string(mCount++);
        WriteFile(mRoot + "/disk" + id, bytes);
        std::string folder = mRoot + "/pack" + id;
        WriteFile(folder + "/l.cvp", BuildPack({{"linepack/" + id, bytes}}));
        TFile::ScanFolderForResources(str(folder.c_str()), str("packs:"));
        // Each block is a heap object of its own: strings held directly in the vector would move
        // when it grows, and short ones carry their bytes with them, which would leave the
        // registered pointer dangling.
        mBlocks.emplace_back(new std::string(bytes));
        TFile::AddMemoryFile(str(("linemem/" + id).c_str()), mBlocks.back()->data(),
                             unsigned(bytes.size()));

        std::vector<std::unique_ptr<TFile>> files;
        // The order, with the buffer added last, must match the kinds array that labels failures
        // in LinesOnEveryBackend.
        for (std::string name : {"user:disk" + id, "linepack/" + id, "linemem/" + id})
        {
            files.emplace_back(new TFile);
            EXPECT_TRUE(files.back()->Open(str(name.c_str()), kFileRead)) << name;
        }
        files.emplace_back(new TFile);
        files.back()->Open(str("buffer:"), kFileWrite);
        files.back()->Write(bytes.data(), bytes.size());
        files.back()->Seek(0, kSeekStart);
        return files;
    }

    int mCount = 0;
    std::vector<std::unique_ptr<std::string>> mBlocks;
};

TEST_F(LineReader, LinesOnEveryBackend)
{
    // n counts the closing zero: with 4, "abcdef" comes as "abc" and "def", and with 1 there is
    // room only for "", which is still not the end. A null entry expects the end of the file.
    // "\r\n" is turned into "\n", while a lone "\r" ends a line and stays.
    const struct { const char* bytes; int n; std::vector<const char*> lines; } cases[] = {
        {"ab\r\ncd", 64, {"ab\n", "cd", nullptr}},  // last line without a line end
        {"a\rb\n", 64, {"a\r", "b\n", nullptr}},
        {"x\n", 64, {"x\n", nullptr}},
        {"", 64, {nullptr}},
        {"\r", 64, {"\r", nullptr}},
        {"abcdef", 4, {"abc", "def", nullptr}},
        {"ab", 1, {""}},
    };
    const char* kinds[] = {"disk", "pack", "memory", "buffer"};
    for (const auto& c : cases)
    {
        auto files = OpenAll(c.bytes);
        for (size_t k = 0; k < files.size(); ++k)
        {
            TFile* f = files[k].get();
            for (const char* want : c.lines)
            {
                char buf[64];
                // The filling shows whether the closing zero was written, at the end of the file
                // too, where the buffer must become empty.
                memset(buf, '#', sizeof buf);
                char* end = cv_gets(f, buf, c.n);
                if (!want)
                {
                    EXPECT_EQ(end, nullptr) << kinds[k] << " '" << c.bytes << "'";
                    EXPECT_STREQ(buf, "");
                }
                else
                {
                    ASSERT_NE(end, nullptr) << kinds[k] << " '" << c.bytes << "'";
                    EXPECT_STREQ(buf, want) << kinds[k];
                    // The result points at the closing zero, not at the start of the buffer as
                    // with fgets.
                    EXPECT_EQ(end, buf + strlen(buf));
                }
            }
        }
    }
}

TEST_F(LineReader, GetcGivesBytesThenMinusOne)
{
    for (auto& f : OpenAll("\xff\x01"))
    {
        // Byte 0xFF must come back as 255; taken as a signed char it would be -1 and look like the
        // end of the file.
        EXPECT_EQ(cv_getc(f.get()), 255);
        EXPECT_EQ(cv_getc(f.get()), 1);
        EXPECT_EQ(cv_getc(f.get()), -1);
        EXPECT_TRUE(cv_eof(f.get()));
    }
    EXPECT_EQ(cv_getc(nullptr), -1);
    EXPECT_EQ(cv_error(nullptr), 1);
    EXPECT_EQ(cv_gets(nullptr, nullptr, 0), nullptr);
}

} // namespace
