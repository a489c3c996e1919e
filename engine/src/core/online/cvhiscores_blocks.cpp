// The bytes of a saved-score file read block by block. The body is
// enciphered in 8-byte blocks, each on its own, so a changed byte garbles
// the text of its block alone: a block whose text holds bytes no saved text
// has (control characters, broken UTF-8, a zero before the end) was changed.
// One such block is put right when the checksum says which bits changed: the
// checksum is the exclusive or of the body's bytes by their place modulo 4,
// so its difference names the changed bits of each of the four byte columns,
// and each column's change lies at one of its two places in the block; the
// way that deciphers to text is the block as written. Other damage (a change
// in several places, the checksum block itself, a cut) leaves the damaged
// blocks' text out, for the reader to drop the entries it touched.
// Depends on: cvhiscores_data.h, cv/encrypt.h.
#include "core/online/cvhiscores_data.h"

#include <algorithm>
#include <cstring>

namespace ZI50 {

namespace {

const size_t kBlock = 8;

// The bytes of raw (text, its zero byte and the pad bytes) no saved text
// holds. A broken UTF-8 sequence is marked at the byte that breaks it, so
// that a character cut by a damaged block marks only that block.
std::vector<bool> HsOddBytes(const std::string& raw)
{
    const size_t n = raw.size();
    std::vector<bool> odd(n, false);
    // The end as written: the zero byte, then p bytes of value p (1 to 8).
    size_t end = n;
    const unsigned p = n ? (unsigned char)raw[n - 1] : 0;
    if (p >= 1 && p <= kBlock && n > p && raw[n - p - 1] == '\0' &&
        raw.find_first_not_of(char(p), n - p) == std::string::npos)
        end = n - p - 1;
    for (size_t i = 0; i < end;)
    {
        const unsigned char c = (unsigned char)raw[i];
        size_t follow = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 0;
        if (c < 0x80)
        {
            if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F)
                odd[i] = true;  // (a byte that broke the sequence before it is marked already)
            ++i;
            continue;
        }
        if (follow == 0)
        {
            odd[i++] = true;  // a continuation byte without its lead, or no lead at all
            continue;
        }
        size_t k = 1;
        while (k <= follow && i + k < end && ((unsigned char)raw[i + k] & 0xC0) == 0x80)
            ++k;
        if (k <= follow)
        {
            odd[i + k < end ? i + k : i] = true;
            i += k < end - i ? k : end - i;
            continue;
        }
        i += follow + 1;
    }
    return odd;
}

// The blocks of raw that hold an odd byte.
std::vector<size_t> HsOddBlocks(const std::string& raw)
{
    const std::vector<bool> odd = HsOddBytes(raw);
    std::vector<size_t> blocks;
    for (size_t i = 0; i < odd.size(); ++i)
        if (odd[i] && (blocks.empty() || blocks.back() != i / kBlock))
            blocks.push_back(i / kBlock);
    return blocks;
}

// The text of raw up to its zero byte (all of it when none ends it), the
// bytes of the damaged blocks made control characters, which no entry
// written by this program holds: every line they touch is refused.
std::string HsText(std::string raw, const std::vector<size_t>& damaged)
{
    for (size_t b : damaged)
        for (size_t i = b * kBlock; i < (b + 1) * kBlock && i < raw.size(); ++i)
            raw[i] = '\x01';
    const size_t p = raw.empty() ? 0 : (unsigned char)raw.back();
    if (damaged.empty() || damaged.back() != (raw.size() - 1) / kBlock)
    {
        size_t zero = p >= 1 && p <= kBlock && raw.size() > p ? raw.size() - p - 1 : std::string::npos;
        if (zero != std::string::npos && raw[zero] == '\0')
            raw.resize(zero);
    }
    return raw;
}

// The checksum's difference: the changed bits of each of the four byte columns.
struct THsDiff
{
    unsigned char bytes[4];
    THsDiff(uint32_t sum, const std::string& check)
    {
        std::memcpy(bytes, &sum, 4);
        for (unsigned k = 0; k < 4; ++k)
            bytes[k] ^= (unsigned char)check[k];
    }
    // Columns the change left alone have one way; the others two each.
    bool Redundant(unsigned ways) const
    {
        for (unsigned k = 0; k < 4; ++k)
            if (bytes[k] == 0 && ((ways >> k) & 1))
                return true;
        return false;
    }
};

// The body with block b changed back by the checksum's difference: column
// k's change at place k of the block when bit k of ways is set, else at
// place k + 4.
std::string HsChanged(const std::string& body, size_t b, const unsigned char diff[4], unsigned ways)
{
    std::string out = body;
    for (unsigned k = 0; k < 4; ++k)
        out[b * kBlock + k + ((ways >> k) & 1 ? 0 : 4)] ^= char(diff[k]);
    return out;
}

// The one of the texts a repair could give that is the text as written:
// garbage that happens to read as text seldom parses as this program writes
// it, and seldom is all ASCII where the written text was. False when none,
// or two that rank alike, are left.
bool HsPickRepair(std::vector<std::string> texts, std::string* picked)
{
    // Ranked by the entries read as written (most first), then by the bytes
    // beyond ASCII (fewest first).
    std::vector<std::pair<std::pair<long, size_t>, std::string>> ranked;
    for (const std::string& t : texts)
    {
        TCvSavedScores read;
        long entries = cvHiscoreParseSaved(HsText(t, {}), &read, true) ? 1 : 0;
        for (const auto& table : read.mTables)
            entries += 2 * long(table.second->mRows.size());
        for (const auto& list : read.mMedals)
            entries += 2 * long(list.second->mMedals.size());
        entries += 2 * long(read.mAccounts.size());
        size_t high = 0;
        for (char c : t)
            high += (unsigned char)c >= 0x80;
        ranked.push_back({{-entries, high}, t});
    }
    std::sort(ranked.begin(), ranked.end());
    ranked.erase(std::unique(ranked.begin(), ranked.end()), ranked.end());
    if (ranked.empty() || (ranked.size() > 1 && ranked[0].first == ranked[1].first))
        return false;
    *picked = ranked[0].second;
    return true;
}

// The checksum a checksum block holds, "" when the block is not one as this
// program writes it: four checksum bytes, then four pad bytes of value 4.
// The cipher's own unpadding reads the last byte alone, so one damaged
// checksum block in 256 would pass it as a (wrong) checksum, and the repair
// would then change a block that was never damaged.
std::string HsCheck(TEncrypt& cipher, const std::string& block)
{
    const std::string plain = cvHiscoreDecryptBlocks(cipher, block, 1);
    if (plain.size() != kBlock || plain.compare(4, 4, std::string(4, '\x04')) != 0)
        return std::string();
    return plain.substr(0, 4);
}

bool HsRepairQuiet(TEncrypt& cipher, const std::string& body, const std::string& raw, uint32_t sum,
                   const std::string& check, std::string* repaired)
{
    const THsDiff diff(sum, check);
    std::vector<std::string> candidates;
    for (size_t b = 0; b < body.size() / kBlock; ++b)
        for (unsigned ways = 0; ways < 16; ++ways)
        {
            if (diff.Redundant(ways))
                continue;
            // The block alone, judged with its neighbours.
            std::string block = HsChanged(body.substr(b * kBlock, kBlock), 0, diff.bytes, ways);
            std::string text = raw;
            text.replace(b * kBlock, kBlock, cvHiscoreDecryptBlocks(cipher, block, 1));
            const size_t from = b > 0 ? (b - 1) * kBlock : 0;
            const std::vector<size_t> odd = HsOddBlocks(text.substr(from, (b > 0 ? 3 : 2) * kBlock));
            bool own = false;
            for (size_t o : odd)
                own = own || o == (b > 0 ? 1u : 0u);
            if (!own)
                candidates.push_back(text);
        }
    // The text as read is one of them (it reads as text): the change is elsewhere.
    candidates.erase(std::remove(candidates.begin(), candidates.end(), raw), candidates.end());
    std::vector<std::string> parsing;
    for (const std::string& t : candidates)
    {
        TCvSavedScores scratch;
        if (cvHiscoreParseSaved(HsText(t, {}), &scratch, true))
            parsing.push_back(t);
    }
    return HsPickRepair(parsing, repaired);
}

} // namespace

