// The choose-player window and the name field: the player list reaches the
// script as Lua values (names with quotes, brackets and line ends arrive as
// typed and run nothing), the selected player button, and the name field's
// preset text, enable window and refused keys.
#include "chooseplayer.h"
#include "customtextedit.h"
#include "cv/button.h"
#include "cv/event.h"
#include "cv/widgetapi.h"
#include "menus_world.h"
#include "settings.h"
#include "snd_fixtures.h"
#include <gtest/gtest.h>

using namespace ZI50;
using menustest::MenusWorld;

namespace {

// The script's UpdatePlayerChoices records what it received.
const char* const kChooser =
    "function UpdatePlayerChoices(current, count, names) calls = (calls or 0) + 1 "
    "gotCurrent = current gotCount = count gotNames = names end "
    "MakeDialog{ ChoosePlayerWindow{ name = 'choose', x = 0, y = 0, w = 800, h = 600,"
    " Button{ name = 'button0', x = 10, y = 10, w = 40, h = 20, type = kRadio, beginGroup = true },"
    " Button{ name = 'button1', x = 10, y = 40, w = 40, h = 20, type = kRadio },"
    " Window{ name = 'deep', x = 100, y = 0, w = 200, h = 200,"
    "   Button{ name = 'button2', x = 10, y = 70, w = 40, h = 20, type = kRadio } },"
    " Bitmap{ name = 'line', x = 300, y = 300, w = 200, h = 30,"
    "   TextEdit{ name = 'nameedit', x = 0, y = 0, w = 200, h = 30, length = 12,"
    "     enablewindow = 'ok', clearinitial = true, label = 'Your name' } },"
    " Button{ name = 'ok', x = 600, y = 500, w = 80, h = 30 } } }";

// The window types must be registered before a test opens its dialog, because the script creates
// "ChoosePlayerWindow" and "TextEdit" by those names.
struct ChoosePlayer : ::testing::Test {
    MenusWorld world;
    TSettings* settings = nullptr;
    void SetUp() override
    {
        world.manager().AddWindowType("ChoosePlayerWindow", TChoosePlayer::ClassId());
        world.manager().AddWindowType("TextEdit", TCustomTextEdit::ClassId());
        settings = TSettings::CreateSettings();
    }
    // Copies one entry of the Lua table into a global, which Str can then read. The index is Lua's
    // and starts at 1, so Name(1) is the player with index 0.
    std::string Name(int i)
    {
        world.Lua("nameAt = gotNames[" + std::to_string(i) + "]");
        return world.Str("nameAt");
    }
};

TEST_F(ChoosePlayer, NoPlayersGiveMinusOneZeroAndAnEmptyList)
{
    ASSERT_TRUE(world.OpenDialog("choose", kChooser));
    // Opening the window is enough to call UpdatePlayerChoices once; no test step asks for it.
    EXPECT_EQ(world.Num("calls"), 1);
    EXPECT_EQ(world.Num("gotCurrent"), -1);
    EXPECT_EQ(world.Num("gotCount"), 0);
    // The length is taken in Lua because Num reads a global by name.
    world.Lua("listed = #gotNames");
    EXPECT_EQ(world.Num("listed"), 0);
    world.Lua("selName = GetSelectedPlayerName() sel = GetCurrentSelectedUser()");
    EXPECT_EQ(world.Str("selName"), "");
    // 0 is also the index of a first player, so only the empty name shows that nobody is selected.
    EXPECT_EQ(world.Num("sel"), 0);
}

TEST_F(ChoosePlayer, NamesArriveAsTypedAndAtMostTenAreListed)
{
    // Each name would do harm if it were pasted into script source: the first closes a quoted
    // string and a table and comments out the rest, the fourth closes a long bracket. The second
    // holds a backslash and a quote, the third a real line end.
    const std::string tricky[] = {
        "x'} os.exit() --", "a\\\"b", "two\nlines", "]] print('x') --[[", "<font size='5000'>",
    };
    for (const std::string& n : tricky)
        settings->CreateNewUser(n.c_str());
    // 5 + 7 = 12 players, two more than the list takes.
    for (int i = 0; i < 7; ++i)
        settings->CreateNewUser(str::getFormatted("P%d", i));
    // The index counts from 0 and reaches the script unchanged, while the names table counts from
    // 1.
    settings->SetCurrentUser(3);
    ASSERT_TRUE(world.OpenDialog("choose", kChooser));
    EXPECT_EQ(world.Num("gotCurrent"), 3);
    // The count covers every player, not just the ten listed, so a script must not use it as the
    // length of the names table.
    EXPECT_EQ(world.Num("gotCount"), 12);
    world.Lua("listed = #gotNames");
    EXPECT_EQ(world.Num("listed"), 10);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Name(i + 1), tricky[i]);
    // Entry 10 is the player with index 9: five tricky names take 0 to 4, so P0 is 5 and P4 is 9.
    EXPECT_EQ(Name(10), "P4");
    // The script asks again after a change.
    world.Lua("DeleteUser(0) SetPlayerChoices()");
    EXPECT_EQ(world.Num("calls"), 2);
    // 12 - 1. The remaining players move down by one, so the old second name is now entry 1.
    EXPECT_EQ(world.Num("gotCount"), 11);
    EXPECT_EQ(Name(1), tricky[1]);
}

