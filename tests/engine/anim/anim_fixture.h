// Animation test fixtures: animation files written into memory files (XML, ".ani" and
// ".anm" writers), a manager whose loader starts at once, and a fake clock.
#pragma once
#include "cv/animatedtexture.h"
#include "cv/assetmanager.h"
#include "cv/file.h"
#include "cv/platform.h"
#include "fake_assets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace animtest {

using namespace ZI50;

struct Key {
    int frame;
    int type;
    std::string name;
    std::string param;
    int time;
};
struct Timeline {
    std::string name;
    uint32_t frameTime;
    std::vector<Key> keys;
};

// Little-endian writer of the binary formats.
class Bytes {
public:
    Bytes& Raw(const std::string& s) { mData += s; return *this; }
    Bytes& I32(int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            mData += char((uint32_t(v) >> (8 * i)) & 0xFF);
        return *this;
    }
    Bytes& I16(int16_t v)
    {
        mData += char(uint16_t(v) & 0xFF);
        mData += char(uint16_t(v) >> 8);
        return *this;
    }
    Bytes& I8(int8_t v) { mData += char(v); return *this; }
    Bytes& F32(float f)
    {
        int32_t bits;
        std::memcpy(&bits, &f, 4);
        return I32(bits);
    }
    Bytes& S16(const std::string& s) { I16((int16_t)s.size()); return Raw(s); }
    Bytes& S32(const std::string& s) { I32((int32_t)s.size()); return Raw(s); }
    const std::string& Data() const { return mData; }

private:
    std::string mData;
};

// Three frames of 10 x 8 in a row of a 30 x 8 sheet "sheet.png", registration (5, 4), one
// anchor "hand" in frame 1.
std::string AniFile(const std::vector<Timeline>& timelines);
std::string AnmFile(int version, bool withScript);
std::string XmlFile(const std::string& timelinesXml);

using fakeassets::MemoryFiles;

// A loaded texture without GL storage that records its draws.
using FakeTexture = fakeassets::TDrawTexture;

class AnimTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<TAssetManager> mManager;
    // Registered as "sheet.png" for the test.
    std::shared_ptr<FakeTexture> mSheet;
    MemoryFiles mFiles;
};

} // namespace animtest
