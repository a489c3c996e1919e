// TMetricsGameStateHandler: the metrics command language on the bus, and the
// early-access handler TVorlookHandler that writes records to the metrics
// file.
// Depends on: cv/metricshandler.h.
#include "cv/metricshandler.h"

#include <climits>
#include <cstring>

namespace ZI50 {

namespace {

bool NameStartsWith(const str& text, const char* prefix)
{
    return strncmp(text.c_str(), prefix, strlen(prefix)) == 0;
}

// The minute count of a "begin-elapsed(N)" key: the number from the 15th
// character on, as a 32-bit unsigned count (a negative number becomes a
// count that play time never reaches; no digits give 0).
uint32_t ElapsedMinutes(const str& key)
{
    const char* text = key.c_str();
    long long n = strlen(text) > 14 ? cvStateToInteger(text + 14) : 0;
    if (n < 0)
        return (uint32_t)(int32_t)(n < INT_MIN ? INT_MIN : n);
    return n > 0xFFFFFFFFLL ? 0xFFFFFFFFu : (uint32_t)n;
}

} // namespace

TMetricsGameStateHandler::TMetricsGameStateHandler()
    : mMode(kNoBlock), mReady(false), mCurrentBlock(nullptr)
{
}

TMetricsGameStateHandler::~TMetricsGameStateHandler()
{
    // Elapsed blocks fall due in the subclass's destructor, which can still
    // emit them; from here WriteStatusBlock is out of reach.
    mGameData.SaveElapsedTime();
    if (mMode == kStatusBlockOpen)
        delete mCurrentBlock;
    mCurrentBlock = nullptr;
}

void TMetricsGameStateHandler::CheckElapsedTime()
{
    // While an elapsed block is being declared its entry must stay: it is
    // emitted at the first call after its end.
    if (!mReady || mMode == kElapsedBlock)
        return;
    while (!mElapsedBlocks.empty())
    {
        auto first = mElapsedBlocks.begin();
        if (mGameData.ElapsedTime() / 60000u < first->first)
            return;
        TStatusBlock block = first->second;
        mElapsedBlocks.erase(first);
        WriteStatusBlock(block, mGameData);
    }
}

bool TMetricsGameStateHandler::SetState(const char* keyText, const char* valueText)
{
    CheckElapsedTime();
    str key(keyText);
    str value(valueText);
    str left;
    if (!ProcessCommands(key, value, &left))
        return true;
    if (left == "commondatadir")
        return false;
    if (left == "userdatadir")
    {
        mGameData.SetPath(value);
        mGameData.LoadElapsedTime();
        mReady = true;
        return false;
    }
    if (left == "outputfile")
    {
        mGameData.SetOutputFile(value);
        mGameData.LoadElapsedTime();
        mReady = true;
        return false;
    }
    mGameData.UpdateTime(left.c_str(), value.c_str());
    mGameData.mStates[left] = value;
    return false;
}

const char* TMetricsGameStateHandler::GetState(const char* key, const char* value)
{
    CheckElapsedTime();
    return mGameData.GetTime(key, value);
}

bool TMetricsGameStateHandler::QueryRestartMode()
{
    CheckElapsedTime();
    return false;
}

bool TMetricsGameStateHandler::QueryJumpToMenu()
{
    CheckElapsedTime();
    return false;
}

bool TMetricsGameStateHandler::QueryMuteGame()
{
    CheckElapsedTime();
    return false;
}

bool TMetricsGameStateHandler::QueryPauseGame()
{
    CheckElapsedTime();
    return false;
}

void TMetricsGameStateHandler::ShutdownHandler()
{
    // Copies: emitting may not disturb the map being walked.
    std::map<str, TStatusBlock> blocks = mSessionBlocks;
    for (auto& entry : blocks)
        WriteStatusBlock(entry.second, mGameData);
    mShutdown = true;
}

void TMetricsGameStateHandler::WriteError(const str& text)
{
    mGameData.Write(str("TVorlookHandlerError"), std::vector<str>{text});
}

bool TMetricsGameStateHandler::ProcessCommands(const str& key, const str& value, str* left)
{
    bool passed;
    if (mMode == kNoBlock)
        passed = ProcessNoBlock(key, value);
    else if (mMode == kSkippingBlock)
        passed = ProcessNullBlock(key);
    else
        passed = ProcessBlock(key, value);
    // While a block is open every key is consumed.
    if (!passed || mMode != kNoBlock)
        return false;
    *left = key;
    return true;
}

bool TMetricsGameStateHandler::ProcessNoBlock(const str& key, const str& value)
{
    if (key == "begin-status")
    {
        mMode = kStatusBlockOpen;
        mCurrentBlock = new TStatusBlock(value);
        return false;
    }
    if (key == "begin-session")
    {
        mMode = kSessionBlock;
        mCurrentBlock = &mSessionBlocks[value];
        mCurrentBlock->SetName(value);
        return false;
    }
    if (NameStartsWith(key, "begin-elapsed"))
    {
        uint32_t minutes = ElapsedMinutes(key);
        if (minutes == 0)
        {
            WriteError(str("Incorrect time value in: ") + key);
            mMode = kSkippingBlock;
            mCurrentBlock = &mNullBlock;
        }
        else if (minutes > mGameData.GetSavedElapsed() / 60000u)
        {
            mMode = kElapsedBlock;
            mCurrentBlock = &mElapsedBlocks[minutes];
            mCurrentBlock->SetName(value);
        }
        else
        {
            // Emitted in an earlier run already.
            mMode = kSkippingBlock;
            mCurrentBlock = &mNullBlock;
        }
        return false;
    }
    return true;
}

bool TMetricsGameStateHandler::ProcessBlock(const str& key, const str& value)
{
    if (NameStartsWith(key, "end-"))
    {
        TStatusBlock* block = mCurrentBlock;
        int32_t mode = mMode;
        mCurrentBlock = nullptr;
        mMode = kNoBlock;
        if (mode == kStatusBlockOpen && block)
        {
            WriteStatusBlock(*block, mGameData);
            delete block;
        }
        return false;
    }
    if (!mCurrentBlock)
        return true;
    if (key == "add-state")
        mCurrentBlock->AddValue(std::make_shared<TStatusValue>(value));
    else if (key == "add-timer")
        mCurrentBlock->AddValue(std::make_shared<TElapsedTimeValue>(value));
    else if (key == "add-value")
        mCurrentBlock->AddValue(std::make_shared<TConstValue>(value));
    else
        return true;  // no effect; consumed because a block is open
    return false;
}

bool TMetricsGameStateHandler::ProcessNullBlock(const str& key)
{
    if (NameStartsWith(key, "end-"))
    {
        mMode = kNoBlock;
        mCurrentBlock = nullptr;
    }
    return false;
}

TVorlookHandler::~TVorlookHandler()
{
    CheckElapsedTime();
    mGameData.SaveElapsedTime();
}

void TVorlookHandler::WriteStatusBlock(TStatusBlock& block, TGameData& data)
{
    std::vector<str> values;
    block.CollectGameStateValues(data, values);
    data.Write(block.mName, values);
}

} // namespace ZI50
