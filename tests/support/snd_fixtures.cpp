// Sound fixtures for tests: Vorbis encoding, an IMA4 encoder that mirrors the
// decoder exactly, CAF writing, WAV reading and tone measurements.
#include "snd_fixtures.h"
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vorbis/vorbisenc.h>

// Makes sound data for tests and measures recorded sound. A signal, a function of channel and time
// in seconds, is sampled into interleaved 16-bit PCM or encoded straight to Ogg Vorbis; PCM can
// further be packed as IMA4 in a CAF file. The IMA4 encoder rebuilds each sample as it goes, so
// the expected decoder output comes out together with the file. On the other side, a 16-bit WAV is
// read into a TSndWav, and its level or the strength of one tone is measured over a window of
// frames.
TSndSignal sndSine(double hz, float amplitude)
{
    return [hz, amplitude](int, double t) { return (float)(amplitude * std::sin(2.0 * M_PI * hz * t)); };
}

std::vector<int16_t> sndMakePcm(int channels, int rate, double seconds, TSndSignal signal)
{
    size_t frames = (size_t)std::lround(seconds * rate);
    std::vector<int16_t> pcm(frames * channels);
    for (size_t i = 0; i < frames; ++i)
        for (int ch = 0; ch < channels; ++ch) {
            float v = signal(ch, (double)i / rate);
            // Clamping keeps the cast within 16 bits. Scaling by 32767 maps -1 to -32767, so
            // -32768 does not occur.
            v = v > 1.0f ? 1.0f : v < -1.0f ? -1.0f : v;
            pcm[i * channels + ch] = (int16_t)std::lround(v * 32767.0f);
        }
    return pcm;
}

static void AppendPage(std::vector<unsigned char>& out, ogg_page const& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

std::vector<unsigned char> sndMakeOgg(int channels, int rate, double seconds, TSndSignal signal, float quality)
{
    std::vector<unsigned char> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Settings the encoder does not accept give an empty vector; only the info structure exists
    // yet and needs clearing.
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The stream's serial number is fixed, so it does not vary between runs.
    ogg_stream_init(&os, 4242);
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    // Flushing ends the page after the three header packets, because Vorbis in Ogg requires audio
    // to begin on a fresh page.
    while (ogg_stream_flush(&os, &page))
        AppendPage(out, page);

    size_t frames = (size_t)std::lround(seconds * rate);
    size_t done = 0;
    bool eos = false;
    while (!eos) {
        // Feeds blocks of at most 1024 frames: 2500 frames go in as 1024, 1024 and 452, and then
        // comes a pass with n = 0.
        size_t n = frames - done < 1024 ? frames - done : 1024;
        if (n == 0) {
            // A count of 0 tells the encoder that the signal has ended, so it releases its last
            // blocks and marks the final packet.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, (int)n);
            for (size_t i = 0; i < n; ++i)
                for (int ch = 0; ch < channels; ++ch)
                    buffer[ch][i] = signal(ch, (double)(done + i) / rate);
            vorbis_analysis_wrote(&vd, (int)n);
            done += n;
        }
        // Drains all that is ready before more input: blocks become packets, packets become pages.
        // One input block may yield no packet or several.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page)) {
                    AppendPage(out, page);
                    if (ogg_page_eos(&page))
                        eos = true;
                }
            }
        }
        // Ends the loop after the closing pass even when no page with the end mark came out; the
        // flush below writes what is still held.
        if (n == 0)
            break;
    }
    while (ogg_stream_flush(&os, &page))
        AppendPage(out, page);
    ogg_stream_clear(&os);
    // The block and the analysis state refer to vi, so vi is cleared last.
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// ---- IMA4 ------------------------------------------------------------------