TEST_F(ChoosePlayer, TheFirstButtonThatIsOnNamesTheSelectedPlayer)
{
    settings->CreateNewUser("Ann");
    settings->CreateNewUser("Bo");
    settings->CreateNewUser("Cy");
    ASSERT_TRUE(world.OpenDialog("choose", kChooser));
    // "button2" sits inside the window "deep", so this also checks that the search for the buttons
    // goes below the direct children.
    TButton* b2 = TWindow::GetCast<TButton>(world.Child("button2"));
    ASSERT_TRUE(b2);
    b2->SetOn(true);
    world.Lua("sel = GetCurrentSelectedUser() selName = GetSelectedPlayerName()");
    // The number in the button's name is the player's index: "button2" stands for the third
    // player, Cy.
    EXPECT_EQ(world.Num("sel"), 2);
    EXPECT_EQ(world.Str("selName"), "Cy");
}

TEST_F(ChoosePlayer, GlobalsOfAClosedWindowDoNothing)
{
    TModalWindow* top = world.OpenDialog("choose", kChooser);
    ASSERT_TRUE(top);
    world.manager().PopModal(top->GetID());
    // Popping the dialog is followed by this clean-up, so the globals are called when the closed
    // window should be gone from the manager as well.
    world.manager().ClearDestroyedWindows();
    // Opening the dialog already raised "calls" to 1, so it is reset before the globals run.
    world.Lua("calls = 0 SetPlayerChoices() sel = GetCurrentSelectedUser()");
    EXPECT_EQ(world.Num("calls"), 0);
    // GetCurrentSelectedUser gives nil here, whereas an open window without players gives 0.
    EXPECT_EQ(world.Str("sel"), "<nil>");
}

TEST_F(ChoosePlayer, NameFieldClearsItsPresetAndFollowsTheEnableWindow)
{
    ASSERT_TRUE(world.OpenDialog("choose", kChooser));
    auto* edit = TWindow::GetCast<TCustomTextEdit>(world.Child("nameedit"));
    TWindow* ok = world.Child("ok");
    ASSERT_TRUE(edit && ok);
    EXPECT_EQ(std::string(edit->GetText().c_str()), "Your name");
    // Typed characters go to the window with the focus, so this has to come before the first Char.
    world.manager().SetFocus(edit);
    // Both flags are taken away by hand, so finding them set later can only be the field's doing.
    ok->SetFlag(TWindow::kEnabled | TWindow::kVisible, false);

    world.Char("A");  // the preset goes, the key's character stays
    EXPECT_EQ(std::string(edit->GetText().c_str()), "A");
    EXPECT_TRUE(ok->GetFlags() & TWindow::kEnabled);
    EXPECT_TRUE(ok->GetFlags() & TWindow::kVisible);
    world.Char("n");
    // Character 127 acts as a backspace. "An" becomes "A", which is not empty, so the button
    // stays; the next one empties the field and hides it.
    world.Char(std::string(1, (char)127));
    EXPECT_TRUE(ok->GetFlags() & TWindow::kVisible);
    world.Char(std::string(1, (char)127));
    EXPECT_EQ(std::string(edit->GetText().c_str()), "");
    EXPECT_FALSE(ok->GetFlags() & TWindow::kEnabled);
    EXPECT_FALSE(ok->GetFlags() & TWindow::kVisible);

    // Refused keys (beyond the length) change nothing.
    for (int i = 0; i < 12; ++i)
        world.Char("x");
    // The twelve accepted keys showed the button again. Hiding it by hand makes the next check
    // sharp: had the refused key updated the enable window, the full field would have shown it.
    ok->SetFlag(TWindow::kEnabled | TWindow::kVisible, false);
    world.Char("y");
    EXPECT_EQ(edit->GetText().length_u(), 12u);
    EXPECT_FALSE(ok->GetFlags() & TWindow::kVisible);
}