std::string cvHiscoreEncrypt(TEncrypt& cipher, const void* data, unsigned length)
{
    unsigned size = cipher.EncryptBinary(data, length, nullptr, 0, false);
    std::string out(size, '\0');
    if (size == 0 || cipher.EncryptBinary(data, length, &out[0], size, false) != 0)
        return std::string();
    return out;
}

std::string cvHiscoreDecrypt(TEncrypt& cipher, const void* data, unsigned length)
{
    unsigned size = cipher.DecryptBinary(data, length, nullptr, 0, false);
    std::string out(size, '\0');
    if (size == 0 || cipher.DecryptBinary(data, length, &out[0], size, false) != 0)
        return std::string();
    return out;
}

std::string cvHiscoreDecryptBlocks(TEncrypt& cipher, const std::string& bytes, size_t blocks)
{
    // A block of pad bytes enciphered by the same key goes after them, so
    // that the pad rule reads that block alone, whatever the others hold.
    const std::string padBlock = cvHiscoreEncrypt(cipher, "", 0);
    if (blocks == 0 || padBlock.size() != kBlock)
        return std::string();
    std::string data = bytes.substr(0, blocks * kBlock) + padBlock;
    return cvHiscoreDecrypt(cipher, data.data(), (unsigned)data.size());
}

