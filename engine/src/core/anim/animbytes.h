// A bounds-checked little-endian reader over the bytes of a binary animation file. Every
// read checks the bytes left; after a failed read the reader stays failed and returns
// zeros, so a reader can read a whole record and test Ok() once. Depends on cv/str.h.
#pragma once
#include "cv/str.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace ZI50 {

class TAnimBytes {
public:
    TAnimBytes(const unsigned char* data, size_t size) : mData(data), mSize(size) {}

    bool Ok() const { return mOk; }
    size_t Left() const { return mOk ? mSize - mPos : 0; }
    // Marks the data as malformed.
    void Fail() { mOk = false; }

    bool Bytes(void* out, size_t n)
    {
        if (!mOk || n > mSize - mPos) {
            mOk = false;
            std::memset(out, 0, n);
            return false;
        }
        std::memcpy(out, mData + mPos, n);
        mPos += n;
        return true;
    }
    void Skip(size_t n)
    {
        if (!mOk || n > mSize - mPos)
            mOk = false;
        else
            mPos += n;
    }
    uint32_t U32()
    {
        unsigned char b[4];
        Bytes(b, 4);
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    int32_t I32() { return (int32_t)U32(); }
    int16_t I16()
    {
        unsigned char b[2];
        Bytes(b, 2);
        return (int16_t)(uint16_t(b[0]) | uint16_t(b[1]) << 8);
    }
    int8_t I8()
    {
        unsigned char b = 0;
        Bytes(&b, 1);
        return (int8_t)b;
    }
    float F32()
    {
        uint32_t bits = U32();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    // Text of n bytes; a length beyond the data fails.
    str Text(int64_t n)
    {
        if (n <= 0)
            return str();
        if (!mOk || (uint64_t)n > mSize - mPos) {
            mOk = false;
            return str();
        }
        str text;
        text.assign(reinterpret_cast<const char*>(mData + mPos), (unsigned long)n);
        mPos += (size_t)n;
        return text;
    }
    // int16 length, then the text; a negative length is malformed.
    str Str16()
    {
        int16_t n = I16();
        if (n < 0)
            mOk = false;
        return Text(n);
    }
    // int32 length, then the text; 0 or less is the empty text.
    str Str32() { return Text(I32()); }
    // A count that must lie in 0..max and leave room for count records of at least
    // minRecord bytes each.
    int Count(int64_t count, int64_t max, size_t minRecord)
    {
        if (!mOk || count < 0 || count > max || (uint64_t)count * minRecord > Left()) {
            mOk = false;
            return 0;
        }
        return (int)count;
    }

private:
    const unsigned char* mData;
    size_t mSize;
    size_t mPos = 0;
    bool mOk = true;
};

} // namespace ZI50
