// The high-score window: the local table, the online view through the
// scripted service (states 1, 2, 4), scrolling, tables, failures, the last
// submission's verdict, the local-only layout, name shrinking, its Lua
// globals, and the bundle's screen showing the medals a player holds.
#include "cv/file.h"
#include "cv/message.h"
#include "cv/textgraphic.h"
#include "cv/textwindow.h"
#include "hiscore.h"
#include "gamerun.h"
#include "hiscore_fixture.h"
#include <set>
#include <vector>

using namespace ZI50;
using hiscoretest::HiscoreWorld;
using hiscoretest::ScoresReply;

namespace {

// The high-score screen as a script lays it out: every named child of the
// window, and an UpdateButtons that records the state it saw.
const char* const kDialog =
    "local t = { name = 'hs', x = 0, y = 0, w = 800, h = 600,\n"
    "  Window{ name = 'leftpanel', x = 10, y = 20, w = 300, h = 500 } }\n"
    "local names = { 'gamemode', 'eligible', 'eligibleasterisk', 'info', 'server', 'error', 'category',\n"
    "  'yourrankglobalinfo', 'congratulations', 'dnq', 'yourrank', 'global', 'local', 'topplayers',\n"
    "  'rankvalue' }\n"
    "for _, n in ipairs(names) do t[#t + 1] = Text{ name = n, x = 400, y = 10, w = 300, h = 30, label = '#' } end\n"
    "for _, n in ipairs({ 'scrollup', 'scrolldown', 'rightpanelsmall' }) do\n"
    "  t[#t + 1] = Window{ name = n, x = 700, y = 10, w = 20, h = 20 } end\n"
    "for n = 1, 10 do\n"
    "  local w = n == 1 and 60 or (n == 2 and 1 or 300)\n"
    "  t[#t + 1] = Text{ name = tostring(n), x = 10, y = 40 * n, w = 40, h = 30, label = '#' }\n"
    "  t[#t + 1] = Text{ name = 'name' .. n, x = 60, y = 40 * n, w = w, h = 30, label = '#',\n"
    "    font = { 'fonts/default.mvec', 24, Color(0, 0, 0) } }\n"
    "  t[#t + 1] = Text{ name = 'score' .. n, x = 400, y = 40 * n, w = 100, h = 30, label = '#' }\n"
    "  t[#t + 1] = Window{ name = 'p1_' .. n, x = 520, y = 40 * n, w = 20, h = 20 }\n"
    "end \n"
    "function UpdateButtons() buttons = (buttons or 0) + 1 seen = HSGetState() end "
    "MakeDialog{ HiscoreWindow(t) }";

// Fixture for the tests below. Open builds the scripted dialog, Press feeds it button names,
// Settle polls until a request has ended, and Text and Names read back what the window shows. Open
// has to come first, since the others look up the window or its children.
class HiscoreWindow : public HiscoreWorld
{
protected:
    // The window type is registered before the dialog opens, because the script's HiscoreWindow(t)
    // call needs it. The result can be null when the cast finds no THiscore, hence the
    // ASSERT_TRUE(w) in callers.
    THiscore* Open()
    {
        world->manager().AddWindowType("HiscoreWindow", THiscore::ClassId());
        world->OpenDialog("hiscore", kDialog);
        return TWindow::GetCast<THiscore>(world->Child("hs"));
    }
    std::string Text(const char* name)
    {
        TText* t = TWindow::GetCast<TText>(world->Child(name));
        return t ? t->GetText().std_str() : "<none>";
    }
    // The message goes straight to OnMessage with the button's name as its text, so no button
    // child is needed: kDialog has none called "view" or "gamemoderight". The press is handled
    // before Press returns, which lets tests check the waiting state right after it.
    void Press(THiscore* w, const char* button)
    {
        TMessage message(TMessage::kButtonPress, button, w);
        w->OnMessage(&message);
    }
    // Polls the window as its 20 ms task does until the request has ended.
    void Settle(THiscore* w)
    {
        // Each round animates first and tests the state afterwards, so at least one poll runs. The
        // loop goes on through both waiting states, tables and scores, and stops in any other, so
        // a failure ends it as well as success.
        PollWhile([&] {
            w->OnTaskAnimate();
            return w->GetState() == THiscore::kWaitTables || w->GetState() == THiscore::kWaitScores;
        });
    }
    // The names shown in the ten rows, "-" for a hidden row.
    std::string Names()
    {
        // The result has ten entries whatever the table holds, so two players give two names
        // followed by eight "-". Expected strings therefore also check that the unused rows are
        // hidden.
        std::string out;
        for (int n = 1; n <= 10; ++n) {
            std::string name = "name" + std::to_string(n);
            out += (out.empty() ? "" : " ") + (Visible(name.c_str()) ? Text(name.c_str()) : std::string("-"));
        }
        return out;
    }
};

} // namespace

