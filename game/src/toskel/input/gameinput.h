// KGameInput: the door through which mouse and key input reaches the game's
// entity trees, and the owner of the game's seeded random generator. Each
// event is stamped with the selected root's game time and delivered at once
// to that root. Mouse kinds pass only while the top modal window is one of
// the screens that host entity scenes ("dialogupgrade", "win", "game",
// "gameendless"). Record mode keeps the events (mouse moves excepted) and
// writes them to "user:record.csv" with the seed of the run; replay mode
// feeds a recording back at its recorded game times, so a recorded file alone
// brings a run to the same state. Main thread only.
// Depends on toskel/input/gameevent.h, toskel/dataparser.h, cv/task.h.
#pragma once
#include "cv/str.h"
#include "cv/task.h"
#include "toskel/dataparser.h"
#include "toskel/input/gameevent.h"
#include <cstdint>
#include <list>
#include <memory>

class KGameInput
{
public:
    enum { kModeLive = 1, kModeRecord = 2, kModeReplay = 3 };
    typedef std::list<KGameEventPtr> EventList;

    KGameInput();
    ~KGameInput();

    // The manager, made on first use (live mode, new seed).
    static std::shared_ptr<KGameInput> GetInstance();
    static bool ValidInstance();
    static void DeleteInstance();

    void MouseEvent(eInputEventType kind, int x, int y);
    // The same without the window test: the event reaches the selected root
    // whatever window is on top (a lesson box still opening passes the
    // board's taps on to the level under it).
    void MouseEventUnder(eInputEventType kind, int x, int y);
    // The same window test, then MouseEvent (kind, 0, 0) (mouse leave).
    void MouseEvent(eInputEventType kind);
    void KeyEvent(eInputEventType kind, char key);

    // The selected root's game time.
    int getTime() const;
    // Replay step, run by the logic root at every step: delivers, in order,
    // the recorded events whose time has come.
    void Update();
    // Record mode: writes the recording to "user:record.csv": a comment
    // header, the seed row ("seed,<decimal>"), then one row per event.
    void persistData();
    // Reads a recording written by persistData (its events appended to the
    // recording), reseeds the generator with the file's seed and switches to
    // replay mode: nothing else needs setting for the run to replay. False
    // when the file cannot be opened (nothing changes then).
    bool loadRecording(const ZI50::str& name);

    static std::shared_ptr<KDataParser::RowList> eventsToStr(const std::shared_ptr<EventList>& events);
    static ZI50::str getEventStr(int kind);
    // Kind of a name given by getEventStr, or 0.
    static int getEventKind(const ZI50::str& name);

    ZI50::TRandom& getRandomGenerator() { return mRandom; }
    uint32_t GetRandomNumber() { return mRandom.Rand32(); }
    uint32_t getSeed() const { return mSeed; }
    // Reseeds the generator (a recording replays the same run only with the
    // seed it was recorded with).
    void setSeed(uint32_t seed);

    int getMode() const { return mMode; }
    void setMode(int mode) { mMode = mode; }
    int getTimeBase() const { return mTimeBase; }
    void setTimeBase(int base) { mTimeBase = base; }
    std::shared_ptr<EventList> getRecordedEvents() const { return mRecordedEvents; }
    KGameEventPtr getCurrentEvent() const { return mCurrentEvent; }

    // The name of the top modal window ("" when there is none).
    static ZI50::str topModalWindowName();
    // Whether mouse input may reach the entity tree under that window.
    static bool acceptsMouseUnder(const ZI50::str& windowName);

    static const char* const kRecordFile;  // "user:record.csv"
    static const char* const kSeedRow;     // "seed", the first cell of the seed row

private:
    void record(const KGameEventPtr& event);

    KGameEventPtr mCurrentEvent;
    std::shared_ptr<EventList> mRecordedEvents;
    uint32_t mSeed;
    int mTimeBase;
    int mMode;
    ZI50::TRandom mRandom;
};

extern std::shared_ptr<KGameInput> gGameInput;
