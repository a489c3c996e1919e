// Fuzz target: a tutorial event file from any bytes read into the tutorial
// engine (its boxes made, their texts not drawn), then the chain walked a
// bounded number of steps with presses and condition polls. Every event id
// must stay within the engine's records and the chain must never leave the
// current event unset.
#include "csv_fuzz.h"
#include "cv/platform.h"
#include "tarrowin/tutorial/tutorial.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Events "E1" to "E25"; anything else is the idle event 0.
class FuzzTutorial : public KTutorial
{
public:
    void showNextBt() override {}
    void hideNextBt() override {}
    void setLocationNextBt(int, int) override {}
    int getCountEvents() override { return 26; }
    int getEventIdlePos() override { return 0; }
    int getEventPos(const ZI50::str& name) override
    {
        const std::string n = name.std_str();
        if (n.size() < 2 || n.size() > 3 || n[0] != 'E')
            return 0;
        const int id = atoi(n.c_str() + 1);
        return id > 0 && id < 26 ? id : 0;
    }
    ZI50::str getNameTutorialFile() override { return "tutorial.csv"; }
    bool onMouseDownNoHit(int, int) override { return false; }
    bool onMouseMoveNoHit(int, int) override { return false; }
    void initEvents() override {}
    // The box's text is read but not drawn: rasterising a font for each
    // event's text was nearly all of a run's time.
    std::shared_ptr<KGameTextSprite> getSpriteText(const ZI50::str&, ZI50::TURect, int, int, const ZI50::str&,
                                                   ZI50::TColor) override
    {
        return nullptr;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ZI50;
    std::shared_ptr<KDataParser::RowList> rows = fuzzinput::ParseRows(data, size);
    if (!rows)
        return 0;

    auto tutorial = std::make_shared<FuzzTutorial>();
    tutorial->mWeakThis = tutorial;
    tutorial->createEvents();
    tutorial->createMessageContainer();
    tutorial->loadEventRows(*rows);
    tutorial->mFirstArrowColor = size % 2 ? 8 : -1;
    for (int start = 1; start < 26; start += 6) {
        tutorial->startTutorialEvent(start, TVec2(-1, -1));
        for (int step = 0; step < 30; ++step) {
            const int id = tutorial->getCurrentEventId();
            if (id < 0 || id >= 26 || !tutorial->getEvent(id))
                __builtin_trap();
            if (step % 3 == 0)
                tutorial->mouseDown(step, step);
            else
                tutorial->nextEvent();
        }
        tutorial->doneTutorial();
        if (tutorial->hasCurrentEvent())
            __builtin_trap();
    }
    return 0;
}
