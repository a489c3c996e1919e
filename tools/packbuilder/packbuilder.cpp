// packbuilder: the data tool for the engine's container files.
//   packbuilder OUT.cvp DIR...       packs every file below each DIR (names
//                                    relative to DIR, "/" separated, sorted)
//   packbuilder --zxml IN OUT        packs one XML file into the "ZXML" form
//   packbuilder --list PACK          prints a pack's entries (name, offset, size)
// Pack layout (little-endian): "CVPK", entry count, then per entry a name length
// byte, the name, the data offset and size (32 bits each); the data follows the
// index in entry order. Depends on: zlib.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>
#include <zlib.h>

namespace fs = std::filesystem;

namespace {

// Describes one file on its way into a pack. BuildPack collects the entries from the folders,
// sorts them, works out the whole index in memory and only then copies the contents through a
// temporary file. ListPack reads that index back, and PackXml is a separate path that shares only
// the small byte and file helpers. size is taken while listing and fixes the offsets, so the copy
// must find the same length. It has 64 bits so that sums can pass the 32-bit limit and be refused.
struct Entry
{
    std::string name;  // logical name inside the pack
    fs::path source;
    uint64_t size = 0;
};

// Lowest byte first: 0x01020304 is written as 04 03 02 01.
void PutLE32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

// The caller makes sure that four bytes are there. Each byte is widened before its shift, so the
// top one cannot run into a sign bit.
uint32_t GetLE32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool ReadWhole(const fs::path& path, std::string* out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    // An empty file sets the fail bit of s, not of in; the text is then empty and the result is
    // still true.
    s << in.rdbuf();
    *out = s.str();
    return true;
}

// Returns the exit status 1, so that callers can report and leave in one statement.
int Fail(const std::string& message)
{
    std::cerr << "packbuilder: " << message << "\n";
    return 1;
}

int BuildPack(const std::string& out, const std::vector<std::string>& folders)
{
    std::vector<Entry> entries;
    for (const std::string& folder : folders)
    {
        std::error_code ec;
        if (!fs::is_directory(folder, ec))
            return Fail("not a folder: " + folder);
        for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator();
             it.increment(ec))
        {
            if (ec)
                return Fail("cannot list " + folder + ": " + ec.message());
            const std::string leaf = it->path().filename().string();
            if (it->is_directory() && (leaf == ".svn" || leaf == ".cvs" || leaf == ".git"))
            {
                // Keeps the walk from entering the folder, and has to be called before the
                // iterator moves on. Only folders are skipped: a plain file named .git is packed.
                it.disable_recursion_pending();
                continue;
            }
            if (!it->is_regular_file())
                continue;
            Entry e;
            // The generic form has "/" on every platform, so a pack's names do not depend on where
            // it was built.
            e.name = fs::relative(it->path(), folder).generic_string();
            e.source = it->path();
            e.size = it->file_size();
            // The index has a single byte for the name length.
            if (e.name.size() > 255)
                return Fail("name longer than 255 bytes: " + e.name);
            // When OUT lies inside a DIR, the pack left by an earlier run must not become part of
            // the new one.
            if (fs::absolute(e.source) == fs::absolute(out))
                continue;
            entries.push_back(e);
        }
    }
    // Directory order is unspecified; sorting by bytes makes the index independent of it. Capitals
    // come before small letters.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });

    // The data starts after the index, so the index length is needed before the first offset. Two
    // files named a.txt and b.txt give 8 + 2 x (1 + 5 + 8) = 36; if a.txt has 10 bytes, b.txt
    // starts at 46.
    uint64_t offset = 8;
    for (const Entry& e : entries)
        offset += 1 + e.name.size() + 8;
    std::string index("CVPK");
    PutLE32(index, uint32_t(entries.size()));
    for (const Entry& e : entries)
    {
        // Checks the end of the entry, so the offset and size below both fit their 32 bits.
        // Nothing has been written to disk yet.
        if (offset + e.size > 0xFFFFFFFFull)
            return Fail("pack would exceed 4 GiB");
        index += char(e.name.size());
        index += e.name;
        PutLE32(index, uint32_t(offset));
        PutLE32(index, uint32_t(e.size));
        offset += e.size;
    }

