// TEncrypt: key normalisation, the size-query protocol of the binary
// functions and the string helpers over TBlowfish and Base64.
// Depends on cv/encrypt.h and cv/str.h.
#include "cv/encrypt.h"

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace ZI50 {

namespace {
// Key text -> key bytes: every character gives six bits; pad characters
// (and, unlike Base64Decode, anything outside the alphabet) give zero bits,
// so any key text yields Base64DecodeGetLength bytes.
std::vector<unsigned char> DecodeKeyText(const char* text, unsigned long n)
{
    std::vector<unsigned char> out(Base64DecodeGetLength(n), 0);
    for (unsigned long i = 0; i < n; i += 4) {
        uint32_t group = 0;
        for (unsigned long k = 0; k < 4; ++k) {
            // A last group that is cut short is filled with pads, which add zero bits. The three
            // writes below still fit, as the buffer length counts every started group in full.
            unsigned char c = i + k < n ? (unsigned char)text[i + k] : '=';
            unsigned v = c < 128 ? BASE64_DECODE_TABLE[c] : 255;
            group = (group << 6) | (v < 64 ? v : 0);
        }
        unsigned long o = i / 4 * 3;
        out[o] = (unsigned char)(group >> 16);
        out[o + 1] = (unsigned char)(group >> 8);
        out[o + 2] = (unsigned char)group;
    }
    return out;
}

bool IsAscii(const char* p, int n)
{
    for (int i = 0; i < n; ++i)
        if ((unsigned char)p[i] >= 128)
            return false;
    return true;
}
}  // namespace

// The result has exactly 12 characters and ends in "AAA": "key" becomes "keyAAAAAAAAA". Only the
// first nine characters of a key count, which leaves 9 * 6 = 54 bits that can vary among the nine
// key bytes.
str TEncrypt::NormalizeKey(const str& key)
{
    std::string text(key.get_utf8(), size_t(key.bytes()));
    // A single non-ASCII byte replaces the whole key with the filler, not just that character.
    if (!IsAscii(text.data(), int(text.size())))
        text = "AAAAAAAAAAAA";
    if (text.size() != 12)
        text = (text + "AAAAAAAAAAAA").substr(0, 12);
    if (text.compare(9, 3, "AAA") != 0)
        text.replace(9, 3, "AAA");
    return str(text.data(), (unsigned long)text.size());
}

TEncrypt::TEncrypt(const str& key, bool wholeKey)
{
    InitKey(key, wholeKey);
}

// With wholeKey the text is decoded as given, at any length. Text must be decrypted with the same
// key and the same flag it was encrypted with.
void TEncrypt::InitKey(const str& key, bool wholeKey)
{
    str text = wholeKey ? key : NormalizeKey(key);
    std::vector<unsigned char> bytes = DecodeKeyText(text.get_utf8(), (unsigned long)text.bytes());
    mCipher.Init(bytes.data(), int(bytes.size()));
}

// Returns 0 once the result is written, the size needed when the destination is null or too small,
// or UINT_MAX when the input is too long. A size query runs the whole encryption, because the
// cipher reports the length only with its result.
unsigned TEncrypt::EncryptBinary(const void* data, unsigned length, void* destination, unsigned capacity, bool asText)
{
    if (length > unsigned(INT_MAX) - 8)
        return UINT_MAX;  // cannot be encrypted in one piece
    int n = 0;
    std::unique_ptr<char[]> cipher(mCipher.EncryptString(static_cast<const char*>(data), int(length), &n));
    if (!asText) {
        if (!destination || capacity < unsigned(n))
            return unsigned(n);
        std::memcpy(destination, cipher.get(), size_t(n));
        mCipher.SetLastSize(n);
        return 0;
    }
    // One more for the terminating NUL: 16 cipher bytes take 24 characters, so 25 are needed.
    unsigned long m = Base64EncodeGetLength((unsigned long)n) + 1;
    if (!destination || capacity < m)
        return unsigned(m);
    unsigned long written = Base64Encode(destination, cipher.get(), (unsigned long)n);
    static_cast<char*>(destination)[written] = 0;
    // The last size is set only when a result is delivered, and in text form it includes the NUL.
    mCipher.SetLastSize(int(m));
    return 0;
}

unsigned TEncrypt::DecryptBinary(const void* data, unsigned length, void* destination, unsigned capacity,
                                 bool fromText)
{
    const char* cipherText = static_cast<const char*>(data);
    int cipherLength = int(length > unsigned(INT_MAX) ? 0 : length);
    std::vector<char> decoded;
    if (fromText) {
        // Base64Decode writes whole groups, so the buffer follows the rounded length; the extra
        // byte keeps it non-empty for empty text. Rejected text comes back as length 0.
        decoded.resize(Base64DecodeGetLength(length) + 1);
        cipherLength = int(Base64Decode(decoded.data(), data, length));
        cipherText = decoded.data();
    }
    int k = 0;
    std::unique_ptr<char[]> plain(static_cast<char*>(mCipher.DecryptString(cipherText, cipherLength, &k)));
    // As in EncryptBinary, a return value other than 0 means nothing was copied. A size query can
    // also return 0 when the plain text is empty, which DecryptStr checks for.
    if (!destination || capacity < unsigned(k))
        return unsigned(k);
    if (k > 0)
        std::memcpy(destination, plain.get(), size_t(k));
    mCipher.SetLastSize(k);
    return 0;
}

str TEncrypt::EncryptStr(const str& text)
{
    unsigned length = unsigned(text.bytes()) + 1;  // with the terminating NUL
    // The first call asks for the size and the second fills the buffer, so the text is encrypted
    // twice.
    unsigned m = EncryptBinary(text.get_utf8(), length, nullptr, 0, true);
    std::vector<char> buffer(m);
    if (m == 0 || EncryptBinary(text.get_utf8(), length, buffer.data(), m, true) != 0)
        return str();
    // The size includes the NUL that EncryptBinary appends, so it is left out of the returned
    // string.
    return str(buffer.data(), (unsigned long)(m - 1));
}

str TEncrypt::DecryptStr(const str& text)
{
    unsigned length = unsigned(text.bytes());
    unsigned k = DecryptBinary(text.get_utf8(), length, nullptr, 0, true);
    if (k == 0)
        return str();
    std::vector<char> buffer(k);
    if (DecryptBinary(text.get_utf8(), length, buffer.data(), k, true) != 0)
        return str();
    // EncryptStr encrypts the terminating NUL with the text, so the first NUL marks where the text
    // ends and whatever follows is dropped. Without a NUL, all k bytes are kept.
    const void* nul = std::memchr(buffer.data(), 0, k);
    size_t n = nul ? size_t(static_cast<const char*>(nul) - buffer.data()) : size_t(k);
    return str(buffer.data(), (unsigned long)n);
}

}  // namespace ZI50
