// Blowfish against the published test vectors, Base64 against RFC 4648, and
// TEncrypt's key handling, padding, size protocol and refusal of malformed
// cipher text.
#include "cv/encrypt.h"
#include "cv/platform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace ZI50;

namespace {
// Reads two digits at a time and ignores an odd last one. hex[i] is tested first, so hex[i + 1] is
// never read beyond the terminator.
std::vector<unsigned char> Hex(const char* hex)
{
    std::vector<unsigned char> out;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
        out.push_back((unsigned char)std::stoul(std::string(hex + i, 2), nullptr, 16));
    return out;
}

std::string Encode(const std::string& in)
{
    std::string out(Base64EncodeGetLength(in.size()), '?');
    // The buffer is sized by the length function, then cut to the count Base64Encode reports.
    out.resize(Base64Encode(&out[0], in.data(), in.size()));
    return out;
}

// Decoded text, or "<rejected>" for a refusal (checked to write nothing).
std::string Decode(const std::string& in)
{
    // Filled with '#' so that a write by a refused decode shows up.
    std::string out(Base64DecodeGetLength(in.size()) + 1, '#');
    unsigned long n = Base64Decode(&out[0], in.data(), in.size());
    // A result of 0 is a refusal only for input that is not empty; empty text decodes to nothing
    // without an error.
    if (n == 0 && !in.empty()) {
        EXPECT_EQ(out, std::string(out.size(), '#')) << "rejected text wrote output: " << in;
        return "<rejected>";
    }
    return out.substr(0, n);
}

// Takes the length from bytes(), so a NUL inside the text does not cut the comparison short.
std::string Str(const str& s) { return std::string(s.get_utf8(), size_t(s.bytes())); }

// Cipher bytes of one block under the given cipher (what EncryptString puts
// first).
std::vector<unsigned char> EncryptBlock(const TBlowfish& bf, const unsigned char* block)
{
    int n = 0;
    // The cipher returns a new array that the caller must free with delete[], hence the array form
    // of unique_ptr.
    std::unique_ptr<char[]> out(bf.EncryptString(reinterpret_cast<const char*>(block), 8, &n));
    EXPECT_EQ(n, 16);  // a whole block of padding follows
    return std::vector<unsigned char>(out.get(), out.get() + 8);
}
}  // namespace

