// Input event objects of the game: a kind, a game time stamp, and a mouse
// position or a key. InvokeEvent delivers the event to the selected logic
// root's dispatcher of its kind.
// Depends on nothing but the logic root (in the .cpp).
#pragma once
#include <memory>

enum eInputEventType
{
    kEventMouseDown = 1,
    kEventMouseUp = 2,
    kEventMouseMove = 3,
    kEventKeyUp = 4,
    kEventKeyDown = 5,
    kEventRandomNumber = 6,
    kEventMouseRightDown = 7,
    kEventMouseRightUp = 8,
    kEventMouseRightMove = 9,
    kEventMouseLeave = 10
};

class KGameEvent
{
public:
    KGameEvent(eInputEventType type, int time) : mTime(time), mType(type) {}
    virtual ~KGameEvent() {}
    virtual void InvokeEvent() {}

    int mTime;  // game time in ms, minus the input manager's time base
    eInputEventType mType;
};

class KGameMouseEvent : public KGameEvent
{
public:
    KGameMouseEvent(int x, int y, eInputEventType type, int time)
        : KGameEvent(type, time), mX(x), mY(y) {}
    // Press, release, move and right press reach the root; other kinds nothing.
    void InvokeEvent() override;

    int mX, mY;
};

class KGameKeyEvent : public KGameEvent
{
public:
    KGameKeyEvent(char key, eInputEventType type, int time) : KGameEvent(type, time), mKey(key) {}
    void InvokeEvent() override;

    signed char mKey;
};

typedef std::shared_ptr<KGameEvent> KGameEventPtr;
