// Memory-backed file backends: registered read-only blocks and "buffer:".
// Depends on: cv/memfile.h.
#include "cv/memfile.h"
#include "core/file/file_state.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ZI50 {

using namespace filestate;

TMemoryFile::TMemoryFile() : mBase(nullptr), mPosition(0), mSize(0), mMode(0) {}

// Registers a block by its address and size without copying it, so the caller must keep the memory
// alive while the name is mapped or a file on it is open. Null data removes the name instead.
void TMemoryFile::AddFile(TResourceMap& map, const str& name, const void* data, unsigned size)
{
    if (!data)
    {
        map.erase(name);
        return;
    }
    char locator[64];
    // Twelve bytes at address 4096 give "&4096,12"; Open parses both numbers in base 10.
    snprintf(locator, sizeof locator, "&%lu,%lu", (unsigned long)(uintptr_t)data, (unsigned long)size);
    map[Lower(name)] = str(locator);
}

bool TMemoryFile::Open(const str& locator, _eFileMode mode)
{
    Close();
    mMode = mode;
    if (mode != kFileRead)
        return false;
    const char* t = locator.get_utf8();
    if (t[0] != '&')
        return false;
    char* e;
    unsigned long long address = strtoull(t + 1, &e, 10);
    // strtoull also returns 0 when no digits follow the '&', so this covers a malformed locator as
    // well as a null address.
    if (address == 0)
        return false;
    if (*e != ',')
    {
        Close();
        return false;
    }
    mSize = strtoul(e + 1, nullptr, 10);
    mBase = reinterpret_cast<const unsigned char*>(uintptr_t(address));
    mPosition = 0;
    return true;
}

void TMemoryFile::Close()
{
    mBase = nullptr;
    mPosition = 0;
    mSize = 0;
}

void TMemoryFile::Unget()
{
    if (mPosition > 0)
        --mPosition;
}

void TMemoryFile::Seek(long offset, _eFileSeek origin)
{
    unsigned long pos;
    switch (origin)
    {
    case kSeekStart: pos = (unsigned long)offset; break;
    case kSeekEnd: pos = mSize + (unsigned long)offset; break;
    case kSeekCurrent: pos = mPosition + (unsigned long)offset; break;
    default: pos = mPosition; break;
    }
    // The clamp keeps mPosition at or below mSize, which Read relies on when it subtracts the two.
    mPosition = pos > mSize ? mSize : pos;
}

unsigned long TMemoryFile::Read(void* buffer, unsigned long bytes)
{
    if (!mBase || !buffer)
        return 0;
    // Comparing with the remainder avoids adding bytes to the position, a sum that could overflow.
    unsigned long n = bytes < mSize - mPosition ? bytes : mSize - mPosition;
    memcpy(buffer, mBase + mPosition, n);
    mPosition += n;
    return n;
}

TStringFileData::TStringFileData()
    : mMode(0), mBuffer(nullptr), mCapacity(0), mSize(0), mPosition(0), mAtEOF(true)
{
}

TStringFileData::~TStringFileData()
{
    delete[] mBuffer;
}

bool TStringFileData::Open(const str&, _eFileMode mode)
{
    Close();
    // Close has just set the flag to true; a new buffer counts as not ended until a read falls
    // short.
    mAtEOF = false;
    mMode = mode;
    return true;
}

void TStringFileData::Close()
{
    delete[] mBuffer;
    mBuffer = nullptr;
    mMode = 0;
    mPosition = mSize = mCapacity = 0;
    mAtEOF = true;
}

void TStringFileData::Unget()
{
    if (mPosition > 0)
        --mPosition;
    mAtEOF = false;
}

void TStringFileData::Seek(long offset, _eFileSeek origin)
{
    mPosition = filestate::SeekPosition(offset, origin, mPosition, mSize, mAtEOF);
}

unsigned long TStringFileData::Read(void* buffer, unsigned long bytes)
{
    // Only asking for more than is left sets the end flag. At position 8 of 10, reading 2 bytes
    // leaves it alone, while reading 4 returns 2 and sets it.
    if (bytes > mSize - mPosition)
    {
        mAtEOF = true;
        bytes = mSize - mPosition;
    }
    if (bytes && buffer)
        memcpy(buffer, mBuffer + mPosition, bytes);
    else
        bytes = 0;
    mPosition += bytes;
    return bytes;
}

// Writes at the current position, over existing bytes or past the end, and grows the buffer when
// needed.
unsigned long TStringFileData::Write(const void* buffer, unsigned long bytes)
{
    if (!buffer || bytes == 0)
        return 0;
    unsigned long needed = mPosition + bytes;
    if (needed > mCapacity)
    {
        unsigned long capacity = mCapacity * 2;
        // Doubling alone may not be enough. The first write of 10 bytes gives 0 + 20; 50 bytes at
        // position 20 of a full 20-byte buffer give 40 + 100 = 140 for the 70 needed.
        if (needed > capacity)
            capacity += 2 * bytes;
        unsigned char* grown = new unsigned char[capacity];
        if (mSize)
            memcpy(grown, mBuffer, mSize);
        // The old block may go only after its contents have been copied.
        delete[] mBuffer;
        mBuffer = grown;
        mCapacity = capacity;
    }
    memcpy(mBuffer + mPosition, buffer, bytes);
    mPosition += bytes;
    // Overwriting bytes inside the data leaves the size as it is.
    if (mPosition > mSize)
        mSize = mPosition;
    return bytes;
}

} // namespace ZI50
