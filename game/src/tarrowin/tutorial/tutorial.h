// KTutorial: a stage that also runs a chain of tutorial events read from an
// event file. The current event may show a text box and arrows, stops chosen
// entities, lets presses and moves reach only its input entities, and ends on
// its end condition, on any press, through the Next button or when game code
// reports it done; its row in the file names the next event. Event names,
// input entities, end conditions, entry actions and the Next button come from
// a subclass. Files: tutorial.cpp (life, chain, input filter),
// tutorial_load.cpp (the event file), tutorial_show.cpp (boxes and arrows).
// Main thread only. Depends on stage/stage.h, toskel/media/gamesprite.h.
#pragma once
#include "cv/math.h"
#include "cv/str.h"
#include "tarrowin/stage/stage.h"
#include "toskel/gameflow/gamestate.h"
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <vector>

class KGameSprite;
class KGameTextSprite;

// One arrow of an event: its screen point and the text whose words choose
// the direction and the colour. The holder sprite is made at the first show.
struct sArrow {
    ZI50::TVec2 position;
    ZI50::str kind;
    std::shared_ptr<KGameSprite> sprite;
};

// One tutorial event.
struct sEventData {
    std::list<std::weak_ptr<KGameEntity>> inputEntities;
    std::shared_ptr<KGameSprite> textBox;  // box sprite with the text as child
    ZI50::str text;
    std::list<std::weak_ptr<KGameEntity>> pauseEntities;
    bool done = false;
    std::function<bool()> endCondition;
    bool endOnAnyClick = false;
    ZI50::TVec2 boxPosition;  // event position plus text offset
    std::list<std::shared_ptr<sArrow>> arrows;
};

// The cell readers of the event file (shared with the tests and the fuzzer).
namespace tutorialcells {
// "Unit(N)" or "N": N x 1.28 (0 without a number).
float unitNumber(const ZI50::str& cell);
// Sum of the words' layout flags: Hleft 0, Hcenter 1, Hright 2, Vtop 0,
// Vcenter 4, Vbottom 8; other words add 0.
int alignFlags(const ZI50::str& cell);
// Frame of the arrow animation for a kind text: direction (up 0, down 1,
// right 2, left 3) plus colour (blue 4, green 8). A word counts only after
// the first character. firstColor >= 0 forces the colour offset of the first
// arrow of a swapping event; *swap then tells the later arrows to trade the
// offsets 0 and 4.
int arrowFrame(const ZI50::str& kind, bool* swap, int firstColor);
} // namespace tutorialcells

class KTutorial : public KStage
{
public:
    // Event ids the engine itself treats apart.
    static constexpr int kEventTryYou = 23;     // showing it blocks the level's end
    static constexpr int kEventEndLevel = 24;   // showing it clears the queue's marks
    static constexpr int kEventTwoLuggages = 20;  // first arrow takes the remembered colour

    KTutorial();
    ~KTutorial() override;

    // --- stage slots ---
    void onUpdate(int dt) override;
    bool mouseDown(int x, int y) override;
    bool mouseMove(int x, int y) override;
    bool mouseUp(int x, int y) override;
    void init() override;
    void removeCustomerGroup(std::shared_ptr<KCustomerGroup> group) override;
    void doneTutorialEvent(int id) override;
    void startTutorialEvent(int id, ZI50::TVec2 position) override;

    // --- defaults a subclass may change ---
    virtual std::shared_ptr<KGameSprite> getDefaultBoxSp();
    virtual ZI50::TVec2 getDefaultTextRectSize();
    virtual ZI50::TVec2 getDefaultTextOffset();
    virtual int getDefaultAling();
    virtual int getDefaultFontSize();
    virtual ZI50::str getDefaultFontName();
    virtual ZI50::TColor getDefaultFontColor();
    // --- what the subclass gives ---
    virtual void showNextBt() = 0;
    virtual void hideNextBt() = 0;
    virtual void setLocationNextBt(int x, int y) = 0;
    virtual int getCountEvents() = 0;
    virtual int getEventIdlePos() = 0;
    virtual int getEventPos(const ZI50::str& name) = 0;
    virtual void addMessageSpriteContainer(std::shared_ptr<KGameSprite> sprite);
    virtual ZI50::str getNameTutorialFile() = 0;
    virtual bool onMouseDownNoHit(int x, int y) = 0;
    virtual bool onMouseMoveNoHit(int x, int y) = 0;
    virtual void highlightArrow(std::shared_ptr<KGameSprite> sprite, bool on) {}
    virtual std::shared_ptr<KGameSprite> createSpriteTextBox(const ZI50::str& text, ZI50::TVec2 position,
                                                             std::shared_ptr<KGameSprite> box, ZI50::TVec2 rectSize,
                                                             ZI50::TVec2 textOffset, int align, int fontSize,
                                                             const ZI50::str& fontName, ZI50::TColor colour);
    // The text sprite of a box (a text sprite is not a game sprite here).
    virtual std::shared_ptr<KGameTextSprite> getSpriteText(const ZI50::str& text, ZI50::TURect rect, int align,
                                                           int fontSize, const ZI50::str& fontName,
                                                           ZI50::TColor colour);
    virtual void initEvents() = 0;

