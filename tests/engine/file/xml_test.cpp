// XML through the file layer: plain and "ZXML" documents, broken containers,
// line ends, serialising and the reference decoder.
#include "cv/file.h"
#include "cv/xml.h"
#include "files_fixture.h"

#include <gtest/gtest.h>

using namespace ZI50;
using namespace filestest;

namespace {

// Maps "user:" to a fresh folder, so documents pass through the real file layer rather than being
// parsed from memory.
class Xml : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mRoot = MakeTempDir("xml");
        TFile::ShutDownFileSystem();
        TFile::SetUserDataDirs(str(mRoot.c_str()), str(), str());
    }
    void TearDown() override
    {
        TFile::ShutDownFileSystem();
        TFile::SetUserDataDirs(str(), str(), str());
        RemoveTree(mRoot);
    }
    // Writes bytes as user:<name> and loads it.
    bool Load(ZI50::TiXmlDocument& doc, const char* name, const std::string& bytes)
    {
        // A parse failure shows only in the returned bool and in doc, so callers that expect one
        // look at doc.ErrorId() afterwards.
        WriteFile(mRoot + "/" + name, bytes);
        return doc.LoadFile((std::string("user:") + name).c_str());
    }
    std::string mRoot;
};

// Small, but with the cases that matter: an element with text, an empty one and an entity.
const char kDoc[] = "<settings><a>1</a><b/><c>x &amp; y</c></settings>";

TEST_F(Xml, PlainAndPackedLoadTheSameDocument)
{
    ZI50::TiXmlDocument plain, packed;
    ASSERT_TRUE(Load(plain, "plain.xml", kDoc));
    ASSERT_TRUE(Load(packed, "packed.xml", cvPackZXML(kDoc)));
    // Compares the serialised text, which covers the whole tree at once.
    EXPECT_EQ(std::string(plain.AsString().get_utf8()), packed.AsString().get_utf8());
    TiXmlElement* c = packed.RootElement()->FirstChildElement("c");
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->GetText(), "x & y");
    // An element without text gives null, not an empty string, so callers must check before they
    // use the result.
    EXPECT_EQ(packed.RootElement()->FirstChildElement("b")->GetText(), nullptr);
}

TEST_F(Xml, BrokenFilesFailWithTheirErrors)
{
    // Each case below damages a copy of this one good container. The plain size is stored low byte
    // first from byte 8 to byte 11.
    std::string packed = cvPackZXML(kDoc);
    std::string truncated = packed.substr(0, packed.size() - 5);    // stream shorter than stated
    std::string shortPlain = packed;                                  // states one byte more
    // kDoc has 49 bytes, so the low byte goes from 49 to 50 without a carry and the stream ends
    // one byte short of the stated size.
    shortPlain[8] = char(shortPlain[8] + 1);
    std::string hugePlain = packed;                                   // beyond the cap
    // Setting the high byte makes the stated size at least 0x7F000000, about two thousand million
    // bytes. It has to be refused on the number alone.
    hugePlain[11] = char(0x7F);
    std::string corrupt = packed;
    // Byte 14 lies behind the size field, in the packed data. The exclusive or always changes it,
    // whatever it was.
    corrupt[14] = char(corrupt[14] ^ 0x55);
    const struct { const char* name; std::string bytes; int error; } cases[] = {
        {"empty.xml", "", TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY},
        {"trunc.xml", truncated, TiXmlBase::TIXML_ERROR_OPENING_FILE},
        {"short.xml", shortPlain, TiXmlBase::TIXML_ERROR_OPENING_FILE},
        {"huge.xml", hugePlain, TiXmlBase::TIXML_ERROR_OPENING_FILE},
        {"corrupt.xml", corrupt, TiXmlBase::TIXML_ERROR_OPENING_FILE},
        {"header.xml", std::string("ZXML\x05\0\0", 7), 0},  // short header: fails, no error
    };
    for (const auto& c : cases)
    {
        ZI50::TiXmlDocument doc;
        EXPECT_FALSE(Load(doc, c.name, c.bytes)) << c.name;
        EXPECT_EQ(doc.ErrorId(), c.error) << c.name;
    }
    ZI50::TiXmlDocument missing;
    EXPECT_FALSE(missing.LoadFile("user:missing.xml"));
    // The same error as for a damaged container, so the two cannot be told apart by its number.
    EXPECT_EQ(missing.ErrorId(), TiXmlBase::TIXML_ERROR_OPENING_FILE);
}