TEST(Blowfish, PublishedVectorsThroughTheStringFunctions)
{
    // Key, plain block and cipher block in hexadecimal. One key comes up twice with others in
    // between.
    struct {
        const char *key, *plain, *cipher;
    } cases[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
        {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    };
    for (const auto& c : cases) {
        TBlowfish bf;
        auto key = Hex(c.key);
        bf.Init(key.data(), int(key.size()));
        auto plain = Hex(c.plain);
        EXPECT_EQ(EncryptBlock(bf, plain.data()), Hex(c.cipher)) << c.key;
        // A second cipher keyed the same right after (the tables are reused)
        // and a key met again after others ("1111…") give the same blocks.
        TBlowfish again;
        again.Init(key.data(), int(key.size()));
        EXPECT_EQ(EncryptBlock(again, plain.data()), Hex(c.cipher)) << c.key << " keyed again";

        // Decrypting the two blocks gives the plain block back.
        int n = 0;
        std::unique_ptr<char[]> cipher(bf.EncryptString(reinterpret_cast<const char*>(plain.data()), 8, &n));
        // Starts at -1 so that the 8 below must have been set by DecryptString.
        int k = -1;
        std::unique_ptr<char[]> back(static_cast<char*>(bf.DecryptString(cipher.get(), n, &k)));
        ASSERT_EQ(k, 8);
        EXPECT_EQ(0, std::memcmp(back.get(), plain.data(), 8));
    }
}

TEST(Blowfish, InnerBlockFunctionsReturnHalvesSwapped)
{
    TBlowfish bf;
    auto key = Hex("0000000000000000");
    bf.Init(key.data(), 8);
    uint32_t l = 0, r = 0;
    bf.Encrypt(&l, &r);
    // The published block for a zero key and zero text is 4EF99745 6198DD78. Its first half
    // arrives in r and its second in l.
    EXPECT_EQ(r, 0x4EF99745u);
    EXPECT_EQ(l, 0x6198DD78u);
    // Decrypt wants the halves in their normal order, so without this swap the round trip would
    // fail. Its own output is swapped again, which two zeros do not show.
    std::swap(l, r);
    bf.Decrypt(&l, &r);
    EXPECT_EQ(l | r, 0u);
}

TEST(Blowfish, PaddingAndMalformedCipherText)
{
    TBlowfish bf;
    auto key = Hex("0123456789ABCDEF");
    bf.Init(key.data(), 8);
    // 0 bytes: one block of eight 8s; 8 bytes: two blocks.
    int n = 0;
    std::unique_ptr<char[]> empty(bf.EncryptString("", 0, &n));
    EXPECT_EQ(n, 8);
    int k = 0;
    std::unique_ptr<char[]> pad(static_cast<char*>(bf.DecryptString(empty.get(), 8, &k)));
    EXPECT_EQ(k, 0);
    // The length is 0, but the returned buffer still holds the decrypted padding block, so callers
    // must go by the length.
    EXPECT_EQ(std::string(pad.get(), 8), std::string(8, '\x08'));
    // Text that already fills a block gets another whole block of padding. The 16 bytes also serve
    // as input for the shorter lengths below.
    std::unique_ptr<char[]> eight(bf.EncryptString("12345678", 8, &n));
    EXPECT_EQ(n, 16);

    // Nothing to decrypt, or a partial block: the empty result.
    for (int length : {0, 1, 7, 9, 15}) {
        k = -1;
        std::unique_ptr<char[]> out(static_cast<char*>(bf.DecryptString(eight.get(), length, &k)));
        EXPECT_EQ(k, 0) << length;
    }
    // A last byte of 0x80 and above, or larger than the text: empty.
    for (unsigned char last : {0x80, 0xFF, 9, 20}) {
        unsigned char block[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', last};
        // EncryptBlock drops the padding block, so the chosen last byte ends the cipher text and
        // is read as the padding count.
        auto cipher = EncryptBlock(bf, block);
        k = -1;
        std::unique_ptr<char[]> out(
            static_cast<char*>(bf.DecryptString(reinterpret_cast<const char*>(cipher.data()), 8, &k)));
        EXPECT_EQ(k, 0) << int(last);
    }
    // A last byte of 0 keeps every byte (the pad bytes are not examined).
    unsigned char zeroLast[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 0};
    auto cipher = EncryptBlock(bf, zeroLast);
    std::unique_ptr<char[]> out(
        static_cast<char*>(bf.DecryptString(reinterpret_cast<const char*>(cipher.data()), 8, &k)));
    // A count of 0 removes nothing, so all eight bytes are returned, including the zero itself.
    EXPECT_EQ(k, 8);
}

TEST(Base64, Rfc4648VectorsAndLengths)
{
    const char* cases[][2] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},     {"foo", "Zm9v"},
                              {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Encode(c[0]), c[1]);
        EXPECT_EQ(Decode(c[1]), c[0]);
    }
    EXPECT_EQ(Decode("QQ"), "A");  // completed with pads
    EXPECT_EQ(Decode("Zm9vYmE"), "fooba");
    std::string binary;
    // Covers each byte value once. 256 is 85 groups of three and one byte over, so the text also
    // ends in two pads.
    for (int i = 0; i < 256; ++i)
        binary += char(i);
    EXPECT_EQ(Decode(Encode(binary)), binary);
    EXPECT_EQ(Base64EncodeGetLength(0), 0u);
    EXPECT_EQ(Base64EncodeGetLength(5), 8u);
    // Five characters are counted as if completed to eight, which hold at most six bytes.
    EXPECT_EQ(Base64DecodeGetLength(5), 6u);
    EXPECT_EQ(BASE64_DECODE_TABLE[int('=')], 64);
    EXPECT_EQ(BASE64_DECODE_TABLE[int('/')], 63);
    // Characters outside the alphabet have 255 in the table, apart from the 64 used for the pad.
    // The '-' of the URL variant is not accepted.
    EXPECT_EQ(BASE64_DECODE_TABLE[int('-')], 255);
}