TEST_F(HiscoreWindow, OpensOnTheLocalTableOfTheFirstMode)
{
    // Ann gets 500 in mode 1 and 700 in mode 0. The second player gets 900 in mode 0 only, and
    // mode 0 is left current, so the window must open on the table with both players.
    settings->SetCurrentGameMode(1);
    settings->LogHighScore(500, false, false, false, 0);
    settings->SetCurrentGameMode(0);
    settings->LogHighScore(700, false, false, false, 0);
    settings->CreateNewUser("B<b>");
    settings->LogHighScore(900, false, false, false, 0);
    THiscore* w = Open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->GetState(), THiscore::kLocal);
    EXPECT_EQ(world->Num("buttons"), 1);
    // Modes count from 0 but their label names count from 1, so mode 0 shows "gamemode1" and mode
    // 1 shows "gamemode2".
    EXPECT_EQ(Text("gamemode"), std::string(THiscore::kTitlePrefix) + "gamemode1");
    // The C++ literal holds one backslash before "<". It keeps the text control from reading the
    // player's "<b>" as markup.
    EXPECT_EQ(Names(), "B\\<b> Ann - - - - - - - -") << "names show as typed";
    EXPECT_EQ(Text("score1"), "900");
    EXPECT_EQ(Text("1"), "1.");
    EXPECT_EQ(Text("2"), "2.");
    EXPECT_FALSE(Visible("p1_1")) << "local rows carry no account mark";
    EXPECT_TRUE(Visible("local"));
    EXPECT_TRUE(Visible("info"));
    EXPECT_TRUE(Visible("eligible")) << "the player's best is not sent yet";
    EXPECT_TRUE(Visible("eligibleasterisk"));
    for (const char* hidden : {"global", "topplayers", "server", "error", "category", "rightpanelsmall",
                               "scrollup", "scrolldown", "rankvalue"})
        EXPECT_FALSE(Visible(hidden)) << hidden;

    Press(w, "gamemoderight");
    EXPECT_EQ(settings->GetCurrentGameMode(), 1);
    EXPECT_EQ(Text("gamemode"), std::string(THiscore::kTitlePrefix) + "gamemode2");
    EXPECT_EQ(Names(), "Ann - - - - - - - - -") << "B<b> has no score in this mode";
    // The first press goes from 1 to 0 and the second wraps from 0 to 1. A single press would not
    // show the wrap.
    Press(w, "gamemodeleft");
    Press(w, "gamemodeleft");
    EXPECT_EQ(settings->GetCurrentGameMode(), 1) << "left from 0 wraps to 1";
    // The mode is 1 here, where the current player B<b> has no score, so neither an eligible score
    // nor any score is available. State 0 is kLocal.
    world->Lua("s = HSGetState() e = EligibleScoreAvailable() a = ScoreAvailable()");
    EXPECT_EQ(world->Num("s"), 0);
    EXPECT_FALSE(world->Bool("e"));
    EXPECT_FALSE(world->Bool("a"));
}

