// Fuzz target: "user:hiscore.dat". First byte even: the rest is the file as
// stored. First byte odd: the rest is the saved text, which the target
// encrypts with a matching checksum, so that the XML reader is reached.
// Loading must never fail hard; a client that loaded something must save
// and load it again to the same tables.
#include "cv/cvhiscores.h"
#include "cv/encrypt.h"
#include "cv/file.h"
#include "cv/platform.h"
#include "fuzz_input.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

using namespace ZI50;

namespace {

const char kKey[] = "qmtwrnzkPXVD";

const std::string& Folder()
{
    static const std::string& folder = [] () -> const std::string& {
        TPlatform::SetConfig(TPlatform::kEncryptionKey, kKey);
        return fuzzinput::PrivateUserDir("hiscore");
    }();
    return folder;
}

std::string Encrypt(TEncrypt& cipher, const void* data, unsigned length)
{
    unsigned size = cipher.EncryptBinary(data, length, nullptr, 0, false);
    std::string out(size, '\0');
    if (size)
        cipher.EncryptBinary(data, length, &out[0], size, false);
    return out;
}

// What a client holds, as text: rows of two modes and the medal count.
std::string Summary(TCvHiscores& c)
{
    std::string out;
    for (const char* mode : {"m1", "m2"}) {
        c.SetProperty(TCvHiscores::kGameMode, mode);
        for (int i = 0; i < c.GetScoreCount(true); ++i) {
            int rank = 0, score = 0;
            str name;
            c.GetScore(true, i, &rank, &name, nullptr, &score, nullptr);
            out += std::to_string(rank) + "," + std::to_string(score) + "," + name.std_str() + ";";
        }
    }
    c.SetProperty(TCvHiscores::kPlayerName, "p");
    return out + std::to_string(c.GetNumMedalsEarned());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // Each input starts from an empty folder: the damaged copies earlier
    // inputs left aside would pile up and every save would look past them.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(Folder(), ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    const std::string path = Folder() + "/hiscore.dat";
    std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        // Keyed once: a key schedule costs as much as reading a small file.
        static TEncrypt& cipher = *new TEncrypt(kKey);
        std::string image = Encrypt(cipher, body.c_str(), (unsigned)body.size() + 1);
        unsigned char sum[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < image.size(); ++i)
            sum[i % 4] ^= (unsigned char)image[i];
        body = image + Encrypt(cipher, sum, 4);
    }
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(body.data(), (std::streamsize)body.size());
    }
    std::string first;
    {
        TCvHiscores client(false);
        first = Summary(client);
        // Saving what was read, then reading it back, keeps it.
        TCvHiscores writer(true);
        writer.SetProperty(TCvHiscores::kPlayerName, "p");
        writer.ClearPlayerData("nobody-at-all");
    }
    TCvHiscores again(false);
    std::string second = Summary(again);
    if (second != first) {
        fprintf(stderr, "FIRST[%s]\nSECOND[%s]\n", first.c_str(), second.c_str());
        abort();
    }
    return 0;
}