TEST(Base64, TextOutsideTheAlphabetIsRejected)
{
    // "Zm9v!A==" starts with a valid group, and Decode checks that nothing was written, so the
    // text must be examined before the first output byte. In "Zm9vY" the fifth character brings
    // six bits, too few for a byte.
    for (const char* bad : {"Zm9v!A==", "Zm 9", "Zm9v\n", "Zm=v", "Z===", "Zg==Zg==", "Zm9vY", "=AAA",
                            "\xC3\xA9\xC3\xA9", "Zm9\x80"}) {
        EXPECT_EQ(Decode(bad), "<rejected>") << bad;
    }
}

TEST(Encrypt, KeyNormalisation)
{
    // The result has twelve characters: up to nine from the key, then filled with A. "ABCDE" gets
    // seven of them, longer keys lose what follows the ninth character, and a key with a byte
    // outside ASCII is replaced completely.
    const char* cases[][2] = {
        {"ABCDE", "ABCDEAAAAAAA"},
        {"ABCDEFGHIJKL", "ABCDEFGHIAAA"},
        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIAAA"},
        {"", "AAAAAAAAAAAA"},
        {"h\xC3\xA9llo", "AAAAAAAAAAAA"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Str(TEncrypt::NormalizeKey(c[0])), c[1]) << c[0];

    // Keys that normalise alike encrypt alike; the whole key differs.
    TEncrypt a("QwErTyUiOpAs", false), b("QwErTyUiOzzz", false), whole("QwErTyUiOpAs", true);
    str ea = a.EncryptStr("hello"), eb = b.EncryptStr("hello"), ew = whole.EncryptStr("hello");
    EXPECT_EQ(Str(ea), Str(eb));
    EXPECT_NE(Str(ea), Str(ew));

    // The key bytes are the Base64 decoding of the normalised text: 9 bytes.
    unsigned char keyBytes[9];
    ASSERT_EQ(Base64Decode(keyBytes, "QwErTyUiOAAA", 12), 9u);
    // The last group is "OAAA". O fills only the upper bits of byte 6, so bytes 7 and 8 are zero.
    EXPECT_EQ(keyBytes[7] | keyBytes[8], 0);
    TBlowfish bf;
    bf.Init(keyBytes, 9);
    int n = 0;
    // Six bytes, because EncryptStr enciphers the terminator along with the text. The result is
    // then Base64 of the raw cipher bytes.
    std::unique_ptr<char[]> raw(bf.EncryptString("hello", 6, &n));
    EXPECT_EQ(Str(ea), Encode(std::string(raw.get(), size_t(n))));
}

TEST(Encrypt, SizeProtocolAndFraming)
{
    TEncrypt e("GameKeyAbcde", false);
    const char data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The return value is the size still needed, and 0 means the output was written. A null buffer
    // of size 0 asks for the size.
    EXPECT_EQ(e.EncryptBinary(data, 0, nullptr, 0, false), 8u);
    EXPECT_EQ(e.EncryptBinary(data, 8, nullptr, 0, false), 16u);
    // Five bytes pad to eight, which make twelve Base64 characters, plus one for the terminator.
    EXPECT_EQ(e.EncryptBinary(data, 5, nullptr, 0, true), 13u);

    char small[12];
    std::memset(small, '#', sizeof small);
    EXPECT_EQ(e.EncryptBinary(data, 5, small, 12, true), 13u);  // too small: nothing written
    EXPECT_EQ(small[0], '#');
    char text[13];
    EXPECT_EQ(e.EncryptBinary(data, 5, text, 13, true), 0u);
    EXPECT_EQ(e.GetLastSize(), 13);
    EXPECT_EQ(text[12], '\0');
    EXPECT_EQ(std::strlen(text), 12u);

    // The length passed in leaves out the terminator, and the size that comes back is that of the
    // data without padding.
    EXPECT_EQ(e.DecryptBinary(text, 12, nullptr, 0, true), 5u);
    char plain[5];
    EXPECT_EQ(e.DecryptBinary(text, 12, plain, 5, true), 0u);
    EXPECT_EQ(e.GetLastSize(), 5);
    EXPECT_EQ(0, std::memcmp(plain, data, 5));

    char raw[16];
    EXPECT_EQ(e.EncryptBinary(data, 8, raw, 16, false), 0u);
    char back[8];
    EXPECT_EQ(e.DecryptBinary(raw, 16, back, 8, false), 0u);
    EXPECT_EQ(0, std::memcmp(back, data, 8));
}

TEST(Encrypt, StringRoundTrips)
{
    TEncrypt e("GameKeyAbcde", false);
    str empty = e.EncryptStr("");
    EXPECT_EQ(empty.bytes(), 12);  // one NUL byte -> 8 cipher bytes
    EXPECT_EQ(Str(e.DecryptStr(empty)), "");
    // The terminator counts, so "seven77" is exactly one block and needs a second for padding,
    // while "eight888" runs one byte into its second block.
    for (const char* text : {"a", "seven77", "eight888", "h\xC3\xA9llo w\xC3\xB6rld", "0123456789abcdefghij"}) {
        str cipher = e.EncryptStr(text);
        EXPECT_EQ(Str(e.DecryptStr(cipher)), text);
        EXPECT_EQ(cipher.bytes() % 4, 0);
    }
    // With its terminator this is 5001 bytes, padded to 5008, so the round trip runs over many
    // blocks.
    std::string longText(5000, 'x');
    EXPECT_EQ(Str(e.DecryptStr(e.EncryptStr(longText.c_str()))), longText);
    // Another key yields no readable text.
    TEncrypt other("OtherKeyZzzz", false);
    EXPECT_NE(Str(other.DecryptStr(e.EncryptStr("secret value"))), "secret value");
}

TEST(Encrypt, MalformedCipherTextDecryptsToNothing)
{
    TEncrypt e("GameKeyAbcde", false);
    // "QUJD" and "QUJDREVGRw==" are valid Base64, but decode to three and seven bytes, which is no
    // whole block. The others fail before or during decoding.
    for (const char* bad : {"", "A", "QUJD", "QUJDREVGRw==", "!!!!!!!!!!!!", "\xFF\xFE\xFD\xFC", "QUJD\xC3\xA9"})
        EXPECT_EQ(Str(e.DecryptStr(bad)), "") << bad;
    char out[32];
    EXPECT_EQ(e.DecryptBinary("abc", 3, out, sizeof out, false), 0u);
    // The 0 returned above is the same value as for success, so the last size is what shows that
    // nothing came out.
    EXPECT_EQ(e.GetLastSize(), 0);
    EXPECT_EQ(e.DecryptBinary(nullptr, 0, nullptr, 0, false), 0u);
}

TEST(Encrypt, KeyHandlingFollowsTheConfiguration)
{
    // The configuration is shared by the whole test program, so the old values are kept and put
    // back at the end. A setting that was absent comes back as an empty one.
    str oldKey = TPlatform::GetConfig(TPlatform::kEncryptionKey, "");
    str oldMode = TPlatform::GetConfig("encryption", "");
    TPlatform::SetConfig(TPlatform::kEncryptionKey, "ConfigKeyXyz");

    TEncrypt fromConfig, normalised(str("ConfigKeyXyz"), false), whole(str("ConfigKeyXyz"), true);
    EXPECT_EQ(Str(fromConfig.EncryptStr("v")), Str(normalised.EncryptStr("v")));
    // A key given without a mode follows the "encryption" setting, which at this point leaves it
    // normalised.
    EXPECT_EQ(Str(TEncrypt(str("ConfigKeyXyz")).EncryptStr("v")), Str(normalised.EncryptStr("v")));
    // "morethan12" uses the key text whole, of any length.
    TPlatform::SetConfig("encryption", "morethan12");
    // The setting is read when the object is made, so a new TEncrypt is needed to see the change.
    EXPECT_EQ(Str(TEncrypt().EncryptStr("v")), Str(whole.EncryptStr("v")));
    TEncrypt longKey(str("ALongerKeyTextOfTwentyFour"));
    EXPECT_EQ(Str(longKey.DecryptStr(longKey.EncryptStr("round trip"))), "round trip");

    TPlatform::SetConfig("encryption", oldMode);
    TPlatform::SetConfig(TPlatform::kEncryptionKey, oldKey);
}
