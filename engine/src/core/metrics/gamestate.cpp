// TGameState: the state map, the ordered handler list and the "++" counters.
// Depends on: cv/gamestate.h, cv/platform.h (the bus waits for the platform).
#include "cv/gamestate.h"
#include "cv/platform.h"

#include <cctype>
#include <climits>
#include <cstdio>

// Stores game state as text by key and passes writes, reads and queries through an ordered list of
// handlers. A write goes into the map first and then to the handlers until one consumes it, while
// a read starts from the map and lets each handler replace the answer in turn. The handler list is
// static, so handlers can be registered before a bus exists, and shutdown deletes them.
std::vector<TGameStateHandler*> TGameStateData::mHandlers;
ZI50::TGameState* TGameStateData::mGameState = nullptr;

namespace ZI50 {

const char* const TGameState::kMute = "mute";
const char* const TGameState::kMaxLevel = "maxlevel";

long long cvStateToInteger(const char* text)
{
    if (!text)
        return 0;
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = (*p++ == '-');
    long long n = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        int digit = *p - '0';
        // Tests before multiplying, so n cannot overflow: 922337203685477580 still takes a 7,
        // giving LLONG_MAX, but an 8 saturates. Negative text therefore bottoms out at -LLONG_MAX.
        if (n > (LLONG_MAX - digit) / 10)
        {
            n = LLONG_MAX;  // saturate; the remaining digits change nothing
            while (p[1] >= '0' && p[1] <= '9')
                ++p;
        }
        else
            n = n * 10 + digit;
    }
    return negative ? -n : n;
}

TGameState::TGameState() : mData(new TGameStateData)
{
    RegisterInWindowScript();
}

TGameState::~TGameState()
{
    // Handlers go first, while mData and the instance pointer still stand, because a handler may
    // use the bus as it shuts down.
    ShutDownHandlers();
    delete mData;
    mData = nullptr;
    if (TGameStateData::mGameState == this)
        TGameStateData::mGameState = nullptr;
}

void TGameState::ShutDownHandlers()
{
    // By index: a handler may register another one while it shuts down, and
    // that one is shut down in turn.
    std::vector<TGameStateHandler*>& handlers = TGameStateData::mHandlers;
    for (size_t i = 0; i < handlers.size(); ++i)
    {
        TGameStateHandler* handler = handlers[i];
        // The slot is emptied before the handler is called, so bus calls made during its shutdown
        // pass it by. Emptying instead of erasing keeps the indexes steady, which is why the other
        // loops test for null.
        handlers[i] = nullptr;
        if (!handler)
            continue;
        handler->ShutdownHandler();
        delete handler;
    }
    handlers.clear();
}

TGameState* TGameState::GetInstance()
{
    // Without a platform no bus is created here and the result can be null; CreateInstance has no
    // such condition.
    if (!TGameStateData::mGameState && TPlatform::GetInstance())
        TGameStateData::mGameState = new TGameState;
    return TGameStateData::mGameState;
}

TGameState* TGameState::CreateInstance()
{
    if (!TGameStateData::mGameState)
        TGameStateData::mGameState = new TGameState;
    return TGameStateData::mGameState;
}

void TGameState::RegisterHandler(TGameStateHandler* handler)
{
    // The list takes ownership and the order of registration is the order of calls. Register a
    // handler once only, since shutdown deletes what each slot holds.
    if (handler)
        TGameStateData::mHandlers.push_back(handler);
}

void TGameState::Delete()
{
    TGameState* bus = TGameStateData::mGameState;
    if (bus)
        delete bus;  // clears mGameState
    else
        ShutDownHandlers();
}

void TGameState::SetState(const str& key, const str& value)
{
    str name = key;
    str stored = value;
    const char* k = key.c_str();
    if (k[0] == '+' && k[1] == '+')
    {
        name = str(k + 2);
        // The count is read through the handlers, not straight from the map, and the value
        // argument is ignored: "++score" over "4" stores "5" under "score". Missing or non-numeric
        // text counts as 0, and LLONG_MAX stays put.
        long long n = cvStateToInteger(GetState(name).c_str());
        if (n < LLONG_MAX)
            ++n;
        char buffer[32];
        snprintf(buffer, sizeof buffer, "%lld", n);
        stored = str(buffer);
    }
    // Stored before the handlers are told, so one that reads the key back starts from the new
    // value, and one that consumes the key does not undo the store.
    mData->mStates[name] = stored;

    // Copies: a handler may change the map or the list while it is called.
    const std::string keyText = name.std_str();
    const std::string valueText = stored.std_str();
    std::vector<TGameStateHandler*>& handlers = TGameStateData::mHandlers;
    for (size_t i = 0; i < handlers.size(); ++i)
    {
        if (handlers[i] && handlers[i]->SetState(keyText.c_str(), valueText.c_str()))
            break;
    }
}

void TGameState::SetState(const str& key, int value)
{
    char buffer[16];
    snprintf(buffer, sizeof buffer, "%d", value);
    SetState(key, str(buffer));
}

str TGameState::GetState(const str& key)
{
    // Reading an unknown key also creates it in the map with an empty value.
    std::string value = mData->mStates[key].std_str();
    const std::string keyText = key.std_str();
    std::vector<TGameStateHandler*>& handlers = TGameStateData::mHandlers;
    for (size_t i = 0; i < handlers.size(); ++i)
    {
        if (!handlers[i])
            continue;
        // Copied at once: the handler's pointer dies with its next call.
        const char* answer = handlers[i]->GetState(keyText.c_str(), value.c_str());
        value = answer ? answer : "";
    }
    return str(value);
}

bool TGameState::QueryMuteGame()
{
    std::vector<TGameStateHandler*>& handlers = TGameStateData::mHandlers;
    for (size_t i = 0; i < handlers.size(); ++i)
        if (handlers[i] && handlers[i]->QueryMuteGame())
            return true;
    // The "mute" state decides only when no handler has asked for mute; text without a number
    // counts as 0, not muted.
    return cvStateToInteger(GetState(str(kMute)).c_str()) != 0;
}

bool TGameState::QueryRestartMode()
{
    std::vector<TGameStateHandler*>& handlers = TGameStateData::mHandlers;
    // The first handler to say yes ends the search, so those after it are not called; there is no
    // stored state to fall back on.
    for (size_t i = 0; i < handlers.size(); ++i)
        if (handlers[i] && handlers[i]->QueryRestartMode())
            return true;
    return false;
}

bool TGameState::QueryJumpToMenu()
{
    std::vector<TGameStateHandler*>& handlers = TGameStateData::mHandlers;
    for (size_t i = 0; i < handlers.size(); ++i)
        if (handlers[i] && handlers[i]->QueryJumpToMenu())
            return true;
    return false;
}

} // namespace ZI50
