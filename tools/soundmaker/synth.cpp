// Description parser and renderer of the sound maker.
#include "synth.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>

namespace soundmaker {
namespace {

// Turns a line-based text description into a flat list of voices, then mixes that list into float
// samples. Parse reads one statement at a time and appends to TSound::voices; a track is expanded
// there into one voice per sounding note, so Render knows nothing of tracks or tempo. Render adds
// each voice into a zeroed buffer, taking raw waveform values from Oscillator and shaping them
// with envelope, gain and pan. The range checks on rate, channels and length are made in Parse,
// and Render relies on them.
const double kPi = 3.14159265358979323846;

// Note names such as "A4", "C#5", "Eb3"; a plain number is taken as Hz.
bool NoteFrequency(const std::string& name, double& hz)
{
    // Semitones from the A of the same octave. Octave numbers change at C, so C to G lie below A
    // and only B lies above it.
    static const std::map<char, int> kSemitone = {
        {'C', -9}, {'D', -7}, {'E', -5}, {'F', -4}, {'G', -2}, {'A', 0}, {'B', 2}};
    if (name.empty())
        return false;
    auto it = kSemitone.find(char(toupper(name[0])));
    if (it == kSemitone.end())
    {
        // The whole string must be a positive number: "440" passes, "440x" leaves end on the x and
        // fails.
        char* end = nullptr;
        hz = strtod(name.c_str(), &end);
        return end && *end == 0 && hz > 0;
    }
    int semis = it->second;
    size_t i = 1;
    if (i < name.size() && name[i] == '#') { ++semis; ++i; }
    else if (i < name.size() && name[i] == 'b') { --semis; ++i; }
    if (i >= name.size() || !isdigit((unsigned char)name[i]))
        return false;
    int octave = atoi(name.c_str() + i);
    // Equal temperament around A4 = 440 Hz. Eb3 gives -5 - 1 - 12 = -18 semitones, so 440 *
    // 2^(-1.5), about 155.6 Hz.
    hz = 440.0 * std::pow(2.0, (semis + (octave - 4) * 12) / 12.0);
    return true;
}

bool WaveFromName(const std::string& s, EWave& w)
{
    static const std::map<std::string, EWave> kWaves = {
        {"sine", EWave::Sine}, {"square", EWave::Square}, {"triangle", EWave::Triangle},
        {"saw", EWave::Saw}, {"noise", EWave::Noise}, {"soft", EWave::Soft}};
    auto it = kWaves.find(s);
    if (it == kWaves.end())
        return false;
    w = it->second;
    return true;
}

// Reads "key value" options after a voice or track head into v.
bool ReadOptions(std::istringstream& in, TVoice& v, std::string& error)
{
    // Options may come in any order until the stream ends, and a repeated one overrides the
    // earlier value. Keys that are absent leave v as the caller set it.
    std::string key;
    while (in >> key)
    {
        double value = 0;
        std::string word;
        if (key == "to")
        {
            if (!(in >> word) || !NoteFrequency(word, v.freqEnd)) { error = "bad glide target"; return false; }
            continue;
        }
        if (!(in >> value)) { error = "missing value after " + key; return false; }
        if (key == "gain") v.gain = value;
        else if (key == "attack") v.attack = value;
        else if (key == "release") v.release = value;
        else if (key == "pan") v.pan = value;
        else if (key == "decay") v.decay = value;
        else { error = "unknown option " + key; return false; }
    }
    return true;
}

double Oscillator(EWave wave, double phase, uint32_t& noise)
{
    // Phase counts cycles, not radians; only the fraction matters, so the caller can let it grow
    // without wrapping it.
    double p = phase - std::floor(phase);
    switch (wave)
    {
    case EWave::Sine: return std::sin(2 * kPi * p);
    case EWave::Square: return p < 0.5 ? 0.6 : -0.6;
    // Starts at 1, crosses 0 at p = 0.25 and reaches -1 at p = 0.5.
    case EWave::Triangle: return 4 * std::fabs(p - 0.5) - 1;
    case EWave::Saw: return 0.7 * (2 * p - 1);
    case EWave::Soft:   // a mellow tone: the fundamental with two quiet overtones
        return 0.75 * std::sin(2 * kPi * p) + 0.2 * std::sin(4 * kPi * p) + 0.05 * std::sin(6 * kPi * p);
    case EWave::Noise:
        // Unsigned overflow wraps modulo 2^32 by design. The upper 24 bits are then scaled to the
        // range from -1 to just under 1.
        noise = noise * 1664525u + 1013904223u;
        return (double(noise >> 8) / double(1u << 24)) * 2 - 1;
    }
    return 0;
}

} // namespace

// The language, one statement a line ("#" starts a comment):
//   rate 22050 | channels 1 | seconds 2.0
//   voice WAVE START LENGTH NOTE [to NOTE] [gain G] [attack A] [decay D] [release R] [pan P]
//   track WAVE BPM [gain G] [attack A] [decay D] [release R] [pan P] : NOTE/BEATS NOTE/BEATS ...
// WAVE is sine, square, triangle, saw, noise or soft.
// A track lays its notes one after another from time 0; "-" is a rest.
bool Parse(const std::string& text, TSound& out, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        if (size_t hash = line.find('#'); hash != std::string::npos)
            line.resize(hash);
        std::string head = line, notes;
        // The notes are split off first, because ReadOptions consumes its stream to the end and
        // would reject them as unknown options.
        if (size_t colon = line.find(':'); colon != std::string::npos)
        {
            head = line.substr(0, colon);
            notes = line.substr(colon + 1);
        }
        std::istringstream in(head);
        std::string word;
        // Blank and comment-only lines are skipped but still counted, so error messages match the
        // text's line numbers.
        if (!(in >> word))
            continue;
        std::string err;
        bool ok = true;
        if (word == "rate") ok = bool(in >> out.rate) && out.rate >= 8000 && out.rate <= 48000;
        else if (word == "channels") ok = bool(in >> out.channels) && (out.channels == 1 || out.channels == 2);
        else if (word == "seconds") ok = bool(in >> out.seconds) && out.seconds >= 0 && out.seconds <= 600;
        else if (word == "voice")
        {
            TVoice v;
            std::string wave, note;
            ok = (in >> wave >> v.start >> v.length >> note) && WaveFromName(wave, v.wave) &&
                 NoteFrequency(note, v.freq) && v.length > 0;
            // Must precede ReadOptions: the voice holds its pitch unless a "to" option replaces
            // freqEnd.
            v.freqEnd = v.freq;
            ok = ok && ReadOptions(in, v, err);
            if (ok)
                out.voices.push_back(v);
        }
        else if (word == "track")
        {
            TVoice proto;
            std::string wave;
            double bpm = 0;
            ok = (in >> wave >> bpm) && WaveFromName(wave, proto.wave) && bpm > 0 && ReadOptions(in, proto, err);
            std::istringstream seq(notes);
            // At 120 bpm a beat is 0.5 s, so "A4/1 -/1 E4/2" starts A4 at 0 s and E4 at 1 s, the
            // latter lasting 1 s.
            double t = 0, beat = 60.0 / bpm;
            std::string item;
            while (ok && seq >> item)
            {
                size_t slash = item.find('/');
                // Without a slash the item lasts one beat, and substr below then takes the whole
                // item as the note.
                double beats = slash == std::string::npos ? 1.0 : atof(item.c_str() + slash + 1);
                std::string note = item.substr(0, slash);
                if (beats <= 0) { ok = false; break; }
                if (note != "-")
                {
                    TVoice v = proto;
                    ok = NoteFrequency(note, v.freq);
                    v.freqEnd = v.freq;
                    v.start = t;
                    v.length = beats * beat;
                    out.voices.push_back(v);
                }
                // Rests advance the time too, though they add no voice; a track of rests alone
                // therefore ends in "no voices".
                t += beats * beat;
            }
        }
        else
        {
            ok = false;
            err = "unknown statement " + word;
        }
        if (!ok)
        {
            error = "line " + std::to_string(number) + ": " + (err.empty() ? "bad statement" : err);
            return false;
        }
    }
    if (out.voices.empty())
    {
        error = "no voices";
        return false;
    }
    return true;
}

