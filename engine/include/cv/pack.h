// Pack files ("CVPK"): many asset files in one disk file with an index at its
// start. TFlatFile registers the entries of the packs found in a scanned folder
// into the resource map and serves one entry read-only.
// Depends on: cv/file.h.
#pragma once

#include "cv/file.h"

#include <vector>

namespace ZI50 {

class TFlatFile : public TFileData
{
public:
    TFlatFile();
    ~TFlatFile() override;

    // Registers every pack (a file whose name contains ".cvp") of one folder,
    // in byte order of their names. Called with the resource-map lock held.
    static void InitFlatFiles(const str& folder, TResourceMap& map);
    // Reads one pack's index into the map. The path is a disk path, or "::"
    // followed by a path relative to the working directory.
    static bool ReadFlatFile(TResourceMap& map, const str& packPath);
    // Parses an index held in memory; calls add (name, offset, size) for every
    // whole entry. False when the signature is missing. Stops at an index cut
    // short (the whole entries before the cut count).
    static bool ParseIndex(const unsigned char* data, size_t size,
                           void (*add)(void* ctx, const str& name, unsigned offset, unsigned size),
                           void* ctx);
    // The path of a locator's pack, or "" when its index is unknown.
    static str Source(const str& locator);
    // Number of packs registered so far.
    static int GetPackCount();

    bool Open(const str& locator, _eFileMode mode) override;
    void Close() override;
    void Unget() override;
    void Seek(long offset, _eFileSeek origin) override;
    unsigned long Size() override { return mSize; }
    long Tell() override { return (long)mPosition; }
    unsigned long Read(void* buffer, unsigned long bytes) override;
    unsigned long Write(const void*, unsigned long) override { return 0; }
    bool AtEOF() override { return mAtEOF; }

private:
    TFile mPack;
    int mMode;
    long mStart;
    unsigned long mSize;
    unsigned long mPosition;
    bool mAtEOF;
};

} // namespace ZI50
