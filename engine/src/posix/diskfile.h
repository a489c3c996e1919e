// TDiskFileData: the TFileData backend over a C stream on a disk path.
// Depends on: cv/file.h, the C library's stdio.
#pragma once

#include "cv/file.h"

#include <cstdio>

namespace ZI50 {

class TDiskFileData : public TFileData
{
public:
    TDiskFileData();
    ~TDiskFileData() override;

    // Fails on an empty path; opens with "r", "w", "a" or "r+" by mode.
    bool Open(const str& path, _eFileMode mode) override;
    void Close() override;
    void Unget() override;
    // Origin 0 is the current position, 2 the end, anything else the start.
    void Seek(long offset, _eFileSeek origin) override;
    unsigned long Size() override;
    long Tell() override;
    unsigned long Read(void* buffer, unsigned long bytes) override;
    unsigned long Write(const void* buffer, unsigned long bytes) override;
    bool AtEOF() override;

private:
    FILE* mFile;
    int mLastByte;  // -1 when none is remembered
};

} // namespace ZI50