std::vector<float> Render(const TSound& sound)
{
    double total = sound.seconds;
    // A positive length is kept as given and cuts off voices that run past it; otherwise the
    // latest voice end decides.
    if (total <= 0)
        for (const TVoice& v : sound.voices)
            total = std::max(total, v.start + v.length);
    size_t frames = size_t(total * sound.rate);
    std::vector<float> out(frames * sound.channels, 0.0f);
    // The fixed seed makes repeated renders identical. The state runs on from one noise voice to
    // the next, so reordering them changes the samples.
    uint32_t noise = 12345;
    for (const TVoice& v : sound.voices)
    {
        size_t first = size_t(v.start * sound.rate);
        size_t count = size_t(v.length * sound.rate);
        // Phase is summed from the momentary frequency, which keeps the waveform continuous while
        // the pitch glides.
        double phase = 0;
        for (size_t i = 0; i < count && first + i < frames; ++i)
        {
            double t = double(i) / sound.rate;
            double freq = v.freq + (v.freqEnd - v.freq) * (t / v.length);
            double env = 1.0;
            if (v.attack > 0 && t < v.attack)
                env = t / v.attack;
            double left = v.length - t;
            if (v.decay > 0 && t > v.attack)
                env *= std::exp(-(t - v.attack) / v.decay);
            // The release caps the level instead of multiplying it. With length 0.1 and release
            // 0.05, at t = 0.075 the cap is 0.5, and a level already decayed below that is left
            // alone.
            if (v.release > 0 && left < v.release)
                env = std::min(env, left / v.release);
            double s = Oscillator(v.wave, phase, noise) * v.gain * env;
            phase += freq / sound.rate;
            size_t at = (first + i) * sound.channels;
            if (sound.channels == 1)
                out[at] += float(s);
            else
            {
                // Panning only lowers the far side: 0 leaves both at full level, 0.5 gives left
                // 0.5 and right 1.
                out[at] += float(s * std::min(1.0, 1.0 - v.pan));
                out[at + 1] += float(s * std::min(1.0, 1.0 + v.pan));
            }
        }
    }
    // Applied after all voices are summed, since overlapping voices can exceed 1. It also bends
    // quieter levels slightly: 0.5 becomes about 0.46.
    for (float& s : out)
        s = float(std::tanh(s));   // soft clip so that chords never wrap
    return out;
}

} // namespace soundmaker