TEST_F(Xml, ShortFilesAndCarriageReturnsParseAsText)
{
    ZI50::TiXmlDocument three;
    EXPECT_FALSE(Load(three, "three.xml", "ZXM"));  // read as plain text: not XML
    EXPECT_NE(three.ErrorId(), TiXmlBase::TIXML_ERROR_OPENING_FILE);

    // Lone CRs and CR LF pairs count as one line end each.
    ZI50::TiXmlDocument cr, lf;
    // The unclosed b is deliberate: the parser reports errors with a row, and the row shows how
    // line ends were counted. Both texts have four, which puts the closing tag on row 5. Counting
    // CR LF twice would set the two rows apart.
    ASSERT_FALSE(Load(cr, "cr.xml", "<r>\r<a/>\r\n\r<b>\r</r>"));
    ASSERT_FALSE(Load(lf, "lf.xml", "<r>\n<a/>\n\n<b>\n</r>"));
    EXPECT_EQ(cr.ErrorRow(), lf.ErrorRow());
    // Rules out that the rows are equal merely because neither was counted.
    EXPECT_GE(cr.ErrorRow(), 4);
}

TEST_F(Xml, ByteOrderMarkIsKeptAndFoldersAreNotFiles)
{
    ZI50::TiXmlDocument doc;
    ASSERT_TRUE(Load(doc, "bom.xml", "\xEF\xBB\xBF<a>1</a>"));
    // The mark comes back when the document is written out; the second document shows that it is
    // not added where there was none.
    EXPECT_EQ(std::string(doc.AsString().get_utf8()).substr(0, 3), "\xEF\xBB\xBF");
    ZI50::TiXmlDocument plain;
    ASSERT_TRUE(Load(plain, "nobom.xml", "<a>1</a>"));
    EXPECT_EQ(std::string(plain.AsString().get_utf8()).substr(0, 2), "<a");

    // Writing a file inside it is what creates the folder that LoadFile is then given.
    WriteFile(mRoot + "/folder/inside.xml", "<a/>");
    ZI50::TiXmlDocument folder;
    EXPECT_FALSE(folder.LoadFile("user:folder"));
    EXPECT_EQ(folder.ErrorId(), TiXmlBase::TIXML_ERROR_OPENING_FILE);
}

TEST_F(Xml, SaveAppendAndDecode)
{
    ZI50::TiXmlDocument doc;
    // The document takes ownership of the new element and deletes it with the tree.
    doc.LinkEndChild(new TiXmlElement("root"));
    cvXmlAppendChildElement(doc.RootElement(), "first");
    cvXmlAppendChildElement(doc.RootElement(), "second");
    EXPECT_STREQ(doc.RootElement()->FirstChildElement()->Value(), "first");
    EXPECT_STREQ(doc.RootElement()->FirstChildElement()->NextSiblingElement()->Value(), "second");
    // The folder "out" does not exist yet, so saving has to create it.
    ASSERT_TRUE(doc.SaveFile("user:out/saved.xml"));
    ZI50::TiXmlDocument back;
    ASSERT_TRUE(back.LoadFile("user:out/saved.xml"));
    EXPECT_EQ(std::string(back.AsString().get_utf8()), doc.AsString().get_utf8());

    // Numeric references work in decimal and in hexadecimal with either x, and 233 becomes two
    // UTF-8 bytes. Unknown or malformed references stay as written, and so does the one for 0,
    // which would put a terminator into the text.
    const struct { const char* in; const char* out; } cases[] = {
        {"a &amp; b", "a & b"}, {"&lt;&gt;&quot;&apos;", "<>\"'"}, {"&#65;&#x42;&#X43;", "ABC"},
        {"&#233;", "\xc3\xa9"}, {"&unknown; & &#; &#xZZ; &#0;", "&unknown; & &#; &#xZZ; &#0;"},
        {"", ""}, {"\xc3\xa9 plain", "\xc3\xa9 plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(cvXmlDecodeString(str(c.in)).get_utf8()), c.out) << c.in;
}

} // namespace