TEST_F(HiscoreWindow, OnlineTablesScrollTenRowsAtATime)
{
    // The reply is set before "view" is pressed, because the press starts the requests. It has 23
    // rows, named P1 to P23.
    Reply("get", ScoresReply(23));
    THiscore* w = Open();
    ASSERT_TRUE(w);
    Press(w, "view");
    EXPECT_EQ(w->GetState(), THiscore::kWaitTables);
    EXPECT_TRUE(Visible("server"));
    EXPECT_TRUE(Visible("rightpanelsmall"));
    // The script's UpdateButtons stores HSGetState() in "seen", so this shows that the window
    // called the script after entering the new state: 1 while waiting for the tables, 4 once
    // online.
    EXPECT_EQ(world->Num("seen"), 1);
    Settle(w);
    ASSERT_EQ(w->GetState(), THiscore::kOnline) << w->GetError().std_str();
    EXPECT_EQ(world->Num("seen"), 4);
    EXPECT_EQ(Text("category"), "Today");
    EXPECT_TRUE(Visible("global"));
    EXPECT_TRUE(Visible("yourrankglobalinfo"));
    EXPECT_FALSE(Visible("server"));
    EXPECT_EQ(Names(), "P1 P2 P3 P4 P5 P6 P7 P8 P9 P10");
    EXPECT_TRUE(Visible("p1_1"));
    EXPECT_FALSE(Visible("p1_3")) << "an anonymous row";

    // Each step starts where the last one ended. Down goes from 0 to 10, then to 18 and not 20:
    // that is the limit for 23 rows, with P19 to P23 in the first five rows and the other five
    // hidden. Up goes from 18 to 8, and then stops at 0 instead of -2. Each arrow is hidden when
    // its direction has nothing left.
    struct Step {
        const char* button;
        int offset;
        bool up, down;
        const char* first;
    } steps[] = {
        {"scrolldown", 10, true, true, "P11"},
        {"scrolldown", 18, true, false, "P19"},
        {"scrollup", 8, true, true, "P9"},
        {"scrollup", 0, false, true, "P1"},
    };
    for (const Step& s : steps) {
        Press(w, s.button);
        EXPECT_EQ(w->GetScrollOffset(), s.offset) << s.button;
        EXPECT_EQ(Visible("scrollup"), s.up) << s.offset;
        EXPECT_EQ(Visible("scrolldown"), s.down) << s.offset;
        EXPECT_EQ(Text("name1"), s.first) << s.offset;
    }
    // From offset 0 two presses reach 18 again, this time to check all ten rows, including the
    // hidden ones past P23.
    Press(w, "scrolldown");
    Press(w, "scrolldown");
    EXPECT_EQ(Names(), "P19 P20 P21 P22 P23 - - - - -");

    // A short table: no scrolling; the local view ignores the offset.
    Reply("get", ScoresReply(3));
    Press(w, "categoryright");
    EXPECT_EQ(w->GetCategory(), 1);
    Settle(w);
    // The offset stood at 18 in the previous table, so 0 shows that changing the table goes back
    // to the top. Otherwise a table of three rows would appear empty.
    EXPECT_EQ(w->GetScrollOffset(), 0);
    EXPECT_EQ(Text("category"), "Ever");
    // The request names the table by the server's id, "t2", and not by the index 1 or the title
    // "Ever". The last entry of requests() is the one that the press caused.
    EXPECT_EQ(httptest::FormValue(server->requests().back().body, "table"), "t2");
    EXPECT_FALSE(Visible("scrollup"));
    EXPECT_FALSE(Visible("scrolldown"));
    Press(w, "viewlocal");
    EXPECT_EQ(w->GetState(), THiscore::kLocal);
    EXPECT_TRUE(Visible("local"));
}

TEST_F(HiscoreWindow, TablesWrapAndAreNotRequestedBeforeTheServerNamedThem)
{
    THiscore* w = Open();
    // The count is taken after the window has opened, so only requests caused by the two category
    // presses could change it.
    size_t before = Requests();
    Press(w, "categoryleft");
    Press(w, "categoryright");
    EXPECT_EQ(w->GetState(), THiscore::kLocal);
    EXPECT_EQ(Requests(), before) << "no tables yet: nothing to ask for";

    // The first online view brings the table list, which the category buttons need. Each later
    // press is also followed by Settle, since presses made during a wait are ignored.
    Press(w, "view");
    Settle(w);
    Press(w, "categoryleft");
    EXPECT_EQ(w->GetCategory(), 1) << "left from the first wraps to the last";
    EXPECT_EQ(w->GetState(), THiscore::kWaitScores);
    Settle(w);
    Press(w, "categoryright");
    EXPECT_EQ(w->GetCategory(), 0);
    Settle(w);
    // A mode change in the online view asks for the scores again.
    Press(w, "gamemoderight");
    EXPECT_EQ(w->GetState(), THiscore::kWaitScores);
    // If it were not ignored, this press would take the mode from 1 back to 0, so a mode still at
    // 1 proves the point.
    Press(w, "gamemodeleft");
    EXPECT_EQ(settings->GetCurrentGameMode(), 1) << "ignored while waiting";
    Settle(w);
    EXPECT_EQ(httptest::FormValue(server->requests().back().body, "type"), "vantrel-skeleton_gamemode2");
}

