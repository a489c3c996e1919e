// Memory-backed files: TMemoryFile serves a registered read-only block of memory
// (built-in data such as "__systemcursor__.png"); TStringFileData is the growable
// read/write buffer behind the logical name "buffer:".
// Depends on: cv/file.h.
#pragma once

#include "cv/file.h"

namespace ZI50 {

class TMemoryFile : public TFileData
{
public:
    TMemoryFile();
    ~TMemoryFile() override {}

    // Sets (data non-null, name lower-cased) or removes (data null, name as
    // given) a memory locator "&address,size" in the map.
    static void AddFile(TResourceMap& map, const str& name, const void* data, unsigned size);

    // Only mode 0 (read) succeeds.
    bool Open(const str& locator, _eFileMode mode) override;
    void Close() override;
    void Unget() override;
    void Seek(long offset, _eFileSeek origin) override;
    unsigned long Size() override { return mSize; }
    long Tell() override { return (long)mPosition; }
    unsigned long Read(void* buffer, unsigned long bytes) override;
    unsigned long Write(const void*, unsigned long) override { return 0; }
    bool AtEOF() override { return mPosition == mSize; }

private:
    const unsigned char* mBase;
    unsigned long mPosition;
    unsigned long mSize;
    int mMode;
};

class TStringFileData : public TFileData
{
public:
    TStringFileData();
    ~TStringFileData() override;

    bool Open(const str& name, _eFileMode mode) override;
    void Close() override;
    void Unget() override;
    void Seek(long offset, _eFileSeek origin) override;
    unsigned long Size() override { return mSize; }
    long Tell() override { return (long)mPosition; }
    unsigned long Read(void* buffer, unsigned long bytes) override;
    // Overwrites at the position, growing the buffer (twice the capacity, plus
    // twice the write when that is still too small).
    unsigned long Write(const void* buffer, unsigned long bytes) override;
    bool AtEOF() override { return mAtEOF; }
    const void* GetBase() override { return mBuffer; }
    unsigned long GetCapacity() const { return mCapacity; }

private:
    int mMode;
    unsigned char* mBuffer;
    unsigned long mCapacity;
    unsigned long mSize;
    unsigned long mPosition;
    bool mAtEOF;
};

} // namespace ZI50
