// The engine cipher: Blowfish (published tables, 16 rounds, ECB, big-endian
// halves) wrapped by TEncrypt with key normalisation, padding and optional
// Base64 text framing; and standard Base64 (RFC 4648 alphabet).
// This obscures stored values; it is not meant as protection against a
// determined reader (ECB, no integrity check). Depends on cv/str.h.
#pragma once
#include "cv/str.h"

#include <cstdint>

namespace ZI50 {

// Base64 group sizes: 3 bytes encode to 4 characters.
const int BASE64_INPUT = 3;
const int BASE64_OUTPUT = 4;
const int BASE64_DECODE_INPUT = 4;
const int BASE64_DECODE_OUTPUT = 3;
// The 64 digits followed by the pad character '='.
extern const char BASE64_TABLE[66];
// ASCII code -> digit value 0..63, the pad character -> 64, others -> 255.
extern const unsigned char BASE64_DECODE_TABLE[128];

// 4 * ceil(n / 3).
unsigned long Base64EncodeGetLength(unsigned long n);
// Writes Base64EncodeGetLength(n) characters (no terminator); answers that
// count.
unsigned long Base64Encode(void* out, const void* in, unsigned long n);
// 3 * ceil(n / 4): the room Base64Decode needs.
unsigned long Base64DecodeGetLength(unsigned long n);
// Decodes n characters (a length that is not a multiple of 4 is completed
// with pad characters) and answers the number of data bytes. Text holding a
// character outside the alphabet, a misplaced pad character or a lone final
// character is rejected: the answer is 0 and nothing is written.
unsigned long Base64Decode(void* out, const void* in, unsigned long n);

// The published Blowfish block cipher.
class TBlowfish {
public:
    TBlowfish() = default;

    // Loads the published tables and runs the key schedule; the key bytes
    // are cycled through. An empty key acts as a key of zero bytes.
    void Init(const unsigned char* key, int length);
    // One block in place; the halves come back swapped (the string functions
    // swap them back, so their output is the published cipher's).
    void Encrypt(uint32_t* left, uint32_t* right) const;
    void Decrypt(uint32_t* left, uint32_t* right) const;

    // Pads with 1..8 bytes each holding the pad count and encrypts every
    // block (ECB). Answers a new array (free with delete[]) of *outLength
    // bytes.
    char* EncryptString(const char* data, int length, int* outLength) const;
    // Decrypts and strips the padding; a new array (free with delete[]).
    // Empty when the length is 0 or not a whole number of blocks, or when
    // the last byte does not describe a pad that fits.
    void* DecryptString(const char* data, int length, int* outLength) const;

    static uint32_t BytesTo32bits(const unsigned char* b);
    static void Bits32ToBytes(uint32_t v, unsigned char* b);

    int GetLastSize() const { return mLastSize; }
    void SetLastSize(int n) { mLastSize = n; }

    static const uint32_t kInitP[18];
    static const uint32_t kInitS[4][256];

private:
    uint32_t F(uint32_t x) const;
    void EncryptBlock(uint32_t& l, uint32_t& r) const;
    void DecryptBlock(uint32_t& l, uint32_t& r) const;
    // Fills the table with a chain of encryptions, each from the previous
    // result (the second half of the key schedule).
    void processTable(uint32_t* table, int count, uint32_t& l, uint32_t& r);

    uint32_t mS[4][256] = {};
    uint32_t mP[18] = {};
    int mLastSize = 0;
};

class TEncrypt {
public:
    // Keys the cipher from a key text. Unless the configuration value
    // "encryption" is "morethan12", the key is normalised first: a text that
    // is not pure ASCII becomes twelve 'A's; any other length is padded with
    // 'A's or cut to 12 characters; characters 10 to 12 are forced to "AAA".
    // The key bytes are the Base64 decoding of the (normalised) text.
    explicit TEncrypt(const str& key);
    // Keyed from the configuration value "encryptionkey" (set by the game
    // before any user of the cipher is built).
    TEncrypt();
    // The same with the key handling given explicitly: wholeKey true uses the
    // text whole, as "morethan12" does.
    TEncrypt(const str& key, bool wholeKey);

    // Size-query protocol: when destination is null or capacity too small,
    // the answer is the size needed and nothing is written; otherwise the
    // result is written (its size kept as the last size) and the answer is 0.
    // With asText the output is Base64 text plus a terminating NUL.
    unsigned EncryptBinary(const void* data, unsigned length, void* destination, unsigned capacity, bool asText);
    // The same protocol; a plain text of 0 bytes is reported as needing 0.
    // Cipher text that is not a whole number of blocks (or text framing that
    // is not valid Base64) decrypts to the empty result.
    unsigned DecryptBinary(const void* data, unsigned length, void* destination, unsigned capacity, bool fromText);

    // Encrypts the text's bytes and its terminating NUL; Base64 result.
    str EncryptStr(const str& text);
    // The plain bytes up to the first NUL; empty for anything undecryptable.
    str DecryptStr(const str& text);

    int GetLastSize() const { return mCipher.GetLastSize(); }

    // The normalisation described above (exposed for tests and tools).
    static str NormalizeKey(const str& key);

private:
    void InitKey(const str& key, bool wholeKey);

    TBlowfish mCipher;
};

}  // namespace ZI50
