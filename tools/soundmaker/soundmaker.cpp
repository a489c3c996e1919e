// soundmaker IN.snd OUT.ogg: renders a sound description (see synth.cpp) and
// encodes it as Ogg Vorbis (quality 0.4). Depends on: libvorbisenc, libogg.
#include "synth.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vorbis/vorbisenc.h>

namespace {

// Turns rendered samples into an Ogg Vorbis file. main parses the description, renders it to
// interleaved floats and hands them to Encode, which feeds the encoder in chunks; finished packets
// go into the Ogg stream, and this function writes out the pages that result. Without flush only
// pages that libogg considers full are written and the rest waits for more packets; with flush the
// remainder goes out too. A short write ends it with false.
bool WritePages(ogg_stream_state& os, FILE* f, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page))
    {
        if (fwrite(page.header, 1, page.header_len, f) != size_t(page.header_len) ||
            fwrite(page.body, 1, page.body_len, f) != size_t(page.body_len))
            return false;
    }
    return true;
}

bool Encode(const soundmaker::TSound& sound, const std::vector<float>& samples, FILE* f)
{
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, sound.channels, sound.rate, 0.4f) != 0)
        return false;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "tarrowin soundmaker");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x74617277);   // fixed serial: the same input gives the same file
    ogg_packet header, comment, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    // Vorbis wants the audio to begin on a fresh page, so the headers are flushed out before the
    // first samples.
    bool ok = WritePages(os, f, true);

    const size_t frames = samples.size() / sound.channels;
    const size_t chunk = 1024;
    // The last pass writes no samples: that marks the end of the stream, which
    // flushes the final blocks (without it a short sound comes out empty).
    for (size_t pos = 0; ok; pos += chunk)
    {
        // 2500 frames go in as 1024, 1024, 452 and then 0. pos is 3072 by then, and the comparison
        // keeps the unsigned subtraction from wrapping.
        size_t n = pos < frames ? std::min(chunk, frames - pos) : 0;
        if (n == 0)
            vorbis_analysis_wrote(&vd, 0);   // end of stream
        else
        {
            // The encoder wants one array per channel, while samples holds the channels of a frame
            // side by side.
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < sound.channels; ++c)
                    buf[c][i] = samples[(pos + i) * sound.channels + c];
            vorbis_analysis_wrote(&vd, int(n));
        }
        // The encoder holds samples back until a block is complete, so one chunk can give no block
        // or several.
        while (ok && vorbis_analysis_blockout(&vd, &vb) == 1)
        {
            // No packet is asked for here, because the bitrate manager below hands the packets
            // out.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op))
            {
                ogg_stream_packetin(&os, &op);
                ok = WritePages(os, f, false);
            }
        }
        if (n == 0)
            break;
    }
    ok = ok && WritePages(os, f, true);
    // Reached after a write error as well. The block depends on the dsp state and that on vi, so
    // they are cleared in reverse order of their set-up.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: soundmaker IN.snd OUT.ogg\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in)
    {
        std::cerr << "soundmaker: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    soundmaker::TSound sound;
    std::string error;
    if (!soundmaker::Parse(text.str(), sound, error))
    {
        std::cerr << argv[1] << ": " << error << "\n";
        return 1;
    }
    std::vector<float> samples = soundmaker::Render(sound);
    // Encoding goes to a temporary name, so a failure does not damage an existing OUT.
    std::string tmp = std::string(argv[2]) + ".tmp";
    FILE* f = fopen(tmp.c_str(), "wb");
    if (!f)
    {
        std::cerr << "soundmaker: cannot write " << tmp << "\n";
        return 1;
    }
    bool ok = Encode(sound, samples, f);
    // Closes the file whatever Encode returned; closing can still fail on buffered data.
    ok = (fclose(f) == 0) && ok;
    // The rename is tried only after a good encode and close; otherwise the temporary file is
    // removed.
    if (!ok || rename(tmp.c_str(), argv[2]) != 0)
    {
        remove(tmp.c_str());
        std::cerr << "soundmaker: encoding " << argv[2] << " failed\n";
        return 1;
    }
    return 0;
}
