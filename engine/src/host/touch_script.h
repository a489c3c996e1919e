// Scripted touches for repeatable runs (host option --touches=FILE): a small
// CSV with one touch per line, "frame, phase, x, y" and an optional finger
// number. The host feeds them through the same path as real touches. A line
// "frame, text, characters" types the characters instead (as a keyboard
// would: key down, character, key up for each), so that scripted runs can
// fill text fields; "frame, key, NAME" presses one named key (Enter, Escape,
// Backspace, Tab, Delete, Up, Down, Left, Right, PageUp, PageDown, F1 to F12)
// as the keyboard does. The phase "hover" moves the pointer with no button
// held (a mouse over the window), which touches cannot do.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ZI50 {

struct TScriptedTouch
{
    long mFrame = 0;      // frame (counted from 0) before whose update it arrives
    int mPhase = 0;       // 0 began, 1 moved, 2 ended, 3 cancelled, 4 typed text, 5 hover
    int mX = 0;           // display coordinates, pixels
    int mY = 0;
    uint32_t mFinger = 1; // touches of one finger share this number
    std::string mText;    // phase 4: the characters typed (UTF-8)
    uint32_t mKey = 0;    // phase 6: the key's event code
};

// The phase of a typed-text line.
const int kScriptedTextPhase = 4;
// The phase of a pointer move with no button held.
const int kScriptedHoverPhase = 5;
// The phase of a named key pressed.
const int kScriptedKeyPhase = 6;

// The event code of a key named in a script (as TEvent has them); false
// for a name it does not know.
bool ScriptedKeyCode(const std::string& name, uint32_t* code);

class TTouchScript
{
public:
    // Parses the text. Lines that are empty, start with '#' or are a header
    // ("frame,...") are skipped; a malformed line is reported in errors and
    // skipped. Entries are kept in frame order (stable for one frame).
    bool Parse(const std::string& text, std::vector<std::string>* errors);
    bool Load(const std::string& path, std::vector<std::string>* errors);
    // The touches of one frame, in file order.
    std::vector<TScriptedTouch> TakeFrame(long frame);
    bool Empty() const { return mNext >= mTouches.size(); }
    const std::vector<TScriptedTouch>& GetAll() const { return mTouches; }

private:
    std::vector<TScriptedTouch> mTouches;
    size_t mNext = 0;
};

} // namespace ZI50