    // --- the chain ---
    // One empty record per event id.
    void createEvents();
    // The untextured sprite that holds what an event shows, put into the
    // scene and carried by a child entity of the stage.
    void createMessageContainer();
    // Reads the event file into the events and the transitions.
    void loadFileEvents();
    // The same from rows already read (tests, the fuzzer).
    void loadEventRows(const std::list<std::vector<ZI50::str>>& rows);
    // Ends the current event and goes to its next event.
    void nextEvent();
    // Ends the tutorial: the engine goes idle.
    void doneTutorial();
    bool hasCurrentEvent();
    int getCurrentEventId() const { return mEventState.getState(); }
    // The end condition's poll (the whole of the per-step work besides the
    // pooled effects).
    void checkNextEvent();

    // --- event set-up ---
    std::shared_ptr<sEventData> setEventText(int id, const ZI50::str& text, ZI50::TVec2 position,
                                             std::shared_ptr<KGameSprite> box, ZI50::TVec2 rectSize,
                                             ZI50::TVec2 textOffset, int align, int fontSize,
                                             const ZI50::str& fontName, ZI50::TColor colour);
    std::shared_ptr<sEventData> setEnventArrows(int id, const std::list<std::shared_ptr<sArrow>>& arrows);
    void setEventPauseEntitys(int id, const std::list<std::weak_ptr<KGameEntity>>& entities);
    void setEventInputEntitys(int id, const std::list<std::weak_ptr<KGameEntity>>& entities);
    void setEventEndCondition(int id, std::function<bool()> condition);
    void setEventEndConditionAnyClick(int id);
    // Sets the own state machine of every listed entity that still exists.
    static void setStateEntitys(const std::list<std::weak_ptr<KGameEntity>>& entities, int state);

    // --- display ---
    void initEvent(int id, ZI50::TVec2 position);
    // "Tutorial: event N" in the log as event N (not idle) becomes current.
    void logEventStart(int id);
    void showEvent(int id, ZI50::TVec2 boxPosition, ZI50::TVec2 arrowPosition);
    void showTextBox(int id, ZI50::TVec2 position);
    void showArrows(int id, ZI50::TVec2 position);

    // --- queries (tests, the subclass) ---
    std::shared_ptr<sEventData> getEvent(int id) const;
    std::shared_ptr<KGameSprite> getMessageContainer() const { return mMessageContainer; }
    KGameState& getEventState() { return mEventState; }

    std::vector<std::shared_ptr<sEventData>> mEvents;
    std::shared_ptr<KGameSprite> mMessageContainer;
    KGameState mEventState;
    bool mHideTextBoxes;

    // A box the player did not ask for (its event came by its end condition
    // or from outside the chain, not by Next or a press) lets the board's
    // taps through for its first kBoxOpeningMs: the player tapping the
    // board has not seen it yet. The root time it came, or -1.
    static constexpr int kBoxOpeningMs = 1000;
    int mUnaskedBoxAt = -1;

protected:
    // Whether the box on show is still opening (see kBoxOpeningMs).
    bool boxOpening() const;
    // The current event's box came unasked: it starts opening now.
    void markBoxUnasked();
    // A press the filter did not pass on: the subclass's no-hit feedback,
    // and, while the lesson holds the board, the tap shown held (with a
    // line in the log).
    bool heldPress(int x, int y);
    // What a held tap's line keeps clear of: the box on show with its text,
    // and the Next button.
    std::vector<ZI50::TRect> boxRects();
    // The Next button's screen rectangle, when the subclass has one.
    virtual std::optional<ZI50::TRect> nextButtonRect() { return std::nullopt; }
    // Whether the press under way was taken before the current event came
    // (its moves and release then go to the board, whatever the filter).
    bool pressOutlivedItsEvent() const;

private:
    // The press under way: none (or held), taken by the board through the
    // filter (or with no event current), or passed to the board as a box
    // opened.
    enum class Press { kNone, kTaken, kBoard };
    Press mPress = Press::kNone;
    int mPressEvent = 0;  // the event current when it was made
};
