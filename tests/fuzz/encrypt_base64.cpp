// Fuzz target: Base64 decoding and decryption of outside text (saved values,
// the cheat code from the command line). Any input must decode or be refused
// without reading or writing outside its buffers.
#include "cv/encrypt.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ZI50;
    static TEncrypt cipher(str("FuzzKeyAbcde"), false);

    // Base64 alone, into a buffer of exactly the size it asks for.
    std::vector<unsigned char> decoded(Base64DecodeGetLength(size) + 1);
    unsigned long n = Base64Decode(decoded.data(), data, size);
    if (n > Base64DecodeGetLength(size))
        __builtin_trap();
    if (n > 0) {
        // What decodes must encode back to something that decodes the same.
        std::vector<char> text(Base64EncodeGetLength(n));
        unsigned long m = Base64Encode(text.data(), decoded.data(), n);
        std::vector<unsigned char> again(Base64DecodeGetLength(m) + 1);
        if (Base64Decode(again.data(), text.data(), m) != n || std::memcmp(again.data(), decoded.data(), n) != 0)
            __builtin_trap();
    }

    // Decryption of raw and text cipher text through the size protocol.
    for (bool fromText : {false, true}) {
        unsigned need = cipher.DecryptBinary(data, unsigned(size), nullptr, 0, fromText);
        std::vector<char> plain(need);
        if (cipher.DecryptBinary(data, unsigned(size), plain.data(), need, fromText) != 0)
            __builtin_trap();
    }
    str text(reinterpret_cast<const char*>(data), (unsigned long)size);
    str plain = cipher.DecryptStr(text);
    (void)plain;
    return 0;
}
