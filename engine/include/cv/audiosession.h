// The audio session: a small layer standing in for the system's audio
// session. It keeps the ambient category and the active state, and delivers
// interruptions to the listener registered by the sound output. The host
// reports interruptions with Interrupt (for example when the application
// loses and regains the audio focus). No dependency.
#pragma once
#include <cstdint>

namespace ZI50 {

class TAudioSession {
public:
    typedef void (*Listener)(void* userData, uint32_t state);
    enum { kStateBegin = 1, kStateEnd = 0 };
    enum { kCategoryAmbient = 1 };

    // Registers the interruption listener; 0 on success.
    static int Initialize(Listener listener, void* userData);
    // Forgets the listener (the output is going away).
    static void Shutdown();
    static int SetCategory(int category);
    static int GetCategory();
    // 0 on success; an activation fails while failures are pending.
    static int SetActive(bool active);
    static bool IsActive();
    // An interruption begins (true) or ends (false): calls the listener with
    // state 1 or 0 on the calling thread.
    static void Interrupt(bool begin);

    // Delay between activation retries after an interruption, in ms (1000).
    static void SetRetryDelayMs(unsigned ms);
    static unsigned GetRetryDelayMs();
    // Test hook: the next count activations fail.
    static void SetActivationFailures(int count);
};

} // namespace ZI50
