// KDataParser: the cell rules of the game's CSV dialect, the row skip rules,
// line ends, long lines, the last line without a line end, each row's line
// in its file, and the writer.
#include "cv/file.h"
#include "files_fixture.h"
#include "toskel/dataparser.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
std::string joined(const KDataParser::Row& row)
{
    std::string out;
    for (size_t i = 0; i < row.size(); ++i)
        out += (i ? "|" : "") + std::string(row[i].c_str(), (size_t)row[i].bytes());
    return out;
}

std::vector<std::string> rowsOf(const KDataParser& p)
{
    std::vector<std::string> out;
    for (const auto& row : *p.getParsedList())
        out.push_back(joined(row));
    return out;
}

// Files under a private "user:" folder.
class CsvFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mUser = std::make_unique<filestest::ScopedUserDir>("toskel-csv");
        mDir = mUser->Path();
    }
    void TearDown() override { mUser.reset(); }
    std::string write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(mDir + "/" + name, std::ios::binary) << bytes;
        return "user:" + name;
    }
    std::string read(const std::string& name)
    {
        std::ifstream in(mDir + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::unique_ptr<filestest::ScopedUserDir> mUser;
    std::string mDir;
};
} // namespace

TEST(DataParser, SplitsCellsByTheGamesQuoteRules)
{
    // Q stands for a double quote; "|" separates the resulting cells.
    struct Case { const char* line; const char* cells; size_t count; };
    const Case cases[] = {
        {"", "", 0},
        {"a", "a", 1},
        {" ", " ", 1},                       // never trimmed
        {"a,,b", "a||b", 3},
        {"a,,,b", "a|||b", 4},
        {",a", "|a", 2},
        {"a,b,", "a|b|", 3},
        {",,,", "|||", 4},
        {"Qx,yQ,z", "x,y|z", 2},
        {"QaQ,,b", "a||b", 3},
        {"a,QbQ", "a|QbQ", 2},               // a quoted last cell keeps its quotes
        {"x,Qa,bQ", "x|a,bQ", 2},
        {"Qa QQbQQ cQ,d", "a QbQQ c|d", 2},  // only the first doubled quote collapses
        {"abQc,d", "abc,d", 1},
        {"a,bQ,c", "a|b|c", 3},              // a quote before a comma ends a quoted cell
        {"QQ,x", "|x", 2},
        {"Q", "Q", 1},
        {"Q,", "|", 2},
        {"\xc3\xa9t\xc3\xa9,Q\xe2\x82\xac,1Q,2", "\xc3\xa9t\xc3\xa9|\xe2\x82\xac,1|2", 3},
    };
    for (const Case& c : cases) {
        std::string line = c.line, expect = c.cells;
        for (char& ch : line) if (ch == 'Q') ch = '"';
        for (char& ch : expect) if (ch == 'Q') ch = '"';
        KDataParser::Row row = KDataParser::parseString(ZI50::str(line.c_str()));
        EXPECT_EQ(row.size(), c.count) << c.line;
        EXPECT_EQ(joined(row), expect) << c.line;
    }
}

TEST(DataParser, JoinsCellsWithoutQuoting)
{
    EXPECT_EQ(std::string(KDataParser::getStringLine({}).c_str()), "");
    EXPECT_EQ(std::string(KDataParser::getStringLine({"a", "", "b,c"}).c_str()), "a,,b,c");
}

TEST_F(CsvFiles, SkipsCommentsAndEmptyRowsWithAnyLineEnd)
{
    const std::string body[] = {"*comment,x", "a*,1", "", ",,,", " ", "Qq,uoteQ,2", "last"};
    const std::vector<std::string> expect = {"a*|1", " ", "q,uote|2", "last"};
    for (const char* eol : {"\n", "\r\n", "\r"}) {
        std::string text;
        for (size_t i = 0; i < 7; ++i) {
            std::string line = body[i];
            for (char& ch : line) if (ch == 'Q') ch = '"';
            text += line;
            if (i + 1 < 7)
                text += eol;  // the last line has no line end
        }
        KDataParser p;
        p.parseFile(write("t.csv", text).c_str());
        EXPECT_EQ(rowsOf(p), expect) << "line end " << (eol[0] == '\n' ? "LF" : eol[1] ? "CRLF" : "CR");
        // Each row knows its line in the file, the skipped lines counted.
        EXPECT_EQ(p.getParsedList()->lines, (std::vector<int>{2, 5, 6, 7}));
    }
}