TEST_F(HiscoreWindow, AFailedRequestShowsTheServersWords)
{
    THiscore* w = Open();
    // The tags are escaped in the XML, so the parsed message contains a literal "<b>". The window
    // then puts a backslash before each "<", and the player sees the tags as plain characters.
    Reply("tables", "<hiscore><message>Down for &lt;b&gt;repairs&lt;/b&gt;</message></hiscore>");
    Press(w, "view");
    Settle(w);
    EXPECT_EQ(w->GetState(), THiscore::kFailed);
    EXPECT_EQ(world->Num("seen"), 5);
    EXPECT_TRUE(Visible("error"));
    EXPECT_EQ(Text("error"), "Down for \\<b>repairs\\</b>");
    EXPECT_FALSE(Visible("server"));

    // A server that never answers ends the same way, with the client's text.
    server->setHandler([](const httptest::Request&) {
        httptest::Reply reply;
        reply.silent = true;
        reply.silentMs = 2000;
        return reply;
    });
    // The state is already kFailed from the first request, so the state check alone could pass
    // without a new attempt. The changed error text is what tells the two failures apart.
    Press(w, "view");
    Settle(w);
    EXPECT_EQ(w->GetState(), THiscore::kFailed);
    EXPECT_EQ(Text("error"), TCvHiscores::kDefaultError);
}

TEST_F(HiscoreWindow, TheLastSubmissionsVerdictAndTheGlobalRank)
{
    THiscore* w = Open();
    // SubmissionDone is called from the script and opens the online view by itself, with no button
    // press. Its argument becomes the verdict: false gives kNotQualified, which shows "dnq" in
    // place of "yourrankglobalinfo".
    world->Lua("SubmissionDone(false)");
    EXPECT_EQ(w->GetState(), THiscore::kWaitTables);
    EXPECT_EQ(w->GetLastSubmission(), THiscore::kNotQualified);
    Settle(w);
    EXPECT_TRUE(Visible("dnq"));
    EXPECT_FALSE(Visible("congratulations"));
    EXPECT_FALSE(Visible("yourrankglobalinfo"));
    EXPECT_FALSE(Visible("yourrank"));

    // The second argument makes the reply one for which "yourrank" shows. In the earlier reply
    // without it, that text stayed hidden.
    Reply("get", ScoresReply(12, 8));
    world->Lua("SubmissionDone(true)");
    Settle(w);
    EXPECT_TRUE(Visible("congratulations"));
    EXPECT_TRUE(Visible("yourrank"));
    EXPECT_EQ(Text("yourrank"), "yourrank") << "no string table here: the label";
    EXPECT_FALSE(Visible("yourrankglobalinfo"));

    // Opening the online view again clears the verdict.
    Press(w, "view");
    Settle(w);
    EXPECT_FALSE(Visible("congratulations"));
    EXPECT_TRUE(Visible("yourrank"));
}

TEST_F(HiscoreWindow, LocalOnlyLayout)
{
    // The setting is made before Open so that the window is built with it.
    TPlatform::SetConfig("hiscorelocal", "1");
    // An unsent best score would normally show the "eligible" texts, as in the first test. Logging
    // one here makes their absence the work of the local-only layout and not of an empty table.
    settings->LogHighScore(10, false, false, false, 0);
    THiscore* w = Open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(Visible("topplayers"));
    EXPECT_FALSE(Visible("local"));
    EXPECT_FALSE(Visible("info"));
    EXPECT_FALSE(Visible("eligible"));
    EXPECT_FALSE(Visible("eligibleasterisk"));
    // The script places the panel at x 10, y 20. The local-only layout moves it across to 140 and
    // leaves its top alone.
    TRect panel = world->Child("leftpanel")->GetRect();
    EXPECT_EQ(panel.left, 140);
    EXPECT_EQ(panel.top, 20);
}

