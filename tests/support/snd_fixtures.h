// Test helpers of the sound tests: Ogg Vorbis fixtures encoded with
// libvorbisenc, IMA4 ".caf" fixtures from a small IMA ADPCM encoder, a WAV
// reader for captured output and signal measurements.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Samples of channel ch at time t (seconds), -1 .. 1.
typedef std::function<float(int ch, double t)> TSndSignal;

TSndSignal sndSine(double hz, float amplitude);

// An Ogg Vorbis file of the signal.
std::vector<unsigned char> sndMakeOgg(int channels, int rate, double seconds, TSndSignal signal,
                                      float quality = 0.5f);

// 16-bit interleaved PCM of the signal.
std::vector<int16_t> sndMakePcm(int channels, int rate, double seconds, TSndSignal signal);

// An IMA4 CAF file of interleaved PCM (whole packets of 64 frames; the tail
// is padded with silence). decoded receives what a decoder must produce.
std::vector<unsigned char> sndMakeCafIma4(std::vector<int16_t> const& pcm, int channels, double rate,
                                          std::vector<int16_t>* decoded = nullptr);

bool sndWriteFile(std::string const& path, std::vector<unsigned char> const& bytes);

// A 16-bit PCM WAV file (plain or extensible header).
struct TSndWav {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;   // interleaved
    size_t Frames() const { return channels ? samples.size() / channels : 0; }
};
bool sndReadWav(std::string const& path, TSndWav* wav);

// Root mean square of channel ch over [start, start + count) frames.
double sndRms(TSndWav const& wav, int ch, size_t start, size_t count);
// Amplitude of the hz component of channel ch over the frames (Goertzel).
double sndToneAmplitude(TSndWav const& wav, int ch, size_t start, size_t count, double hz);
