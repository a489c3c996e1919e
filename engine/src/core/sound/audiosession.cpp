// The audio session layer: listener, category and active state, all guarded
// by one lock since interruptions may be reported from any thread.
#include "cv/audiosession.h"
#include <mutex>

namespace ZI50 {

namespace {
// Holds one audio session's state in variables shared by the whole program, with each public
// method taking the same mutex before it touches them. The setters and getters just store and
// return values and make no platform call. SetActive can be told to refuse a number of
// activations, and Interrupt passes a begin or end state to the registered listener.
std::mutex& SessionLock()
{
    static std::mutex lock;
    return lock;
}
TAudioSession::Listener sListener = nullptr;
void* sUserData = nullptr;
int sCategory = 0;
bool sActive = false;
int sFailures = 0;
unsigned sRetryDelayMs = 1000;
}

int TAudioSession::Initialize(Listener listener, void* userData)
{
    std::lock_guard<std::mutex> lock(SessionLock());
    sListener = listener;
    sUserData = userData;
    return 0;
}

void TAudioSession::Shutdown()
{
    std::lock_guard<std::mutex> lock(SessionLock());
    sListener = nullptr;
    sUserData = nullptr;
    sActive = false;
}

int TAudioSession::SetCategory(int category)
{
    std::lock_guard<std::mutex> lock(SessionLock());
    sCategory = category;
    return 0;
}

int TAudioSession::GetCategory()
{
    std::lock_guard<std::mutex> lock(SessionLock());
    return sCategory;
}

int TAudioSession::SetActive(bool active)
{
    std::lock_guard<std::mutex> lock(SessionLock());
    // A pending failure is used up by each refused activation and leaves sActive as it was: with a
    // count of 2, two SetActive(true) calls return -1 and the third succeeds. Deactivation is
    // never refused.
    if (active && sFailures > 0) {
        --sFailures;
        return -1;
    }
    sActive = active;
    return 0;
}

bool TAudioSession::IsActive()
{
    std::lock_guard<std::mutex> lock(SessionLock());
    return sActive;
}

void TAudioSession::Interrupt(bool begin)
{
    Listener listener;
    void* userData;
    {
        // Both values are copied under one lock, so a callback is never paired with the user data
        // of a different Initialize call.
        std::lock_guard<std::mutex> lock(SessionLock());
        listener = sListener;
        userData = sUserData;
    }
    // The listener runs without the session lock: it calls back into it.
    if (listener)
        listener(userData, begin ? kStateBegin : kStateEnd);
}

void TAudioSession::SetRetryDelayMs(unsigned ms)
{
    std::lock_guard<std::mutex> lock(SessionLock());
    sRetryDelayMs = ms;
}

unsigned TAudioSession::GetRetryDelayMs()
{
    std::lock_guard<std::mutex> lock(SessionLock());
    return sRetryDelayMs;
}

void TAudioSession::SetActivationFailures(int count)
{
    std::lock_guard<std::mutex> lock(SessionLock());
    sFailures = count;
}

} // namespace ZI50
