// Text edit and text window, driven by character and key events: typing, deleting, caret
// keys, the maximum length, password masking, the ignore set, Tab between edits, typed
// markup printing as typed, and the change message.
#include "cv/event.h"
#include "cv/textedit.h"
#include "lua_windows.h"

#include <gtest/gtest.h>

using namespace ZI50;
using namespace luatest;

namespace {

struct EditWorld {
    WindowWorld world;
    CountingModal* dialog;
    std::vector<std::string> log;
    EditWorld()
    {
        dialog = world.Push(0, 0, 400, 300, "dialog");
        world.manager.AddMessageListener(new MessageLog(&log));
    }
    TTextEdit* Edit(const char* name, int y)
    {
        TTextEdit* e = world.Add<TTextEdit>(dialog, 10, y, 200, 24);
        e->SetName(str(name));
        e->Create(str(), 200, 24, 0, str(), 16, TColor(0, 0, 0, 1));
        return e;
    }
    void Type(TTextEdit* e, const char* text)
    {
        for (const char* p = text; *p; ++p)
            e->OnChar(str(std::string(1, *p)));
    }
    int Changes()
    {
        log.clear();
        world.manager.DispatchMessages();
        int n = 0;
        for (auto& l : log)
            n += l.rfind("7:", 0) == 0;
        return n;
    }
};

class CountingEdit : public TTextEdit {
public:
    int refused = 0;
    bool KeyHit(eKeyType type, int key) override
    {
        if (type == kRefused)
            ++refused;
        return TTextEdit::KeyHit(type, key);
    }
};

TEST(TextEdit, TypingDeletingAndCaretKeys)
{
    EditWorld w;
    TTextEdit* e = w.Edit("name", 10);
    w.Type(e, "Hello");
    EXPECT_EQ(e->GetText(), str("Hello"));
    EXPECT_EQ(e->GetCaret(), 5);
    EXPECT_EQ(w.Changes(), 5);
    EXPECT_TRUE(e->OnKeyDown(TEvent::kLeft, 0));
    EXPECT_TRUE(e->OnKeyDown(TEvent::kLeft, 0));
    e->OnChar(str((int)TEvent::kBackspace));
    EXPECT_EQ(e->GetText(), str("Helo"));
    EXPECT_TRUE(e->OnKeyDown(TEvent::kDelete, 0));
    EXPECT_EQ(e->GetText(), str("Heo"));
    e->OnChar(str("p"));
    EXPECT_EQ(e->GetText(), str("Hepo"));
    EXPECT_TRUE(e->OnKeyDown(TEvent::kRight, 0));  // at the end: refused but handled
    EXPECT_FALSE(e->OnKeyDown('a', 0));            // letters arrive as characters
}

TEST(TextEdit, MaximumLengthIgnoreSetAndRefusals)
{
    EditWorld w;
    CountingEdit* e = w.world.Add<CountingEdit>(w.dialog, 10, 10, 200, 24);
    e->Create(str(), 200, 24, 0, str(), 16, TColor(0, 0, 0, 1));
    w.Type(e, "abcdefghijk");
    EXPECT_EQ(e->GetText(), str("abcdefghij"));
    EXPECT_EQ(e->refused, 1);
    e->SetText(str());
    e->OnChar(str((int)TEvent::kBackspace));  // nothing to delete
    EXPECT_EQ(e->refused, 2);
    e->SetIgnoreChars(str(" "));
    w.Changes();
    e->OnChar(str(" "));
    EXPECT_EQ(e->GetText(), str());
    EXPECT_EQ(w.Changes(), 1);  // ignored, still announced
    EXPECT_FALSE(e->OnChar(str(0x4E00)));  // above 127 without the UTF-8 switch
}

TEST(TextEdit, PasswordIsMaskedAndMarkupPrintsAsTyped)
{
    EditWorld w;
    TTextEdit* e = w.Edit("pw", 10);
    e->SetPassword(true);
    w.Type(e, "abc");
    EXPECT_EQ(e->GetText(), str("abc"));
    EXPECT_EQ(e->GetGraphic()->GetText(), str("***"));
    e->SetPassword(false);
    e->SetMaxLength(40);
    e->SetText(str());
    w.Type(e, "<font size='200'>x");
    EXPECT_EQ(e->GetText(), str("<font size='200'>x"));
    ASSERT_EQ(e->GetGraphic()->GetLineCount(), 1);
    EXPECT_EQ(e->GetGraphic()->GetLine(0).height, 16);  // no tag took effect
}

TEST(TextEdit, TabMovesToTheNextEnabledEdit)
{
    EditWorld w;
    TTextEdit* a = w.Edit("a", 10);
    TTextEdit* b = w.Edit("b", 40);
    ASSERT_EQ(a->GetEditList(), b->GetEditList());
    w.world.manager.SetFocus(a);
    EXPECT_FALSE(a->OnChar(str("\t")));
    EXPECT_EQ(w.world.manager.GetFocus(), b);
    a->SetFlag(TWindow::kEnabled, false);
    EXPECT_FALSE(b->OnChar(str("\t")));
    EXPECT_EQ(w.world.manager.GetFocus(), b);
}

} // namespace

// The window script reads and sets labels through the text interface: a text
// window and a text edit both answer it with their own text.
TEST(TextWindow, LabelCallsReachTextWindowsAndEdits)
{
    EditWorld w;
    TText* label = w.world.Add<TText>(w.dialog, 10, 100, 200, 24);
    label->Create(str("Hello"), 200, 24, 0, str(), 16, TColor(0, 0, 0, 1));
    TTextEdit* edit = w.Edit("name", 140);
    for (TWindow* window : {static_cast<TWindow*>(label), static_cast<TWindow*>(edit)}) {
        TTextApi* api = cvTextOf(window);
        ASSERT_NE(nullptr, api);
        api->SetText(str("Ann"));
        EXPECT_EQ(str("Ann"), api->GetText());
    }
}