TEST_F(HiscoreWindow, LongNamesShrinkUntilTheyFit)
{
    // The three names meet rows of different widths in kDialog: the first is 60 wide, the second 1
    // and the third 300. That covers a name that fits after shrinking, one that cannot fit and one
    // that fits at once.
    Reply("get", "<hiscore><scores><score name=\"Bartholomew Longname\" score=\"5\" rank=\"1\"/>"
                 "<score name=\"Never fits\" score=\"4\" rank=\"2\"/><score name=\"Al\" score=\"3\" rank=\"3\"/>"
                 "</scores></hiscore>");
    THiscore* w = Open();
    Press(w, "view");
    Settle(w);
    ASSERT_EQ(w->GetState(), THiscore::kOnline);
    auto height = [&](const char* name) {
        return TWindow::GetCast<TText>(world->Child(name))->GetGraphic()->GetLineHeight();
    };
    TText* first = TWindow::GetCast<TText>(world->Child("name1"));
    TRect bounds;
    first->GetTextBounds(&bounds);
    EXPECT_LT(height("name1"), THiscore::kNameLineHeight);
    EXPECT_GT(height("name1"), 1u);
    EXPECT_LT(bounds.right, (int)first->GetWindowWidth());
    // Line height 1 is the floor that ends the shrinking, so a row too narrow for any size does
    // not loop forever.
    EXPECT_EQ(height("name2"), 1u) << "a name that never fits ends at line height 1";
    const unsigned designed = height("name3");
    EXPECT_GT(designed, THiscore::kNameLineHeight) << "a short name keeps the script's height";

    // The rows take other names: each starts again from the script's height.
    Reply("get", "<hiscore><scores><score name=\"Al\" score=\"5\" rank=\"1\"/></scores></hiscore>");
    Press(w, "view");
    Settle(w);
    // The first row was shrunk for the long name before. Its return to the height of the untouched
    // third row shows that sizes are not carried over between tables.
    EXPECT_EQ(height("name1"), designed);
}

TEST_F(HiscoreWindow, GlobalsGoWithTheWindow)
{
    THiscore* w = Open();
    ASSERT_TRUE(w);
    // Asking for the type works whether or not the global exists: a missing one gives the string
    // "nil", while calling it would raise a Lua error.
    world->Lua("before = type(HSGetState)");
    EXPECT_EQ(world->Str("before"), "function");
    world->manager().PopModal(world->manager().GetTopModalWindow()->GetID());
    world->manager().Update(0.02f);
    // LaunchPrivacyPolicy is looked up in the same call to show that closing the window removes
    // its own globals and leaves others in place.
    world->Lua("after = type(HSGetState) privacy = type(LaunchPrivacyPolicy)");
    EXPECT_EQ(world->Str("after"), "nil");
    EXPECT_EQ(world->Str("privacy"), "function");
}

