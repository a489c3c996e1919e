// TStringTable: reading spreadsheet-style table files (rows of "<Data" cells,
// plain or "ZXML"-packed) and resolving "%" escapes at lookup time.
// Depends on: cv/stringtable.h, cv/file.h, cv/xml.h (ZXML, reference decoding),
// cv/platform.h ("stringtest"), cv/dbg.h.
#include "cv/stringtable.h"
#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/platform.h"
#include "cv/xml.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace ZI50 {

namespace {

// String test mode: -1 not read yet, else 0 or 1. Read at the first successful
// lookup and kept for the rest of the run.
std::atomic<int> gStringTest{-1};

const char kMissing[] = "#####";

uint32_t LE32(const unsigned char* b)
{
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// Reads the next cell from 'from': the text between the '>' after the next
// "<Data" and the following '<', decoded. Returns where the scan goes on, or
// null when nothing was read (the next "<Data" lies in a later row, or the cell
// is not closed). With no "<Data" left at all the cell is the empty text.
const char* GetRowString(const char* rowEnd, const char* from, str* out)
{
    const char* d = strstr(from, "<Data");
    if (!d)
    {
        *out = str();
        return from;
    }
    if (rowEnd && d >= rowEnd)
        return nullptr;
    const char* gt = strchr(d + 5, '>');
    if (!gt)
        return nullptr;
    const char* lt = strchr(gt + 1, '<');
    if (!lt)
        return nullptr;
    *out = cvXmlDecodeString(str(gt + 1, size_t(lt - gt - 1)));
    return lt + 1;
}

std::vector<uint32_t> TableCodePoints(const std::string& s)
{
    std::vector<uint32_t> cps;
    for (size_t i = 0; i < s.size();)
    {
        unsigned char c = (unsigned char)s[i];
        size_t len = c < 0x80 ? 1 : c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        uint32_t cp = len == 1 ? c : (c & (0x7F >> len));
        for (size_t k = 1; k < len && i + k < s.size(); ++k)
            cp = (cp << 6) | ((unsigned char)s[i + k] & 0x3F);
        cps.push_back(cp);
        i += len;
    }
    return cps;
}

} // namespace

TStringTable::TStringTable() {}

void TStringTable::RereadStringTestMode()
{
    gStringTest.store(-1);
}

TStringTable::~TStringTable() {}

bool TStringTable::LoadStringTable(const str& name)
{
    mTable.clear();
    return MergeStringTable(name);
}

bool TStringTable::MergeStringTable(const str& name)
{
    std::unique_ptr<TFile> file(cv_open(name, kFileRead));
    if (!file)
        return false;
    file->Seek(0, kSeekEnd);
    long size = file->Tell();
    file->Seek(0, kSeekStart);
    if (size < 0)
        size = 0;
    std::vector<char> data(size_t(size) + 1, 0);
    unsigned long got = file->Read(data.data(), (unsigned long)size);
    file.reset();
    if (!MergeStringData(data.data(), got))
    {
        cvWriteDbg("ERROR: string table '%s' is a broken packed file", name.get_utf8());
        return false;
    }
    return true;
}

bool TStringTable::MergeStringData(const char* data, size_t size)
{
    std::string text;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    if (size >= 4 && memcmp(data, "ZXML", 4) == 0)
    {
        // A packed table must state sizes that fit and inflate to exactly its
        // plain size; otherwise the table is left untouched.
        if (size < kZXMLHeaderSize)
            return false;
        uint64_t packed = LE32(bytes + 4), plain = LE32(bytes + 8);
        if (packed > size - kZXMLHeaderSize ||
            !cvUnpackZXML(bytes + kZXMLHeaderSize, size_t(packed), uint32_t(plain), &text))
            return false;
    }
    else
        text.assign(data ? data : "", size);

    const char* p = strstr(text.c_str(), "<Row");
    while (p)
    {
        const char* rowEnd = strstr(p + 4, "<Row");
        str label, value;
        if (const char* next = GetRowString(rowEnd, p + 4, &label))
        {
            GetRowString(rowEnd, next, &value);
            mTable[label] = value;
        }
        p = rowEnd;
    }
    return true;
}

bool TStringTable::Lookup(const str& label, str* text) const
{
    auto it = mTable.find(label);
    if (it == mTable.end())
        return false;
    if (text)
        *text = it->second;
    return true;
}

str TStringTable::GetString(const str& label, unsigned count, const str* params) const
{
    auto fail = [&]() {
        cvWriteDbg(" ##### : Missing string for label '%s'", label.get_utf8());
        return str(kMissing);
    };
    auto it = mTable.find(label);
    if (it == mTable.end())
        return fail();
    const std::string text(it->second.get_utf8(), it->second.bytes());
    std::string out;
    out.reserve(text.size());

    size_t i = 0;
    while (i < text.size())
    {
        if (text[i] != '%')
        {
            out += text[i++];
            continue;
        }
        size_t close = text.find('%', i + 1);
        std::string token = close == std::string::npos ? text.substr(i + 1)
                                                       : text.substr(i + 1, close - i - 1);
        if (close == std::string::npos)
            cvWriteDbg("Non-matched percent (%%) escape found in string %s, '%s'",
                       label.get_utf8(), it->second.get_utf8());

        bool digits = !token.empty() && token.find_first_not_of("0123456789") == std::string::npos;
        if (token.empty())
            out += '%';
        else if (digits)
        {
            unsigned long n = token.size() > 9 ? 0 : strtoul(token.c_str(), nullptr, 10);
            if (n < 1 || n > count || !params)
                return fail();
            const str& param = params[n - 1];
            const char* pt = param.get_utf8();
            size_t pl = param.bytes();
            if (pt[0] != '%')
                out.append(pt, pl);
            else if (pl == 2 && pt[1] == '%')
                out += '%';
            else if (pl <= 2 || pt[pl - 1] != '%')
                return fail();
            else
            {
                auto nested = mTable.find(str(pt + 1, pl - 2));
                if (nested == mTable.end())
                    return fail();
                out.append(nested->second.get_utf8(), nested->second.bytes());
            }
        }
        else
        {
            auto nested = mTable.find(str(token.data(), token.size()));
            if (nested == mTable.end())
                return fail();
            out.append(nested->second.get_utf8(), nested->second.bytes());
        }
        // An unclosed escape resumes right after its '%'.
        i = close == std::string::npos ? i + 1 : close + 1;
    }

    int test = gStringTest.load();
    if (test < 0)
    {
        test = TPlatform::IsEnabled(str("stringtest")) ? 1 : 0;
        gStringTest.store(test);
    }
    if (test)
    {
        std::vector<uint32_t> cps = TableCodePoints(out);
        std::string masked(out.size(), 'x');
        for (size_t j = 0; j < masked.size(); ++j)
            if (j < cps.size() && cps[j] == ' ')
                masked[j] = ' ';
        return str(masked.data(), masked.size());
    }
    return str(out.data(), out.size());
}

str TStringTable::GetString(const str& label, const str& p1, const str& p2, const str& p3,
                            const str& p4, const str& p5) const
{
    const str params[5] = {p1, p2, p3, p4, p5};
    return GetString(label, 5, params);
}

} // namespace ZI50
