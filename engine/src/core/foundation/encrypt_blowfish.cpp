// TBlowfish: the published Blowfish cipher (16 rounds, key schedule over the
// pi tables) with the engine's padded ECB string functions.
// Depends on cv/encrypt.h and the tables in encrypt_blowfish_tables.cpp.
#include "cv/encrypt.h"

#include <cstring>
#include <string>
#include <utility>

namespace ZI50 {

uint32_t TBlowfish::BytesTo32bits(const unsigned char* b)
{
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

void TBlowfish::Bits32ToBytes(uint32_t v, unsigned char* b)
{
    b[0] = (unsigned char)(v >> 24);
    b[1] = (unsigned char)(v >> 16);
    b[2] = (unsigned char)(v >> 8);
    b[3] = (unsigned char)v;
}

uint32_t TBlowfish::F(uint32_t x) const
{
    return ((mS[0][x >> 24] + mS[1][(x >> 16) & 0xFF]) ^ mS[2][(x >> 8) & 0xFF]) + mS[3][x & 0xFF];
}

// The published block order: the result's left half in l.
void TBlowfish::EncryptBlock(uint32_t& l, uint32_t& r) const
{
    for (int i = 0; i < 16; ++i) {
        l ^= mP[i];
        r ^= F(l);
        std::swap(l, r);
    }
    std::swap(l, r);
    r ^= mP[16];
    l ^= mP[17];
}

void TBlowfish::DecryptBlock(uint32_t& l, uint32_t& r) const
{
    for (int i = 17; i > 1; --i) {
        l ^= mP[i];
        r ^= F(l);
        std::swap(l, r);
    }
    std::swap(l, r);
    r ^= mP[1];
    l ^= mP[0];
}

void TBlowfish::Encrypt(uint32_t* left, uint32_t* right) const
{
    EncryptBlock(*left, *right);
    std::swap(*left, *right);
}

void TBlowfish::Decrypt(uint32_t* left, uint32_t* right) const
{
    DecryptBlock(*left, *right);
    std::swap(*left, *right);
}

void TBlowfish::processTable(uint32_t* table, int count, uint32_t& l, uint32_t& r)
{
    for (int i = 0; i < count; i += 2) {
        EncryptBlock(l, r);
        table[i] = l;
        table[i + 1] = r;
    }
}

namespace {

// The tables the last key gave on this thread: every preferences database
// and every score client keys a cipher of its own, nearly always with the
// same key, and a key schedule is 521 block encryptions where a copy does.
struct TKeyedTables {
    bool valid = false;
    std::string key;
    uint32_t p[18];
    uint32_t s[4][256];
};

TKeyedTables& LastKeyed()
{
    thread_local TKeyedTables last;
    return last;
}

} // namespace

void TBlowfish::Init(const unsigned char* key, int length)
{
    TKeyedTables& last = LastKeyed();
    const std::string bytes = key && length > 0 ? std::string(reinterpret_cast<const char*>(key), size_t(length))
                                                : std::string();
    if (last.valid && last.key == bytes) {
        std::memcpy(mP, last.p, sizeof mP);
        std::memcpy(mS, last.s, sizeof mS);
        return;
    }
    std::memcpy(mP, kInitP, sizeof mP);
    std::memcpy(mS, kInitS, sizeof mS);
    if (key && length > 0) {
        int j = 0;
        for (int i = 0; i < 18; ++i) {
            unsigned char b[4];
            for (int k = 0; k < 4; ++k) {
                b[k] = key[j];
                if (++j >= length)
                    j = 0;
            }
            mP[i] ^= BytesTo32bits(b);
        }
    }
    uint32_t l = 0, r = 0;
    processTable(mP, 18, l, r);
    for (auto& box : mS)
        processTable(box, 256, l, r);
    last.key = bytes;
    std::memcpy(last.p, mP, sizeof mP);
    std::memcpy(last.s, mS, sizeof mS);
    last.valid = true;
}

char* TBlowfish::EncryptString(const char* data, int length, int* outLength) const
{
    if (length < 0 || (length > 0 && !data))
        length = 0;
    int pad = 8 - length % 8;
    int total = length + pad;
    auto* out = new char[size_t(total)];
    if (length > 0)
        std::memcpy(out, data, size_t(length));
    std::memset(out + length, pad, size_t(pad));
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    for (int i = 0; i < total; i += 8) {
        uint32_t l = BytesTo32bits(bytes + i), r = BytesTo32bits(bytes + i + 4);
        EncryptBlock(l, r);
        Bits32ToBytes(l, bytes + i);
        Bits32ToBytes(r, bytes + i + 4);
    }
    if (outLength)
        *outLength = total;
    return out;
}

void* TBlowfish::DecryptString(const char* data, int length, int* outLength) const
{
    // Only whole blocks can be decrypted; anything else (including nothing)
    // is the empty result.
    if (length <= 0 || length % 8 != 0 || !data) {
        if (outLength)
            *outLength = 0;
        return new char[1]();
    }
    auto* out = new char[size_t(length)];
    std::memcpy(out, data, size_t(length));
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    for (int i = 0; i < length; i += 8) {
        uint32_t l = BytesTo32bits(bytes + i), r = BytesTo32bits(bytes + i + 4);
        DecryptBlock(l, r);
        Bits32ToBytes(l, bytes + i);
        Bits32ToBytes(r, bytes + i + 4);
    }
    // The last byte, read as signed, is the pad count; the pad bytes
    // themselves are not examined (stored data relies on this lax rule).
    int pad = int(static_cast<signed char>(out[length - 1]));
    int plain = length - pad;
    if (plain < 0 || plain > length)
        plain = 0;
    if (outLength)
        *outLength = plain;
    return out;
}

}  // namespace ZI50
