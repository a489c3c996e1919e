// KGameInput: stamping, filtering, recording, replay and the record file.
#include "toskel/input/gameinput.h"
#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/platform.h"
#include "toskel/logic/gamelogic.h"
#include <cstdlib>
#include <random>

// Wraps mouse and key input in time-stamped events and passes them to the selected logic root,
// while holding the seed that makes a run repeatable. One list, mRecordedEvents, serves both
// directions: recording appends to it and persistData writes it out, loadRecording fills it and
// Update takes events off its front. Record mode must be set before the input that is to be kept.
// Stamps and the replay clock are both game time minus mTimeBase, so recorded times line up only
// when the base is chosen alike in both runs.
std::shared_ptr<KGameInput> gGameInput;
const char* const KGameInput::kRecordFile = "user:record.csv";
const char* const KGameInput::kSeedRow = "seed";

namespace {
// The index is the eInputEventType value, so the order must follow the enum; slot 0 is empty
// because kinds start at 1. Recorded rows carry these names, so renaming one makes existing
// recordings lose those events.
const char* const kEventNames[] = {"",          "mousedown",    "mouseup",        "mousemove",
                                   "keyup",     "keydown",      "randomnumber",   "mouserightdown",
                                   "mouserightup", "mouserightmove", "mouseleave"};
const int kEventNameCount = (int)(sizeof(kEventNames) / sizeof(kEventNames[0]));

// The platform's random numbers; the system's when there is no platform
// (tools and tests).
uint32_t platformRandom()
{
    if (ZI50::TPlatform* platform = ZI50::TPlatform::GetInstance())
        return platform->Rand();
    std::random_device device;
    return (uint32_t)device();
}
} // namespace

KGameInput::KGameInput()
    : mRecordedEvents(std::make_shared<EventList>()), mSeed(platformRandom()), mTimeBase(0), mMode(kModeLive)
{
    mRandom.Seed(mSeed);
}

KGameInput::~KGameInput() {}

std::shared_ptr<KGameInput> KGameInput::GetInstance()
{
    if (!gGameInput)
        gGameInput = std::make_shared<KGameInput>();
    return gGameInput;
}

bool KGameInput::ValidInstance()
{
    return (bool)gGameInput;
}

void KGameInput::DeleteInstance()
{
    // Holders of the shared pointer keep the old manager; the next GetInstance makes a fresh one
    // with a new seed.
    gGameInput.reset();
}

void KGameInput::setSeed(uint32_t seed)
{
    // Kept beside the generator because persistData writes the starting seed, not the generator's
    // current position.
    mSeed = seed;
    mRandom.Seed(seed);
}

bool KGameInput::acceptsMouseUnder(const ZI50::str& name)
{
    // With no modal window the name is empty and matches none of these, so mouse input is dropped.
    return name == "dialogupgrade" || name == "win" || name == "game" || name == "gameendless";
}

int KGameInput::getTime() const
{
    return KGameLogic::getInstance()->getElapsedTime();
}

void KGameInput::record(const KGameEventPtr& event)
{
    if (mMode == kModeRecord)
        mRecordedEvents->push_back(event);
}

void KGameInput::MouseEvent(eInputEventType kind, int x, int y)
{
    if (!acceptsMouseUnder(topModalWindowName()))
        return;
    MouseEventUnder(kind, x, y);
}

void KGameInput::MouseEventUnder(eInputEventType kind, int x, int y)
{
    KGameEventPtr event = std::make_shared<KGameMouseEvent>(x, y, kind, getTime() - mTimeBase);
    mCurrentEvent = event;
    if (kind != kEventMouseMove)
        record(event);
    event->InvokeEvent();
}

void KGameInput::MouseEvent(eInputEventType kind)
{
    if (!acceptsMouseUnder(topModalWindowName()))
        return;
    MouseEvent(kind, 0, 0);
}

// Keys skip the window test, so they reach the root whatever window is on top.
void KGameInput::KeyEvent(eInputEventType kind, char key)
{
    KGameEventPtr event = std::make_shared<KGameKeyEvent>(key, kind, getTime() - mTimeBase);
    mCurrentEvent = event;
    record(event);
    event->InvokeEvent();
}

void KGameInput::Update()
{
    if (mMode != kModeReplay)
        return;
    // Held: a delivered event may delete this manager.
    std::shared_ptr<KGameInput> self = gGameInput;
    std::shared_ptr<EventList> events = mRecordedEvents;
    const int now = getTime() - mTimeBase;
    while (!events->empty()) {
        KGameEventPtr event = events->front();
        // With now at 100 and stamps 40, 100 and 130, the first two go out and the third waits.
        // The list is not sorted here, so a late stamp also holds back everything behind it.
        if (event->mTime > now)
            break;
        // Removed before delivery, so a handler that calls Update again cannot get the same event
        // twice.
        events->pop_front();
        mCurrentEvent = event;
        event->InvokeEvent();
    }
}

