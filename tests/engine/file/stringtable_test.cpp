// The string table: reading spreadsheet rows (plain and packed), merging, and
// resolving parameters, nested labels and escapes.
#include "cv/file.h"
#include "cv/platform.h"
#include "cv/stringtable.h"
#include "cv/xml.h"
#include "files_fixture.h"

#include <gtest/gtest.h>

using namespace ZI50;
using namespace filestest;

namespace {

// Inserts the text as it stands, so callers can pass entities and markup and must do their own
// escaping. Only the label's cell has a type attribute, so rows load with and without one.
std::string TableRow(const std::string& label, const std::string& text)
{
    return "<Row><Cell><Data ss:Type=\"String\">" + label + "</Data></Cell><Cell><Data>" + text +
           "</Data></Cell></Row>\n";
}

// The last two rows are incomplete on purpose: one has a label but no text, the other a cell
// without data. Loading must get past both.
const std::string kTable =
    "<?xml version=\"1.0\"?><Workbook><Worksheet><Table>\n" + TableRow("Greeting", "Hello %1%!") +
    TableRow("Score", "Score: %3%") + TableRow("Total", "Total %%") + TableRow("Trail", "50%") +
    TableRow("Name", "Olga %1%") + TableRow("Wins", "%Name% wins") + TableRow("Param", "[%1%]") +
    TableRow("Amp", "a &amp; b") + TableRow("Markup", "a<B>b</B>") + TableRow("Spaced", "Hi you") +
    TableRow("Accent", "n\xc3\xa9") + "<Row><Cell><Data>NoText</Data></Cell></Row>" +
    "<Row><Cell/></Row>" + "</Table></Worksheet></Workbook>";

// Loads kTable through the "user:" prefix for each test. If that fails, the assertion in SetUp
// keeps the test body from running.
class StringTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mRoot = MakeTempDir("strings");
        TFile::ShutDownFileSystem();
        TFile::SetUserDataDirs(str(mRoot.c_str()), str(), str());
        WriteFile(mRoot + "/strings.xml", kTable);
        ASSERT_TRUE(mTable.LoadStringTable(str("user:strings.xml")));
    }
    void TearDown() override
    {
        TFile::ShutDownFileSystem();
        TFile::SetUserDataDirs(str(), str(), str());
        RemoveTree(mRoot);
        // The mode belongs to the class, not to mTable, and is taken from the configuration on a
        // reread. Both calls are needed, or later tests would get masked text.
        TPlatform::SetConfig(str("stringtest"), str("0"));
        TStringTable::RereadStringTestMode();
    }
    // Always passes one parameter, even when it is empty. That is why "Greeting" without a name
    // gives "Hello !" and not "#####".
    std::string Get(const char* label, const char* p1 = "")
    {
        return mTable.GetString(str(label), str(p1)).get_utf8();
    }
    std::string mRoot;
    TStringTable mTable;
};

TEST_F(StringTable, LookupsResolveEscapes)
{
    // Parameters are resolved too: "%Name%" put into "[%1%]" gives "[Olga %1%]", and the inner %1%
    // stays. One part that cannot be resolved turns the whole result into "#####", as with "%x" or
    // "%Nobody%". Text ends at the first child element, so "Markup" gives just "a".
    const struct { const char* label; const char* param; const char* want; } cases[] = {
        {"Greeting", "Ann", "Hello Ann!"},
        {"Greeting", "", "Hello !"},
        {"Total", "", "Total %"},
        {"Trail", "", "50%"},             // unmatched '%' at the end: kept, debug line
        {"Wins", "", "Olga %1% wins"},    // nested texts are not expanded again
        {"Param", "%Name%", "[Olga %1%]"},
        {"Param", "%%", "[%]"},
        {"Param", "%x", "#####"},
        {"Param", "%Nobody%", "#####"},
        {"Amp", "", "a & b"},
        {"Markup", "", "a"},
        {"NoText", "", ""},
        {"Missing", "", "#####"},
        {"greeting", "", "#####"},        // labels are case-sensitive
    };
    for (const auto& c : cases)
        EXPECT_EQ(Get(c.label, c.param), c.want) << c.label << " / " << c.param;
    const str two[2] = {str("a"), str("b")};
    // The text asks for parameter 3 and only two are given. A number beyond the count fails the
    // lookup instead of leaving a gap.
    EXPECT_EQ(std::string(mTable.GetString(str("Score"), 2, two).get_utf8()), "#####");
}