TEST_F(ChoosePlayer, EachAcceptedCharacterPlaysOneTypingSound)
{
    // One generated tone serves for all four typing files, since the test counts sound instances
    // and does not care which file was played.
    std::vector<unsigned char> ogg = sndMakeOgg(1, 22050, 0.5, sndSine(880, 0.5f));
    for (int i = 1; i <= 4; ++i)
        world.AddFile("audio/sfx/sfx_typing_0" + std::to_string(i) + ".ogg", std::string(ogg.begin(), ogg.end()));
    ASSERT_TRUE(world.OpenDialog("choose", kChooser));
    auto* edit = TWindow::GetCast<TCustomTextEdit>(world.Child("nameedit"));
    ASSERT_TRUE(edit);
    world.manager().SetFocus(edit);
    // Taken after the dialog is open and focused, so sounds started before the first key do not
    // count.
    size_t base = world.sound->GetInstanceCount();
    world.Char("A");
    world.Char("b");
    EXPECT_EQ(world.sound->GetInstanceCount(), base + 2);
    world.Char(std::string(1, (char)127));  // a backspace plays nothing
    // "A" is left after the backspace, and 1 + 11 = 12 fills the field exactly.
    for (int i = 0; i < 11; ++i)
        world.Char("c");
    // A fresh count, so the check below sees only what the refused key does.
    size_t full = world.sound->GetInstanceCount();
    world.Char("d");  // refused: the field holds 12
    EXPECT_EQ(world.sound->GetInstanceCount(), full);
    EXPECT_EQ(edit->GetText().length_u(), 12u);
}

TEST_F(ChoosePlayer, ATapClearsThePresetOnce)
{
    ASSERT_TRUE(world.OpenDialog("choose", kChooser));
    auto* edit = TWindow::GetCast<TCustomTextEdit>(world.Child("nameedit"));
    ASSERT_TRUE(edit);
    // The script's clearinitial = true puts the field in this state as soon as it opens.
    EXPECT_TRUE(edit->IsClearPending());
    EXPECT_TRUE(edit->OnMouseUp(TPoint(5, 5)));
    EXPECT_EQ(std::string(edit->GetText().c_str()), "");
    EXPECT_FALSE(edit->IsClearPending());
    // New text does not arm the clearing again: with nothing pending, the second tap must leave
    // "Bo" alone.
    edit->SetText("Bo");
    edit->OnMouseUp(TPoint(5, 5));
    EXPECT_EQ(std::string(edit->GetText().c_str()), "Bo");
}

} // namespace