ZI50::str KGameInput::getEventStr(int kind)
{
    if (kind <= 0 || kind >= kEventNameCount)
        return ZI50::str();
    return ZI50::str(kEventNames[kind]);
}

int KGameInput::getEventKind(const ZI50::str& name)
{
    for (int i = 1; i < kEventNameCount; ++i)
        if (name == kEventNames[i])
            return i;
    return 0;
}

std::shared_ptr<KDataParser::RowList> KGameInput::eventsToStr(const std::shared_ptr<EventList>& events)
{
    auto rows = std::make_shared<KDataParser::RowList>();
    if (!events)
        return rows;
    for (const auto& event : *events) {
        KDataParser::Row row;
        const ZI50::str name = getEventStr(event->mType);
        row.push_back(name);
        row.push_back(ZI50::str::getFormatted("%d", event->mTime));
        // The name's prefix decides the extra cells: a press at 1200 ms on (34, 56) becomes
        // mousedown, 1200, 34, 56, and key a at 900 ms becomes keydown, 900, a. loadRecording
        // tests the mouse prefix too, so both must change together.
        if (name.find("mouse") == 0) {
            if (const KGameMouseEvent* m = dynamic_cast<const KGameMouseEvent*>(event.get())) {
                row.push_back(ZI50::str::getFormatted("%d", m->mX));
                row.push_back(ZI50::str::getFormatted("%d", m->mY));
            }
        } else if (name.find("key") == 0) {
            if (const KGameKeyEvent* k = dynamic_cast<const KGameKeyEvent*>(event.get())) {
                const char c = (char)k->mKey;
                row.push_back(ZI50::str(&c, 1));
            }
        }
        rows->push_back(row);
    }
    return rows;
}

void KGameInput::persistData()
{
    // Leaves the file alone during replay, when the list shrinks as events are delivered.
    if (mMode != kModeRecord)
        return;
    // Rows whose first cell begins with "*" are comments to the reader.
    auto rows = std::make_shared<KDataParser::RowList>();
    rows->push_back({"* input recording: the seed of the game's random generator, then one event a row "
                     "(kind, game time in ms, x and y or the key)"});
    rows->push_back({"* replay: at each logic step the events whose time has come are delivered first, "
                     "before the step's messages, as live input arriving between steps"});
    rows->push_back({kSeedRow, ZI50::str::getFormatted("%u", mSeed)});
    auto events = eventsToStr(mRecordedEvents);
    rows->splice(rows->end(), *events);
    // A file that cannot be written keeps the recording in memory.
    KDataParser::SaveFile(rows, ZI50::str(kRecordFile));
}

bool KGameInput::loadRecording(const ZI50::str& name)
{
    if (!ZI50::TFile::Exists(name))
        return false;
    KDataParser parser;
    parser.parseFile(name);
    bool seeded = false;
    for (const auto& row : *parser.getParsedList()) {
        if (row.size() < 2)
            continue;
        if (row[0] == kSeedRow) {
            char* end = nullptr;
            const unsigned long seed = std::strtoul(row[1].c_str(), &end, 10);
            // The whole cell must be a number: "12x" stops at the x and is refused, and an empty
            // cell fails the length test. The range test matters where unsigned long has 64 bits:
            // there 4294967296 would otherwise be cut to 0.
            if (end && *end == 0 && row[1].bytes() > 0 && seed <= 0xFFFFFFFFul) {
                setSeed((uint32_t)seed);
                seeded = true;
            } else {
                ZI50::cvWriteDbg("Warning: %s: bad seed \"%s\" ignored", name, row[1]);
            }
            continue;
        }
        const int kind = getEventKind(row[0]);
        const int time = row[1].to_int();
        // The name randomnumber is known but has no event class to build here, so it is skipped
        // like an unknown one.
        if (kind == 0 || kind == kEventRandomNumber) {
            ZI50::cvWriteDbg("Warning: %s: unknown input event \"%s\" skipped", name, row[0]);
            continue;
        }
        if (row[0].find("mouse") == 0) {
            const int x = row.size() > 2 ? row[2].to_int() : 0;
            const int y = row.size() > 3 ? row[3].to_int() : 0;
            mRecordedEvents->push_back(std::make_shared<KGameMouseEvent>(x, y, (eInputEventType)kind, time));
        } else {
            // The writer does not quote: a comma key comes back as two empty cells.
            char key = ',';
            if (row.size() > 2 && row[2].bytes() > 0)
                key = row[2].c_str()[0];
            mRecordedEvents->push_back(std::make_shared<KGameKeyEvent>(key, (eInputEventType)kind, time));
        }
    }
    if (!seeded)
        ZI50::cvWriteDbg("Warning: %s holds no seed: random events will not replay as recorded", name);
    // Set even without a seed row; from here on record adds nothing and Update starts delivering.
    mMode = kModeReplay;
    return true;
}
