// A small additive synthesiser for the bundle's sounds: voices with a waveform,
// a pitch glide, an attack/decay/release envelope, and note sequences for loops.
// Depends on nothing but the C++ library.
#pragma once
#include <string>
#include <vector>

namespace soundmaker {

enum class EWave { Sine, Square, Triangle, Saw, Noise, Soft };

// One sounding event: a waveform gliding from freq to freqEnd over its length.
struct TVoice
{
    EWave wave = EWave::Sine;
    double start = 0;      // seconds
    double length = 0.1;   // seconds
    double freq = 440;     // Hz at the start
    double freqEnd = 440;  // Hz at the end
    double gain = 0.5;
    double attack = 0.005; // seconds
    double release = 0.05; // seconds before the end where the level falls to 0
    double pan = 0;        // -1 left .. 1 right (stereo files only)
    double decay = 0;      // seconds for the level to fall to 1/e after the attack; 0 = held
};

struct TSound
{
    int rate = 22050;
    int channels = 1;
    double seconds = 0;    // 0: as long as the last voice
    std::vector<TVoice> voices;
};

// Reads a description (see soundmaker.cpp for the language). On failure returns
// false and puts a message with the line number in error.
bool Parse(const std::string& text, TSound& out, std::string& error);

// Renders interleaved samples in -1..1, clipped softly.
std::vector<float> Render(const TSound& sound);

} // namespace soundmaker