namespace {

// A name field that takes every character its font draws and explains a
// refused one in the window "why".
const char* const kNameField =
    "MakeDialog{ Window{ name = 'dialog', x = 0, y = 0, w = 800, h = 600,"
    " Bitmap{ name = 'line', x = 300, y = 300, w = 200, h = 30,"
    "   TextEdit{ name = 'nameedit', x = 0, y = 0, w = 200, h = 30, length = 5, utf8 = true,"
    "     refusedwindow = 'why', label = '' } },"
    " Text{ name = 'why', x = 0, y = 400, w = 600, h = 30, label = '#' } } }";

TEST_F(ChoosePlayer, LettersBeyondAsciiAreKeptAndARefusalSaysWhy)
{
    ASSERT_TRUE(world.OpenDialog("name", kNameField));
    auto* edit = TWindow::GetCast<TCustomTextEdit>(world.Child("nameedit"));
    TWindow* why = world.Child("why");
    ASSERT_TRUE(edit && why);
    // Hidden by hand at the start, so that a visible notice can only come from a refusal.
    why->SetFlag(TWindow::kVisible, false);
    world.manager().SetFocus(edit);
    auto shown = [&]() { return (why->GetFlags() & TWindow::kVisible) != 0; };
    auto reason = [&]() { return std::string(cvTextOf(why)->GetText().c_str()); };

    for (const char* c : {"Z", "o", "\xC3\xAB"})  // Zoë
        world.Char(c);
    // The field compares as UTF-8 bytes here: ë is the two bytes C3 AB but one character.
    EXPECT_EQ(std::string(edit->GetText().c_str()), "Zo\xC3\xAB");
    EXPECT_FALSE(shown());

    world.Char("\xE6\x97\xA5");  // a CJK character the font cannot draw
    EXPECT_EQ(std::string(edit->GetText().c_str()), "Zo\xC3\xAB");
    EXPECT_TRUE(shown());
    // Looks for a single word, so the rest of the notice can be reworded.
    EXPECT_NE(reason().find("character"), std::string::npos) << reason();

    world.Char("\xC3\xA9");  // é: taken, the notice goes
    EXPECT_FALSE(shown());
    world.Char("y");
    world.Char("z");  // the sixth character of a field of five
    // The limit counts characters, not bytes: Z, o, ë, é and y are five characters in seven bytes.
    EXPECT_EQ(edit->GetText().length_u(), 5u);
    EXPECT_TRUE(shown());
    // This refusal has another reason than the one before, so the notice must now name the limit.
    EXPECT_NE(reason().find("5"), std::string::npos) << reason();
}

// The new-player window's two notes share one place: "already in use" goes
// with the next key typed, so a refusal never draws over it.
const char* const kNameNotes =
    "MakeDialog{ Window{ name = 'dialog', x = 0, y = 0, w = 800, h = 600,"
    " Bitmap{ name = 'line', x = 300, y = 300, w = 200, h = 30,"
    "   TextEdit{ name = 'nameedit', x = 0, y = 0, w = 200, h = 30, length = 3, utf8 = true,"
    "     refusedwindow = 'why', stalewindow = 'inuse', label = '' } },"
    " Text{ name = 'inuse', x = 0, y = 400, w = 600, h = 30, label = 'in use' },"
    " Text{ name = 'why', x = 0, y = 400, w = 600, h = 30, label = '#' } } }";

TEST_F(ChoosePlayer, TheNameInUseNoteGoesWithTheNextKeySoNotesNeverOverlap)
{
    ASSERT_TRUE(world.OpenDialog("name", kNameNotes));
    auto* edit = TWindow::GetCast<TCustomTextEdit>(world.Child("nameedit"));
    TWindow* inUse = world.Child("inuse");
    TWindow* why = world.Child("why");
    ASSERT_TRUE(edit && inUse && why);
    // Only "why" needs hiding here; "inuse" is switched by hand below.
    why->SetFlag(TWindow::kVisible, false);
    world.manager().SetFocus(edit);
    auto shown = [](TWindow* w) { return (w->GetFlags() & TWindow::kVisible) != 0; };
    for (const char* c : {"A", "n", "n"})
        world.Char(c);
    inUse->SetFlag(TWindow::kVisible, true);  // as the script's Create does for a name in use
    world.Char("e");            // a fourth letter of three: refused
    EXPECT_TRUE(shown(why));
    // Both texts have the same position and size, so exactly one may be visible after a refusal.
    EXPECT_FALSE(shown(inUse));
    // Shown again because the refused key took it away; an accepted change must do the same.
    inUse->SetFlag(TWindow::kVisible, true);
    world.Char(std::string(1, (char)127));  // a backspace changes the name too
    EXPECT_FALSE(shown(inUse));
    // Three letters were kept, the fourth was refused, and the backspace took one: 3 - 1 = 2.
    EXPECT_EQ(edit->GetText().length_u(), 2u);
}

} // namespace
