// Loading and saving TinyXML documents through the file layer, the "ZXML"
// container, and the XML reference decoder.
// Depends on: cv/xml.h, cv/file.h, cv/dbg.h, zlib, TinyXML.
#include "cv/xml.h"
#include "cv/dbg.h"
#include "cv/file.h"

#include <cstring>
#include <vector>
#include <zlib.h>

namespace ZI50 {

// Moves XML documents between the file layer and TinyXML's tree, and packs and unpacks the "ZXML"
// container. The LoadFile overloads that take a name end in the TFile one, which reads plain or
// packed data, unpacks the latter through cvUnpackZXML, normalises line ends and hands a padded
// buffer to Parse. Loading records a byte order mark in mLoadedWithBOM, and saving writes it back;
// SaveFile prints plain text and does not pack. cvXmlDecodeString stands apart from the loader and
// decodes references in single strings.
bool cvUnpackZXML(const unsigned char* packed, size_t packedSize, uint32_t plainSize,
                  std::string* out)
{
    // The plain size comes from file data, so the limit is tested before it sizes a buffer.
    // MergeStringData relies on this test, as it checks only the packed size itself.
    if (!out || plainSize > kZXMLMaxPlainSize)
        return false;
    out->assign(size_t(plainSize) + 1, '\0');
    uLongf len = plainSize;
    int rc = uncompress(reinterpret_cast<Bytef*>(&(*out)[0]), &len,
                        packed ? packed : reinterpret_cast<const Bytef*>(""), uLong(packedSize));
    // Data that inflates to more than plainSize makes uncompress fail, while data that inflates to
    // less succeeds with a smaller len. Both tests are needed to accept exactly the stated size.
    if (rc != Z_OK || len != plainSize)
    {
        out->clear();
        return false;
    }
    out->resize(len);
    return true;
}

// Builds the tag, the packed size, the plain size and then the zlib data. Sizes are stored low
// byte first, so a 300-byte text states its plain size as 2C 01 00 00. Returns an empty string
// when compression fails.
std::string cvPackZXML(const std::string& text)
{
    uLongf bound = compressBound(uLong(text.size()));
    std::vector<Bytef> buf(bound);
    // bound goes in as the buffer's capacity and comes out as the packed length, so the header can
    // only be built after this call.
    if (compress(buf.data(), &bound, reinterpret_cast<const Bytef*>(text.data()), uLong(text.size())) != Z_OK)
        return std::string();
    std::string out("ZXML");
    uint32_t sizes[2] = {uint32_t(bound), uint32_t(text.size())};
    for (uint32_t v : sizes)
        for (int i = 0; i < 4; ++i)
            out += char((v >> (8 * i)) & 0xFF);
    out.append(reinterpret_cast<const char*>(buf.data()), bound);
    return out;
}

TiXmlDocument::TiXmlDocument() : mLoadedWithBOM(false) {}

TiXmlDocument::TiXmlDocument(const char* name) : ::TiXmlDocument(name), mLoadedWithBOM(false) {}

bool TiXmlDocument::LoadFile(const char* name, TiXmlEncoding encoding)
{
    // The name becomes the document's value even if opening fails; the size warning in the TFile
    // overload prints it.
    SetValue(name ? name : "");
    TFile* file = name ? cv_open(str(name), kFileRead) : nullptr;
    if (!file)
    {
        SetError(TIXML_ERROR_OPENING_FILE, nullptr, nullptr, encoding);
        return false;
    }
    // The TFile overload does not delete the file, so it is released here whether loading succeeds
    // or not.
    bool ok = LoadFile(file, encoding);
    delete file;
    return ok;
}

bool TiXmlDocument::LoadFile(const str& name, TiXmlEncoding encoding)
{
    return LoadFile(name.get_utf8(), encoding);
}

namespace {

uint32_t XmlLE32(const unsigned char* b)
{
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

} // namespace

// The file should stand at its start: the tag is read from the current position, and only plain
// text is read again from offset 0. The caller keeps ownership of the file.
bool TiXmlDocument::LoadFile(TFile* file, TiXmlEncoding encoding)
{
    if (!file)
    {
        SetError(TIXML_ERROR_OPENING_FILE, nullptr, nullptr, encoding);
        return false;
    }
    // A document can be loaded again, so the old tree, error, location and mark are dropped first.
    // A null file returns above with the old tree still in place.
    Clear();
    ClearError();
    location.Clear();
    mLoadedWithBOM = false;

    unsigned long size = file->Size();
    if ((long)size <= 0)
    {
        SetError(TIXML_ERROR_DOCUMENT_EMPTY, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    std::string text;
    unsigned char head[4];
    // A file shorter than four bytes fails the first test and is read as plain text.
    if (file->Read(head, 4) == 4 && memcmp(head, "ZXML", 4) == 0)
    {
        unsigned char sizes[8];
        if (file->Read(sizes, 4) != 4 || file->Read(sizes + 4, 4) != 4)
            return false;
        // Twelve bytes have been read by now, as many as the header cvPackZXML writes, so
        // subtracting the header from the file size does not wrap.
        uint64_t packedSize = XmlLE32(sizes), plainSize = XmlLE32(sizes + 4);
        // Sizes are checked before anything is allocated.
        if (packedSize > uint64_t(size) - kZXMLHeaderSize || plainSize > kZXMLMaxPlainSize)
        {
            cvWriteDbg("Warning: packed XML '%s' states sizes beyond its file or the limit",
                       Value());
            SetError(TIXML_ERROR_OPENING_FILE, nullptr, nullptr, encoding);
            return false;
        }
        std::vector<unsigned char> packed(size_t(packedSize) + 1);
        if (file->Read(packed.data(), (unsigned long)packedSize) != packedSize ||
            !cvUnpackZXML(packed.data(), size_t(packedSize), uint32_t(plainSize), &text))
        {
            SetError(TIXML_ERROR_OPENING_FILE, nullptr, nullptr, encoding);
            return false;
        }
    }
    else
    {
        file->Seek(0, kSeekStart);
        text.assign(size, '\0');
        if (file->Read(&text[0], size) != size)
        {
            SetError(TIXML_ERROR_OPENING_FILE, nullptr, nullptr, encoding);
            return false;
        }
    }

    // Normalise line ends while copying, up to the first NUL.
    std::string data;
    data.reserve(text.size());
    const char* p = text.c_str();
    const char* end = p + strlen(p);
    for (; p < end; ++p)
    {
        if (*p == '\r')
        {
            data += '\n';
            // A "\r\n" pair gives one newline and a lone "\r" also gives one: "a\r\n\rb" becomes
            // "a\n\nb".
            if (p + 1 < end && p[1] == '\n')
                ++p;
        }
        else
            data += *p;
    }
    mLoadedWithBOM = data.size() >= 3 && (unsigned char)data[0] == 0xEF &&
                     (unsigned char)data[1] == 0xBB && (unsigned char)data[2] == 0xBF;
    // The parser steps over a whole UTF-8 sequence by its lead byte, even past
    // the terminating NUL when the text ends inside one: NUL padding as long
    // as the longest sequence keeps it inside the buffer.
    data.append(4, '\0');
    // Success is read from the document's error state, not from Parse's return value.
    Parse(data.c_str(), nullptr, encoding);
    return !Error();
}

bool TiXmlDocument::SaveFile(TFile* file) const
{
    if (!file || !file->IsValid())
        return false;
    if (mLoadedWithBOM)
    {
        static const unsigned char kBOM[3] = {0xEF, 0xBB, 0xBF};
        file->Write(kBOM, 3);
    }
    TiXmlPrinter printer;
    Accept(&printer);
    file->Write(printer.CStr(), (unsigned long)printer.Size());
    return true;
}

bool TiXmlDocument::SaveFile(const char* name) const
{
    TFile file;
    if (!name || !file.Open(str(name), kFileWrite))
        return false;
    return SaveFile(&file);
}

// Goes through SaveFile, so the text starts with the byte order mark if the document was loaded
// with one.
str TiXmlDocument::AsString() const
{
    TFile file;
    file.Open(str("buffer:"), kFileWrite);
    SaveFile(&file);
    return file.AsString();
}

TiXmlElement* cvXmlAppendChildElement(TiXmlNode* node, const char* name)
{
    if (!node)
        return nullptr;
    TiXmlElement* element = new TiXmlElement(name ? name : "");
    // The node takes ownership of the element, so callers must not delete the returned pointer.
    node->LinkEndChild(element);
    return element;
}

namespace {

// Expects a code point of at most 0x10FFFF, which DecodeReference ensures. For example, 0x20AC
// takes the three-byte branch and gives E2 82 AC.
void AppendUTF8(std::string& out, unsigned long cp)
{
    if (cp < 0x80)
        out += char(cp);
    else if (cp < 0x800)
        out += char(0xC0 | (cp >> 6)), out += char(0x80 | (cp & 0x3F));
    else if (cp < 0x10000)
        out += char(0xE0 | (cp >> 12)), out += char(0x80 | ((cp >> 6) & 0x3F)),
            out += char(0x80 | (cp & 0x3F));
    else
        out += char(0xF0 | (cp >> 18)), out += char(0x80 | ((cp >> 12) & 0x3F)),
            out += char(0x80 | ((cp >> 6) & 0x3F)), out += char(0x80 | (cp & 0x3F));
}

// Decodes one reference at p (which points at '&'); returns its length, or 0
// when it is not a reference.
size_t DecodeReference(const char* p, std::string& out)
{
    static const struct { const char* name; char c; } kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (const auto& e : kEntities)
    {
        size_t n = strlen(e.name);
        if (strncmp(p, e.name, n) == 0)
        {
            out += e.c;
            return n;
        }
    }
    if (p[1] != '#')
        return 0;
    // "&#x41;" is hexadecimal, so digits start at offset 3; 4 and 1 give 65, 'A' is appended, and
    // the length returned is 6.
    bool hex = p[2] == 'x' || p[2] == 'X';
    const char* q = p + (hex ? 3 : 2);
    unsigned long cp = 0;
    size_t digits = 0;
    for (; *q && *q != ';'; ++q, ++digits)
    {
        int d;
        char c = *q;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return 0;
        cp = cp * (hex ? 16 : 10) + unsigned(d);
        // Testing after each digit keeps cp small enough that the next multiplication cannot
        // overflow, however long the digit run is.
        if (cp > 0x10FFFF)
            return 0;
    }
    // Refuses a reference with no ';', one with no digits such as "&#;", and code point 0, which
    // would end the text early for readers of C strings.
    if (*q != ';' || digits == 0 || cp == 0)
        return 0;
    AppendUTF8(out, cp);
    return size_t(q - p) + 1;
}

} // namespace

// Decodes in a single pass, so "&amp;lt;" becomes "&lt;" and is not decoded again.
str cvXmlDecodeString(const str& text)
{
    if (text.empty())
        return str();
    const char* p = text.get_utf8();
    if (!strchr(p, '&'))
        return text;
    std::string out;
    out.reserve(text.bytes());
    while (*p)
    {
        if (*p == '&')
        {
            if (size_t n = DecodeReference(p, out))
            {
                p += n;
                continue;
            }
        }
        // An '&' that starts no known reference is copied as it stands, so "a & b" comes through
        // unchanged.
        out += *p++;
    }
    return str(out.data(), out.size());
}

} // namespace ZI50