    // The pack takes its final name only once complete, so a failed run leaves an existing pack as
    // it was.
    std::string temp = out + ".tmp";
    std::error_code dirError;
    // The error is not looked at here: if the folder is missing, opening the file fails and
    // reports it.
    if (fs::path(out).has_parent_path())
        fs::create_directories(fs::path(out).parent_path(), dirError);
    {
        // The block closes the file before the rename, which Windows needs.
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file)
            return Fail("cannot write " + temp);
        file.write(index.data(), std::streamsize(index.size()));
        for (const Entry& e : entries)
        {
            std::string data;
            // A file that changed its length since the listing would shift the data of the entries
            // after it.
            if (!ReadWhole(e.source, &data) || data.size() != e.size)
                return Fail("cannot read " + e.source.string());
            file.write(data.data(), std::streamsize(data.size()));
        }
        // Stream errors stick, so one test covers the writes above.
        if (!file)
            return Fail("write failed: " + temp);
    }
    std::error_code ec;
    fs::rename(temp, out, ec);
    if (ec)
        return Fail("cannot rename " + temp + ": " + ec.message());
    std::cout << out << ": " << entries.size() << " entries, " << offset << " bytes\n";
    return 0;
}

int PackXml(const std::string& in, const std::string& out)
{
    std::string text;
    if (!ReadWhole(in, &text))
        return Fail("cannot read " + in);
    // The worst-case size serves as buffer; compress2 then sets packedSize to the real length,
    // which the header and the append use.
    uLongf packedSize = compressBound(uLong(text.size()));
    std::vector<Bytef> packed(packedSize);
    if (compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(text.data()), uLong(text.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return Fail("compression failed: " + in);
    // The header is 12 bytes: the tag, the packed size and the unpacked size. 1000 bytes of text
    // packed to 200 give a file of 212.
    std::string file("ZXML");
    PutLE32(file, uint32_t(packedSize));
    PutLE32(file, uint32_t(text.size()));
    file.append(reinterpret_cast<const char*>(packed.data()), packedSize);
    std::ofstream o(out, std::ios::binary | std::ios::trunc);
    o.write(file.data(), std::streamsize(file.size()));
    // A failed open shows up here too, since writing to an unopened stream leaves it failed.
    return o ? 0 : Fail("cannot write " + out);
}

int ListPack(const std::string& path)
{
    std::string data;
    if (!ReadWhole(path, &data) || data.size() < 8 || data.compare(0, 4, "CVPK") != 0)
        return Fail("not a pack: " + path);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data.data());
    uint32_t count = GetLE32(p + 4);
    size_t pos = 8;
    for (uint32_t i = 0; i < count; ++i)
    {
        // The first test makes the length byte readable for the second, which covers the name and
        // the two numbers. A count larger than the real index therefore ends in an error, not in a
        // read past the data.
        if (pos + 1 > data.size() || pos + 1 + p[pos] + 8 > data.size())
            return Fail("index cut short after " + std::to_string(i) + " entries");
        size_t len = p[pos];
        std::string name(data, pos + 1, len);
        pos += 1 + len;
        std::cout << name << "\t" << GetLE32(p + pos) << "\t" << GetLE32(p + pos + 4) << "\n";
        pos += 8;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "--zxml")
        return PackXml(args[1], args[2]);
    if (args.size() == 2 && args[0] == "--list")
        return ListPack(args[1]);
    // A first argument starting with "--" is never taken as an output name, so a mistyped option
    // ends at the usage text.
    if (args.size() >= 2 && args[0].compare(0, 2, "--") != 0)
        return BuildPack(args[0], std::vector<std::string>(args.begin() + 1, args.end()));
    std::cerr << "usage: packbuilder OUT.cvp DIR...\n"
                 "       packbuilder --zxml IN.xml OUT.xml\n"
                 "       packbuilder --list PACK.cvp\n";
    return 2;
}