// The high-score screen as the bundle lays it out shows the medals the
// current player holds, each won the way a level's end keeps it: a hotel's
// last level won keeps that hotel's medal, the story's end its own two.
TEST_F(HiscoreWindow, TheScreenShowsTheMedalsThePlayerHolds)
{
    const std::string script = gamerun::Slurp(VANTREL_SOURCE_DIR "/data/bundle/assets/scripts/hiscore.lua");
    // The list includes medalvip, which none of the cases holds, so each case also checks that it
    // stays hidden.
    const std::vector<std::string> all = {
        "vantrel-skeleton_medal1", "vantrel-skeleton_medal2",     "vantrel-skeleton_medal3",
        "vantrel-skeleton_medal4", "vantrel-skeleton_medal5",     "vantrel-skeleton_medalstory",
        "vantrel-skeleton_medalexpert", "vantrel-skeleton_medalvip"};
    struct Case {
        const char* player;
        std::vector<int> hotelsWon;   // each hotel's last level won
        bool storyEnd;                // level 50 won, every level at expert
        std::set<std::string> held;
    } cases[] = {
        {"Nobody yet", {}, false, {}},
        {"Two hotels", {1, 3}, false, {"vantrel-skeleton_medal1", "vantrel-skeleton_medal3"}},
        {"Story done", {1, 2, 3, 4}, true,
         {"vantrel-skeleton_medal1", "vantrel-skeleton_medal2", "vantrel-skeleton_medal3", "vantrel-skeleton_medal4",
          "vantrel-skeleton_medal5", "vantrel-skeleton_medalstory", "vantrel-skeleton_medalexpert"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player);
        // A fresh player folder: the screen opens as at the program's start.
        world.reset();
        // The old world is destroyed by the separate reset before this one is made. With this line
        // alone, the new world would be constructed while the old one still existed.
        world.reset(new menustest::MenusWorld);
        ZI50::TFile::ScanFolderForResources(ZI50::str(VANTREL_BINARY_DIR "/bundle/assets"), ZI50::str("."));
        world->manager().AddWindowType("HiscoreWindow", THiscore::ClassId());
        // The settings are created again because the fixture's pointer was obtained before the
        // world was replaced. The scores are then logged before the dialog opens, so the script
        // finds the medals already held.
        settings = TSettings::CreateSettings();
        settings->CreateNewUser(c.player);
        for (int hotel : c.hotelsWon)
            settings->LogHighScore(1000 * hotel, false, false, true, hotel);
        // The story's end is logged as hotel 5 with all three flags set, which is expected to give
        // medal5 as well as the story and expert medals.
        if (c.storyEnd)
            settings->LogHighScore(9000, true, true, true, 5);
        ASSERT_TRUE(world->OpenDialog("hiscorescreen", script));
        ASSERT_TRUE(TWindow::GetCast<THiscore>(world->Child("hiscorewindow")));
        for (const std::string& name : all) {
            // The slot must exist even for a medal not held. Without this check, a medal missing
            // from the script altogether would pass as correctly hidden.
            ASSERT_TRUE(world->Child(("slot_" + name).c_str())) << name;
            EXPECT_EQ(Visible(("medal_" + name).c_str()), c.held.count(name) == 1) << name;
        }
    }
}

// The board's footnote (what the table shows) stands on the board's foot:
// its line lies between the table's last rule and the paper's inner border
// of the board's picture (y 497 and 526 of backgrounds/scoreboard), which it
// ran over.
TEST_F(HiscoreWindow, TheBoardsFootnoteStandsOnItsFoot)
{
    const std::string script = gamerun::Slurp(VANTREL_SOURCE_DIR "/data/bundle/assets/scripts/hiscore.lua");
    ZI50::TFile::ScanFolderForResources(ZI50::str(VANTREL_BINARY_DIR "/bundle/assets"), ZI50::str("."));
    world->manager().AddWindowType("HiscoreWindow", THiscore::ClassId());
    ASSERT_TRUE(world->OpenDialog("hiscorescreen", script));
    TWindow* board = world->Child("leftpanel");
    ASSERT_TRUE(board);
    const int ruleY = 497, borderY = 526;
    // The three texts take the same place in different views: "local" for the local table,
    // "global" online and "topplayers" in the local-only layout. All are measured here, whichever
    // is showing.
    for (const char* name : {"local", "global", "topplayers"}) {
        TText* note = TWindow::GetCast<TText>(world->Child(name));
        ASSERT_TRUE(note) << name;
        TRect text;
        note->GetTextBounds(&text);
        // In the board's own coordinates.
        const int top = note->GetRect().top + text.top, bottom = note->GetRect().top + text.bottom;
        // Without any text the bounds have no height, and the position checks below would say
        // nothing about a visible line.
        ASSERT_LT(text.top, text.bottom) << name << ": no text";
        EXPECT_GT(top, ruleY) << name;
        // For example, a note placed at 495 whose text runs from 5 to 25 covers 500 to 520 and
        // passes. A bottom of exactly 526 is still accepted, while a top of exactly 497 is not.
        EXPECT_LE(bottom, borderY) << name << ": the footnote runs over the board's border";
    }
}
