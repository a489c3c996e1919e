// The game's button: swallow marks and cursors for the entity tree, the
// disabled state, the rollover sound once per hover, tooltip messages of
// "v" buttons, and opacity of its layers.
#include "cv/image.h"
#include "cv/textgraphic.h"
#include "cv/textwindow.h"
#include "cv/message.h"
#include "cv/soundmanager.h"
#include "flow_world.h"
#include "snd_fixtures.h"
#include "tarrowin/upgrades/upgradesbutton.h"
#include "toskel/cursor/gamecursor.h"
#include "toskel/logic/gamelogic.h"
#include <gtest/gtest.h>

using flowtest::FlowWorld;

namespace {

// Calls a button's mouse handlers directly and checks what each leaves behind: the swallow mark on
// the game's root entity, the cursor candidate, playing sounds, messages and the alpha of child
// windows. The buttons sit in this panel, which records the name of each message it gets and
// reports it handled, so the order of messages can be compared. The swallow mark and cursor are
// shared state, so a test sets them back by hand before checking that nothing changed.
struct Panel : ZI50::TWindow {
    std::vector<std::string> messages;
    bool OnMessage(ZI50::TMessage* m) override
    {
        messages.push_back(m->GetName().std_str());
        return true;
    }
};

struct ButtonTest : ::testing::Test {
    FlowWorld world;
    Panel* panel = nullptr;

    void SetUp() override
    {
        static bool soundAdded = false;
        // The fixture is set up anew for each test, but the sound file needs to be added once per
        // process.
        if (!soundAdded) {
            soundAdded = true;
            std::vector<unsigned char> ogg = sndMakeOgg(1, 22050, 0.5, sndSine(660, 0.3f));
            luatest::AddScriptFile("audio/sfx/ui_rollover.ogg", std::string(ogg.begin(), ogg.end()));
        }
        panel = world.windows.Add<Panel>(world.windows.screen, 0, 0, 400, 300);
        KGameCursor::Initialize();
    }
    KUpgradesButton* Button(const char* name)
    {
        // The tests' points count from the button's own corner: (5, 5) hovers although the button
        // is placed at (10, 10).
        auto* button = world.windows.Add<KUpgradesButton>(panel, 10, 10, 100, 40);
        button->SetName(name);
        return button;
    }
};

TEST_F(ButtonTest, HandledPressAndMoveAreHiddenFromTheEntityTree)
{
    KUpgradesButton* button = Button("play");
    auto root = KGameLogic::getInstance();
    EXPECT_TRUE(button->OnMouseDown(ZI50::TPoint(5, 5)));
    // A press leaves mark 1 and cursor 4; the move after it replaces them with 3 and 1.
    EXPECT_EQ(root->getSwallowedEvent(), 1);
    EXPECT_EQ(KGameCursor::GetCandidate(), 4);
    EXPECT_TRUE(button->OnMouseMove(ZI50::TPoint(6, 5)));
    EXPECT_EQ(root->getSwallowedEvent(), 3);
    EXPECT_EQ(KGameCursor::GetCandidate(), 1);

    // Clears what the enabled button left, so that the unchanged mark and cursor below show the
    // disabled one touched neither.
    root->setSwallowedEvent(KGameEntity::kNoSwallowedEvent);
    KGameCursor::ChangeCursor(0);
    button->SetEnabled(false);
    EXPECT_FALSE(button->OnMouseDown(ZI50::TPoint(5, 5)));
    EXPECT_FALSE(button->OnMouseMove(ZI50::TPoint(5, 5)));
    EXPECT_FALSE(button->OnMouseUp(ZI50::TPoint(5, 5)));
    EXPECT_EQ(root->getSwallowedEvent(), KGameEntity::kNoSwallowedEvent);
    EXPECT_EQ(KGameCursor::GetCandidate(), 0);
    EXPECT_FALSE(button->IsHovering());
}

TEST_F(ButtonTest, RolloverSoundPlaysOncePerHover)
{
    KUpgradesButton* button = Button("play");
    // Sounds are counted from here, so instances that already exist do not matter.
    size_t before = world.sound->GetInstanceCount();
    button->OnMouseMove(ZI50::TPoint(5, 5));
    button->OnMouseMove(ZI50::TPoint(6, 6));
    EXPECT_TRUE(button->IsHovering());
    EXPECT_EQ(world.sound->GetInstanceCount(), before + 1);
    button->OnMouseMove(ZI50::TPoint(500, 5));  // outside: the hover ends
    EXPECT_FALSE(button->IsHovering());
    button->OnMouseMove(ZI50::TPoint(5, 5));
    EXPECT_EQ(world.sound->GetInstanceCount(), before + 2);
}

TEST_F(ButtonTest, TooltipMessagesOfVButtons)
{
    auto* tip = world.windows.Add(panel, 0, 0, 50, 20);
    tip->SetName("gRollover");
    // Starts disabled so that the flag checked after the move must come from the button.
    tip->SetFlag(ZI50::TWindow::kEnabled, false);
    KUpgradesButton* venue = Button("venue3");
    EXPECT_TRUE(venue->OnMouseMove(ZI50::TPoint(30, 12)));
    EXPECT_EQ(tip->GetRect().left, 30);
    EXPECT_EQ(tip->GetRect().top, 12);
    EXPECT_TRUE(tip->GetFlags() & ZI50::TWindow::kEnabled);
    venue->OnMouseLeave();
    // The message is "showMe" followed by the button's name; leaving sends "hideMe" whatever the
    // name, as "options" shows below.
    EXPECT_EQ(panel->messages, (std::vector<std::string>{"showMevenue3", "hideMe"}));

    panel->messages.clear();
    KUpgradesButton* other = Button("options");
    other->OnMouseMove(ZI50::TPoint(5, 5));
    other->OnMouseLeave();
    EXPECT_EQ(panel->messages, std::vector<std::string>{"hideMe"});
}

TEST_F(ButtonTest, AlphaReachesImagesAndLabelOnly)
{
    KUpgradesButton* button = Button("shop");
    auto* image = world.windows.Add<ZI50::TImage>(button, 0, 0, 10, 10);
    image->SetName("image2");
    button->SetAlpha(0.0f);
    EXPECT_FLOAT_EQ(image->GetAlpha(), 0.0f);
    EXPECT_TRUE(button->GetEnabled());
    button->labelOffsetX(7);  // no label: nothing happens
    // Even with no image to set, this call brings the layer's alpha back from 0 to 1.
    button->setRolloverImage(nullptr);
    EXPECT_FLOAT_EQ(image->GetAlpha(), 1.0f);

    // A style without a font size leaves the label's line height alone.
    auto* label = world.windows.Add<ZI50::TText>(button, 0, 0, 80, 20);
    label->SetName("label");
    ASSERT_TRUE(label->Create("Shop", 80, 20, 0, "", 18, ZI50::TColor(1, 1, 1, 1)));
    // Entering and leaving runs the label through both hover changes; its height must still be the
    // 18 it was created with.
    button->OnMouseMove(ZI50::TPoint(5, 5));
    button->OnMouseLeave();
    EXPECT_EQ(label->GetGraphic()->GetLineHeight(), 18u);
    button->labelOffsetY(9);
    EXPECT_EQ(label->GetRect().top, 9);
}

} // namespace