TEST_F(StringTable, PackedTablesAndMerges)
{
    TStringTable packed;
    WriteFile(mRoot + "/packed.xml", cvPackZXML(kTable));
    ASSERT_TRUE(packed.LoadStringTable(str("user:packed.xml")));
    // Equal counts show that packing lost no rows, including the incomplete ones at the end.
    EXPECT_EQ(packed.GetCount(), mTable.GetCount());
    EXPECT_EQ(std::string(packed.GetString(str("Greeting"), str("Bo")).get_utf8()), "Hello Bo!");

    // A later merge wins; a broken packed file leaves the table untouched.
    WriteFile(mRoot + "/string_more.xml", TableRow("Greeting", "Hi %1%"));
    std::string broken = cvPackZXML(TableRow("Greeting", "Broken"));
    // Cuts the end off the packed data, so unpacking fails although the start of the file is
    // intact.
    broken.resize(broken.size() - 3);
    WriteFile(mRoot + "/broken.xml", broken);
    // This file holds a bare row without the workbook around it, and that is enough for a merge.
    EXPECT_TRUE(mTable.MergeStringTable(str("user:string_more.xml")));
    EXPECT_FALSE(mTable.MergeStringTable(str("user:broken.xml")));
    EXPECT_FALSE(mTable.MergeStringTable(str("user:absent.xml")));
    // Checked after the failed merges: "Hi" shows that the good merge replaced the first text and
    // that "Broken" never got in.
    EXPECT_EQ(Get("Greeting", "Al"), "Hi Al");
}

TEST_F(StringTable, StringTestModeMasksLetters)
{
    TPlatform::SetConfig(str("stringtest"), str("1"));
    TStringTable::RereadStringTestMode();
    // Spaces survive and letters become x, so the layout of the text stays recognisable.
    EXPECT_EQ(Get("Spaced"), "xx xxx");
    // Masking goes by byte: n and the two UTF-8 bytes of the accented letter give three x for two
    // characters.
    EXPECT_EQ(Get("Accent"), "xxx");
}

TEST_F(StringTable, PlatformLoadsUserAndCommonTables)
{
    std::string common = MakeTempDir("common");
    WriteFile(mRoot + "/strings_user.xml", TableRow("FromUser", "u"));
    WriteFile(mRoot + "/other.xml", TableRow("NotLoaded", "n"));
    WriteFile(common + "/stringsX.xml.bak", TableRow("FromCommon", "c"));
    // The fixture started the file layer without a common folder, so it is shut down before the
    // folders are set again.
    TFile::ShutDownFileSystem();
    TFile::SetUserDataDirs(str(mRoot.c_str()), str(common.c_str()), str());
    TFile::ScanFolderForResources(str(mRoot.c_str()), str("user:"));
    TFile::ScanFolderForResources(str(common.c_str()), str("common:"));
    TStringTable table;
    // The result speaks for the assets' "strings.xml" alone. The user and common tables are merged
    // even when it is false.
    EXPECT_FALSE(TPlatform::LoadStringTables(&table));  // no "strings.xml" in the assets
    EXPECT_EQ(std::string(table.GetString(str("FromUser")).get_utf8()), "u");
    // The file was loaded although its name goes on after ".xml", while other.xml was passed over.
    EXPECT_EQ(std::string(table.GetString(str("FromCommon")).get_utf8()), "c");
    EXPECT_EQ(std::string(table.GetString(str("NotLoaded")).get_utf8()), "#####");
    // TearDown removes only mRoot, so this second folder has to be removed here.
    RemoveTree(common);
}

} // namespace
