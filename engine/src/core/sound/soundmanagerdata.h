// The platform half of the sound manager: the output device and context and
// the audio-session handling. Implemented with OpenAL in engine/src/posix/;
// this header carries no OpenAL type.
#pragma once
#include <cstdint>

namespace ZI50 {

class TSoundManagerData {
public:
    // Chooses the output (a real device, or openal-soft's null driver when
    // there is no device or the program runs headless), opens it at 22050 Hz
    // and initialises the audio session.
    TSoundManagerData();
    ~TSoundManagerData();
    // An audio-session interruption begins (false) or ends (true).
    void SetActivated(bool active);
    // True when a device and context exist.
    bool HasOutput() const { return mDevice && mContext; }
    // The audio session's interruption listener: state 1 begins, 0 ends.
    static void interruptionListenerCallback(void* userData, uint32_t state);

private:
    void* mDevice = nullptr;    // ALCdevice*
    void* mContext = nullptr;   // ALCcontext*
};

} // namespace ZI50