static const int kStep[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// The step index moves by the nibble's size and ignores its sign bit: sizes 0 to 3 lower it by 1,
// sizes 4 to 7 raise it by 2 to 8.
static const int kIndex[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

static int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// One 34-byte block of 64 samples (every stride-th of in); out receives the
// decoder's reconstruction.
static void EncodeBlock(const int16_t* in, int stride, int& predictor, int& index, unsigned char* block,
                        int16_t* out)
{
    // The header has room for the top nine bits of the predictor, with the step index in the low
    // seven. A predictor of 1000 is cut to 896 (0x0380); with index 5 the header is 0x0385.
    int16_t headerPredictor = (int16_t)(uint16_t)((uint16_t)(int16_t)predictor & 0xFF80);
    predictor = headerPredictor;   // the decoder restarts from the header
    uint16_t header = (uint16_t)(((uint16_t)headerPredictor & 0xFF80) | (index & 0x7F));
    block[0] = (unsigned char)(header >> 8);
    block[1] = (unsigned char)(header & 0xFF);
    std::memset(block + 2, 0, 32);
    for (int i = 0; i < 64; ++i) {
        int step = kStep[index];
        int diff = in[i * stride] - predictor;
        int nibble = 0;
        if (diff < 0) {
            nibble = 8;
            diff = -diff;
        }
        // Measures the difference in whole, half and quarter steps. With step 16 and difference
        // 20, the whole step fits and leaves 4, the half (8) does not, the quarter (4) does:
        // nibble 5. It is rebuilt below as 2 + 16 + 4 = 22.
        int s = step;
        if (diff >= s) { nibble |= 4; diff -= s; }
        s >>= 1;
        if (diff >= s) { nibble |= 2; diff -= s; }
        s >>= 1;
        if (diff >= s) nibble |= 1;
        // Reconstruct exactly as the decoder does.
        int d = step >> 3;
        if (nibble & 4) d += step;
        if (nibble & 2) d += step >> 1;
        if (nibble & 1) d += step >> 2;
        // The next difference is taken from the rebuilt value, not the input, so the encoder stays
        // level with the decoder and rounding errors do not pile up.
        predictor = Clamp(nibble & 8 ? predictor - d : predictor + d, -32768, 32767);
        index = Clamp(index + kIndex[nibble], 0, 88);
        out[i * stride] = (int16_t)predictor;
        // The earlier sample of each pair goes in the low half of the byte. The OR relies on the
        // block having been zeroed.
        block[2 + i / 2] |= (unsigned char)(i % 2 == 0 ? nibble : nibble << 4);
    }
}

static void PutBe32(std::vector<unsigned char>& v, uint32_t x)
{
    for (int s = 24; s >= 0; s -= 8)
        v.push_back((unsigned char)(x >> s));
}

static void PutBe64(std::vector<unsigned char>& v, uint64_t x)
{
    PutBe32(v, (uint32_t)(x >> 32));
    PutBe32(v, (uint32_t)x);
}

std::vector<unsigned char> sndMakeCafIma4(std::vector<int16_t> const& pcm, int channels, double rate,
                                          std::vector<int16_t>* decoded)
{
    size_t frames = pcm.size() / channels;
    // Rounds up to whole packets: 100 frames make 2 packets, the last 28 frames being silence.
    size_t packets = (frames + 63) / 64;
    std::vector<int16_t> padded(packets * 64 * channels, 0);
    std::copy(pcm.begin(), pcm.begin() + frames * channels, padded.begin());
    std::vector<int16_t> recon(padded.size(), 0);
    std::vector<unsigned char> data;
    // State for two channels, carried from packet to packet; channels must be 1 or 2.
    int predictor[2] = {0, 0}, index[2] = {0, 0};
    for (size_t p = 0; p < packets; ++p)
        for (int ch = 0; ch < channels; ++ch) {
            unsigned char block[34];
            // Samples are interleaved: packet 1 of channel 1 in stereo starts at 64 * 2 + 1 = 129
            // and steps by 2. In the file each channel has its own block, one after the other
            // within a packet.
            size_t base = p * 64 * channels + ch;
            EncodeBlock(&padded[base], channels, predictor[ch], index[ch], block, &recon[base]);
            data.insert(data.end(), block, block + 34);
        }
    // Includes the padding, so it is longer than pcm unless the frames divide evenly by 64.
    if (decoded)
        *decoded = recon;

    std::vector<unsigned char> file = {'c', 'a', 'f', 'f', 0, 1, 0, 0};
    file.insert(file.end(), {'d', 'e', 's', 'c'});
    // The size of the description: 8 bytes of rate, 4 of format name and five 4-byte numbers make
    // 32.
    PutBe64(file, 32);
    uint64_t rateBits;
    std::memcpy(&rateBits, &rate, 8);
    PutBe64(file, rateBits);
    file.insert(file.end(), {'i', 'm', 'a', '4'});
    PutBe32(file, 0);                      // flags
    PutBe32(file, 34u * channels);         // bytes per packet
    PutBe32(file, 64);                     // frames per packet
    PutBe32(file, (uint32_t)channels);
    PutBe32(file, 0);                      // bits per channel
    file.insert(file.end(), {'f', 'r', 'e', 'e'});   // an unknown chunk to skip
    PutBe64(file, 5);
    file.insert(file.end(), 5, 0);
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    // The chunk size also counts the 4 bytes of the edit count.
    PutBe64(file, data.size() + 4);
    PutBe32(file, 0);                      // edit count
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

bool sndWriteFile(std::string const& path, std::vector<unsigned char> const& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may fail to reach the disk only at closing, so its result counts too. fclose
    // stands first so that the file is closed even after a short write.
    return std::fclose(f) == 0 && ok;
}

// ---- WAV and measurements --------------------------------------------------

static uint32_t Le32(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24);
}

bool sndReadWav(std::string const& path, TSndWav* wav)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) || std::memcmp(bytes.data() + 8, "WAVE", 4))
        return false;
    size_t pos = 12;
    int bits = 0;
    while (pos + 8 <= bytes.size()) {
        uint32_t size = Le32(&bytes[pos + 4]);
        const unsigned char* body = &bytes[pos + 8];
        size_t avail = bytes.size() - (pos + 8);
        // The format has to come before the data: bits stays 0 until it is seen, and data then
        // makes the read fail. On failure wav may already hold the channels and rate.
        if (!std::memcmp(&bytes[pos], "fmt ", 4) && avail >= 16) {
            wav->channels = body[2] | (body[3] << 8);
            wav->rate = (int)Le32(body + 4);
            bits = body[14] | (body[15] << 8);
        } else if (!std::memcmp(&bytes[pos], "data", 4)) {
            // The writer may not have patched the size of an unfinished file.
            size_t count = size == 0 || size > avail ? avail : size;
            if (bits != 16)
                return false;
            wav->samples.resize(count / 2);
            for (size_t i = 0; i < count / 2; ++i)
                wav->samples[i] = (int16_t)(body[2 * i] | (body[2 * i + 1] << 8));
            return wav->channels > 0;
        }
        // Chunks start at even offsets: a body of 5 bytes moves on by 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1);
    }
    return false;
}