TEST_F(CsvFiles, LongLinesStayWholeRows)
{
    // 2047, 2048 and 3000 bytes: each one row, whatever piece it is read in.
    for (size_t len : {2046u, 2047u, 2048u, 3000u, 5000u}) {
        std::string cell(len - 2, 'x');
        cell[len - 3] = 'y';
        KDataParser p;
        p.parseFile(write("long.csv", "a," + cell + "\r\nnext\r\n").c_str());
        auto rows = p.getParsedList();
        ASSERT_EQ(rows->size(), 2u) << len;
        EXPECT_EQ(rows->front().size(), 2u);
        EXPECT_EQ((size_t)rows->front()[1].bytes(), len - 2) << len;
        EXPECT_EQ(std::string(rows->back()[0].c_str()), "next");
        EXPECT_EQ(rows->lineAt(1), 2) << len << ": a long line is one line";
    }
}

TEST_F(CsvFiles, RepeatedCellsReadBackAsWrittenAndChangeAlone)
{
    // Short cells repeat in every data file: more kinds than the reader keeps
    // at once, cells one byte apart, prefixes of each other, and cells at and
    // past the length the reader shares.
    std::vector<std::string> pool;
    for (int i = 0; i < 300; ++i)
        pool.push_back(std::to_string(i % 150) + (i < 150 ? "" : "a"));
    const std::string kinds[] = {"RED", "REd", "RE", "R", "yes", "yes ", std::string(24, 'k'),
                                 std::string(25, 'k'), std::string(24, 'j')};
    pool.insert(pool.end(), std::begin(kinds), std::end(kinds));
    std::string text;
    std::vector<std::string> expect;
    unsigned seed = 7;
    for (int row = 0; row < 400; ++row) {
        std::string line;
        for (int cell = 0; cell < 5; ++cell) {
            seed = seed * 1103515245u + 12345u;
            line += (cell ? "|" : "") + pool[(seed >> 8) % pool.size()];
        }
        expect.push_back(line);
        for (char& ch : line)
            if (ch == '|')
                ch = ',';
        text += line + "\n";
    }
    KDataParser p;
    p.parseFile(write("repeats.csv", text).c_str());
    ASSERT_EQ(rowsOf(p), expect);

    // A reader that changes its cell changes its own copy only.
    auto rows = p.getParsedList();
    rows->front()[0] += "changed";
    rows->front()[1].erase(0, 1);
    expect.front() = joined(rows->front());
    EXPECT_EQ(rowsOf(p), expect);
}

TEST_F(CsvFiles, ByteOrderMarkAndAppendingAndMissingFiles)
{
    KDataParser p;
    p.parseFile(write("bom.csv", "\xEF\xBB\xBF*header\nA,1\n").c_str());
    p.parseFile("user:missing.csv");
    p.parseFile(write("two.csv", "B,2").c_str());
    EXPECT_EQ(rowsOf(p), (std::vector<std::string>{"A|1", "B|2"}));
    auto held = p.getParsedList();
    EXPECT_EQ(held->size(), 2u);
    EXPECT_EQ(held->lines, (std::vector<int>{2, 1})) << "each row's line in its own file";
}

TEST_F(CsvFiles, WriterRoundTrip)
{
    auto rows = std::make_shared<KDataParser::RowList>();
    rows->push_back({"a", "b"});
    rows->push_back({"c"});
    EXPECT_EQ(rows->lineAt(0), 0) << "rows made in memory have no line";
    EXPECT_TRUE(KDataParser::SaveFile(rows, "user:out.csv"));
    EXPECT_EQ(read("out.csv"), "a,b\nc\n");
    KDataParser p;
    p.parseFile("user:out.csv");
    EXPECT_EQ(rowsOf(p), (std::vector<std::string>{"a|b", "c"}));
    EXPECT_FALSE(KDataParser::SaveFile(rows, "user:../escape.csv"));
}