TSavedText cvHiscoreOpenSaved(TEncrypt& cipher, const std::string& bytes)
{
    TSavedText out;
    const size_t blocks = bytes.size() / kBlock;
    if (blocks < 2)
        return out;
    // A file of whole blocks ends in its checksum block.
    const bool laidOut = bytes.size() % kBlock == 0;
    std::string body = bytes.substr(0, (laidOut ? blocks - 1 : blocks) * kBlock);
    const std::string check = laidOut ? HsCheck(cipher, bytes.substr(body.size(), kBlock)) : std::string();
    const uint32_t sum = ComputeChecksum((const unsigned char*)body.data(), body.size());
    out.intact = check.size() == 4 && std::memcmp(check.data(), &sum, 4) == 0;
    std::string raw = cvHiscoreDecryptBlocks(cipher, body, body.size() / kBlock);
    if (out.intact)
    {
        out.text = HsText(raw, {});
        return out;
    }
    std::vector<size_t> odd = HsOddBlocks(raw);
    if (laidOut && check.size() != 4)
    {
        // The last block reads as text: a file cut at a block's end, whose
        // checksum block went with its tail.
        const std::string tail = cvHiscoreDecryptBlocks(cipher, bytes.substr(body.size()), 1);
        if (tail.size() == kBlock && HsOddBlocks(raw + tail).size() == odd.size())
        {
            body = bytes;
            raw += tail;
        }
    }
    // A change in one block may show in the next as well (a character cut
    // in two), or only there: each of up to two odd blocks, and the block
    // before them, is tried.
    std::string repaired;
    if (check.size() == 4 && !odd.empty() && odd.size() <= 2 && odd.back() - odd.front() <= 1)
    {
        const THsDiff diff(sum, check);
        std::vector<std::string> candidates;
        for (size_t b = odd.front() > 0 ? odd.front() - 1 : 0; b <= odd.back(); ++b)
            for (unsigned ways = 0; ways < 16; ++ways)
            {
                if (diff.Redundant(ways))
                    continue;
                std::string candidate = HsChanged(body, b, diff.bytes, ways);
                std::string text = cvHiscoreDecryptBlocks(cipher, candidate, candidate.size() / kBlock);
                if (HsOddBlocks(text).empty())
                    candidates.push_back(text);
            }
        if (HsPickRepair(candidates, &repaired))
        {
            out.repaired = true;
            out.text = HsText(repaired, {});
            return out;
        }
    }

    // A changed block that deciphers to text (rarely) shows only in the
    // checksum: each block is tried, and the change that leaves its block
    // text and the whole text parsing as written is the one.
    if (check.size() == 4 && odd.empty() && HsRepairQuiet(cipher, body, raw, sum, check, &repaired))
    {
        out.repaired = true;
        out.text = HsText(repaired, {});
        return out;
    }
    out.damagedBlocks = int(odd.size());
    out.text = HsText(raw, odd);
    return out;
}

} // namespace ZI50
