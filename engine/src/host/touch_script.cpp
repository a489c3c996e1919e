// Reader of the scripted-touch CSV. Phases may be written as numbers (0 to 3)
// or as words (began, moved, ended, cancelled); coordinates are integers.
// The phase "text" takes the characters to type in place of the coordinates,
// the phase "key" the name of a key.
#include "host/touch_script.h"
#include "cv/event.h"
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace ZI50 {

namespace {

std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Accepts a value only when the whole string is a decimal number that fits a long: "12" passes,
// "12x" and "" do not. On failure *out is left alone.
bool ToLong(const std::string& s, long* out)
{
    if (s.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    long v = strtol(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0')
        return false;
    *out = v;
    return true;
}

bool ToPhase(const std::string& s, int* out)
{
    // The index is the phase number. The empty entry holds the place of the text phase, and the
    // loop skips it so that an empty cell does not match as phase 4.
    static const char* const kNames[] = {"began", "moved", "ended", "cancelled", "", "hover"};
    for (int i = 0; i < 6; ++i) {
        if (i == kScriptedTextPhase)
            continue;
        if (s == kNames[i]) {
            *out = i;
            return true;
        }
    }
    long v = 0;
    // Digits reach only phases 0 to 3; hover has to be written as a word, and "5" is refused.
    if (!ToLong(s, &v) || v < 0 || v > 3)
        return false;
    *out = static_cast<int>(v);
    return true;
}

} // namespace

bool ScriptedKeyCode(const std::string& name, uint32_t* code)
{
    static const struct { const char* name; uint32_t code; } kKeys[] = {
        {"Enter", TEvent::kEnter},   {"Escape", TEvent::kEscape}, {"Backspace", TEvent::kBackspace},
        {"Tab", TEvent::kTab},       {"Delete", TEvent::kDelete}, {"Up", TEvent::kUp},
        {"Down", TEvent::kDown},     {"Left", TEvent::kLeft},     {"Right", TEvent::kRight},
        {"PageUp", TEvent::kPageUp}, {"PageDown", TEvent::kPageDown}};
    for (const auto& key : kKeys)
        if (name == key.name) {
            *code = key.code;
            return true;
        }
    long n = 0;
    // F1 gives kFnBase + 0 and F12 gives kFnBase + 11; "F" alone, "F0" and "F13" are unknown
    // names.
    if (name.size() >= 2 && name[0] == 'F' && ToLong(name.substr(1), &n) && n >= 1 && n <= 12) {
        *code = TEvent::kFnBase + static_cast<uint32_t>(n - 1);
        return true;
    }
    return false;
}

// Replaces any earlier script and rewinds it. The return value is false when a line was malformed,
// but the good lines are kept and usable all the same.
bool TTouchScript::Parse(const std::string& text, std::vector<std::string>* errors)
{
    mTouches.clear();
    mNext = 0;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    bool ok = true;
    while (std::getline(in, line)) {
        ++lineNo;
        std::string t = Trim(line);
        if (t.empty() || t[0] == '#')
            continue;
        std::vector<std::string> f;
        std::stringstream ls(t);
        std::string cell;
        // Every comma splits, so typed text cannot contain one: "3,text,a,b" gives four cells and
        // is reported as malformed. Blanks around the text are trimmed away.
        while (std::getline(ls, cell, ','))
            f.push_back(Trim(cell));
        // A header is recognised on the very first line only; after a comment line it would count
        // as malformed.
        if (lineNo == 1 && !f.empty() && f[0] == "frame")
            continue; // header
        TScriptedTouch touch;
        long frame = 0, x = 0, y = 0, finger = 1;
        if (f.size() == 3 && f[1] == "text" && ToLong(f[0], &frame) && frame >= 0 && !f[2].empty()) {
            touch.mFrame = frame;
            touch.mPhase = kScriptedTextPhase;
            touch.mText = f[2];
            mTouches.push_back(touch);
            continue;
        }
        // A key name that is not known falls through to the check below, which refuses it for
        // having three cells.
        if (f.size() == 3 && f[1] == "key" && ToLong(f[0], &frame) && frame >= 0 &&
            ScriptedKeyCode(f[2], &touch.mKey)) {
            touch.mFrame = frame;
            touch.mPhase = kScriptedKeyPhase;
            touch.mText = f[2];
            mTouches.push_back(touch);
            continue;
        }
        // The bounds come before the casts below, so each value fits its narrower type.
        // Coordinates run from -99999 to 99999, negative ones included, and fingers from 1 to
        // 999999; without a fifth cell the finger stays 1.
        bool good = (f.size() == 4 || f.size() == 5) && ToLong(f[0], &frame) && frame >= 0
                    && ToPhase(f[1], &touch.mPhase) && ToLong(f[2], &x) && ToLong(f[3], &y)
                    && x > -100000 && x < 100000 && y > -100000 && y < 100000
                    && (f.size() == 4 || (ToLong(f[4], &finger) && finger > 0 && finger < 1000000));
        if (!good) {
            ok = false;
            if (errors)
                errors->push_back("line " + std::to_string(lineNo) + ": \"" + t + "\"");
            continue;
        }
        touch.mFrame = frame;
        touch.mX = static_cast<int>(x);
        touch.mY = static_cast<int>(y);
        touch.mFinger = static_cast<uint32_t>(finger);
        mTouches.push_back(touch);
    }
    // TakeFrame walks forward and needs ascending frames. Stability keeps a "began" ahead of an
    // "ended" written after it for the same frame.
    std::stable_sort(mTouches.begin(), mTouches.end(),
                     [](const TScriptedTouch& a, const TScriptedTouch& b) { return a.mFrame < b.mFrame; });
    return ok;
}

bool TTouchScript::Load(const std::string& path, std::vector<std::string>* errors)
{
    // A device or a folder would be read for ever or not at all: only plain
    // files of a sane size are touch scripts.
    struct stat info;
    // stat follows a symbolic link, so a link to a plain file is accepted. The limit, 64 << 20, is
    // 67108864 bytes.
    bool plain = stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= (64 << 20);
    std::ifstream in;
    if (plain)
        in.open(path, std::ios::binary);
    if (!plain || !in) {
        // A failed load leaves an empty script, not the one loaded before.
        mTouches.clear();
        mNext = 0;
        if (errors)
            errors->push_back(plain ? "cannot open \"" + path + "\""
                                    : "\"" + path + "\" is not a readable plain file of at most 64 MB");
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), errors);
}

// Frames must be asked for in ascending order, since mNext never moves back here. With entries at
// frames 2, 5 and 5, a first call for 5 drops the entry of frame 2 and returns the other two; a
// later call for 2 returns nothing.
std::vector<TScriptedTouch> TTouchScript::TakeFrame(long frame)
{
    std::vector<TScriptedTouch> out;
    while (mNext < mTouches.size() && mTouches[mNext].mFrame <= frame) {
        if (mTouches[mNext].mFrame == frame)
            out.push_back(mTouches[mNext]);
        ++mNext;
    }
    return out;
}

} // namespace ZI50