double sndRms(TSndWav const& wav, int ch, size_t start, size_t count)
{
    double sum = 0.0;
    size_t n = 0;
    // A window running past the end is cut short, and the mean is taken over the n frames really
    // read; with none the result is 0.
    for (size_t i = start; i < start + count && i < wav.Frames(); ++i, ++n) {
        double v = wav.samples[i * wav.channels + ch] / 32768.0;
        sum += v * v;
    }
    return n ? std::sqrt(sum / n) : 0.0;
}

double sndToneAmplitude(TSndWav const& wav, int ch, size_t start, size_t count, double hz)
{
    // The Goertzel method: a two-value recurrence tuned to hz gives the strength of that one
    // frequency without a full transform.
    double w = 2.0 * M_PI * hz / wav.rate;
    double coeff = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    size_t n = 0;
    for (size_t i = start; i < start + count && i < wav.Frames(); ++i, ++n) {
        double s = wav.samples[i * wav.channels + ch] / 32768.0 + coeff * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    if (n == 0)
        return 0.0;
    // Rounding can push a power near zero slightly below it, hence the guard before the root. A
    // sine of amplitude 0.5 over 1000 frames sums to about 250, and 2 * 250 / 1000 gives 0.5 back;
    // this is most exact when the window holds whole periods.
    double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return 2.0 * std::sqrt(power > 0 ? power : 0) / n;
}
