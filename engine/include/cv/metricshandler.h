// Usage metrics declared through the game-state bus: TMetricsGameStateHandler
// runs the command language ("begin-status", "begin-session",
// "begin-elapsed(N)", "add-state", "add-timer", "add-value", "end-...") and
// hands each finished record to WriteStatusBlock; TVorlookHandler writes each
// record as a line of "metrics.txt" in the user data folder.
// Depends on: cv/gamestate.h, cv/gamedata.h, cv/statusblock.h.
#pragma once

#include "cv/gamedata.h"
#include "cv/gamestate.h"
#include "cv/statusblock.h"

#include <cstdint>
#include <map>

namespace ZI50 {

// Three kinds of record: a status block is emitted when its declaration ends,
// a session block when the bus shuts down, an elapsed block once, when the
// total play time over all runs first reaches its minute count.
class TMetricsGameStateHandler : public TGameStateHandler
{
public:
    enum EMode
    {
        kNoBlock = 0,
        kSessionBlock = 1,
        kStatusBlockOpen = 2,
        kElapsedBlock = 3,
        kSkippingBlock = 4
    };

    TMetricsGameStateHandler();
    // Emits the elapsed blocks that fell due and saves the play time; a
    // status block left open is dropped.
    ~TMetricsGameStateHandler() override;

    // Runs the command language. While a block is open every key is consumed
    // (later handlers never see it). Ordinary states update the timer of the
    // same name and the handler's copy, and are passed on.
    bool SetState(const char* key, const char* value) override;
    // "elapsed-time?<timer>" answers the timer in milliseconds; other keys
    // pass their value on.
    const char* GetState(const char* key, const char* value) override;
    bool QueryRestartMode() override;
    bool QueryJumpToMenu() override;
    bool QueryMuteGame() override;
    bool QueryPauseGame() override;
    // Emits every session block, in name order.
    void ShutdownHandler() override;

    // Emits one finished record.
    virtual void WriteStatusBlock(TStatusBlock& block, TGameData& data) = 0;

    // A "TVorlookHandlerError" line with the text as its one value.
    void WriteError(const str& text);

    // Emits the elapsed blocks whose minute count the total play time has
    // reached, smallest first (only once a data folder or file is known).
    void CheckElapsedTime();

    EMode GetMode() const { return (EMode)mMode; }
    bool IsReady() const { return mReady; }
    TGameData& GetGameData() { return mGameData; }

protected:
    TGameData mGameData;
    int32_t mMode;
    bool mReady;
    TStatusBlock* mCurrentBlock;  // owned only in mode 2
    std::map<str, TStatusBlock> mSessionBlocks;
    std::map<uint32_t, TStatusBlock> mElapsedBlocks;
    TStatusBlock mNullBlock;  // target of skipped blocks; never emitted

private:
    // True when the key is left over (an ordinary state, or a command the
    // handler passes on), with the key in *left; false when it was consumed.
    bool ProcessCommands(const str& key, const str& value, str* left);
    // Each step: true when the key is not one of its commands.
    bool ProcessNoBlock(const str& key, const str& value);
    bool ProcessBlock(const str& key, const str& value);
    bool ProcessNullBlock(const str& key);
};

// The early-access metrics handler: every record becomes one line of the
// metrics file. Registered first, by the platform, when "vorlook" is on or
// the metrics upload is enabled.
class TVorlookHandler : public TMetricsGameStateHandler
{
public:
    TVorlookHandler() {}
    ~TVorlookHandler() override;
    void WriteStatusBlock(TStatusBlock& block, TGameData& data) override;
};

} // namespace ZI50
