// Golden pixels of a small window tree built by a script with styles:
// centred and far-edge layout, a colour inherited from the default style,
// clipping to the parent and a hidden window. Drawn headless on llvmpipe
// and read back; tolerance 2 per channel.
#include "cv/renderer.h"
#include "cv/screen.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include "cv/windowstyle.h"
#include "render_gl.h"
#include <gtest/gtest.h>

using namespace ZI50;
using namespace ZI50::rendertest;

namespace {

// A window that fills itself with the colour of its style.
class Swatch : public TWindow {
    // The macro supplies the ClassId that the test registers under the name 'Swatch', so the
    // script can create this class by type name.
    CV_WINDOW_DYNAMIC(Swatch, TWindow)
public:
    TColor colour;
    // The base Init runs first, then the colour is looked up. A swatch without its own color takes
    // the one in the default style chain, here blue. White is the fallback when neither has one,
    // so a broken lookup would show as white instead of blue.
    void Init(TWindowStyle& style) override
    {
        TWindow::Init(style);
        colour = style.GetColor("color", TColor(1, 1, 1, 1));
    }
    void Draw() override
    {
        TRenderer* r = TRenderer::GetInstance();
        // When 2D drawing can't begin, the swatch draws nothing and End2d is not called, so the
        // pair stays balanced.
        if (!r->Begin2d())
            return;
        // The rectangle is in the window's own coordinates and names the last column and row to
        // fill, hence the minus 1. For the panel, 400 wide at 312, column 399 is screen column
        // 711, and 712 must stay clear.
        r->FillRect(TURect(0, 0, (int)GetWindowWidth() - 1, (int)GetWindowHeight() - 1), colour);
        r->End2d();
    }
};

// On the 1024 by 768 screen the panel centres at (1024 - 400) / 2 = 312 and (768 - 300) / 2 = 234.
// Its children are placed relative to that. 'corner' ends at the panel's far edges through align
// 10, so it starts at 312 + 300 = 612 and 234 + 200 = 434. 'overflow' would span 692 to 792 and
// start at 214, so both its right and top parts must be cut. Each PopWindow makes the parent
// current again, which keeps the four swatches siblings.
const char kTree[] =
    "gCurrentDefaultStyle = { parent = { color = {0, 0, 1, 1} } }\n"
    "PushModal('tree')\n"
    "GenericCreate({ typename = 'Swatch', name = 'panel', x = 80000, y = 80000, w = 400, h = 300, color = {1, 0, 0, 1} })\n"
    "  GenericCreate({ typename = 'Swatch', name = 'inherits', x = 10, y = 10, w = 50, h = 50 })\n"
    "  PopWindow()\n"
    "  GenericCreate({ typename = 'Swatch', name = 'corner', x = 160000, y = 160000, w = 100, h = 100, align = 10, color = {0, 1, 0, 1} })\n"
    "  PopWindow()\n"
    "  GenericCreate({ typename = 'Swatch', name = 'overflow', x = 380, y = -20, w = 100, h = 100, color = {1, 1, 1, 1} })\n"
    "  PopWindow()\n"
    "  GenericCreate({ typename = 'Swatch', name = 'hidden', x = 100, y = 150, w = 20, h = 20, color = {1, 1, 0, 1} })\n"
    "  PopWindow()\n"
    "PopWindow()\n"
    "SetWindowVisible('hidden', false)\n";

TEST(WindowGolden, StyledWindowTreeDrawsWhereItsLayoutSays)
{
    if (!Ready())
        GTEST_SKIP() << "no GL";
    TWindowManager manager;
    manager.SetScreen(new TScreen);
    // The probe coordinates below are worked out for this width, so another screen size ends the
    // test here instead of failing at every pixel.
    ASSERT_EQ(1024u, manager.GetScreen()->GetWindowWidth());
    TWindowScript* script = new TWindowScript;
    manager.AttachWindowScript(script);
    // The type has to be registered before the script runs, because GenericCreate finds the class
    // through the typename string.
    manager.AddWindowType("Swatch", Swatch::ClassId());
    script->DoLuaString(kTree);
    TWindow* panel = manager.GetTopModalWindow()->GetChildWindow("panel", -1);
    ASSERT_TRUE(panel);
    // Right and bottom are one past the last pixel: 312 + 400 = 712 and 234 + 300 = 534. Checking
    // the layout first tells a placement error from a drawing error.
    ASSERT_EQ(TRect(312, 234, 712, 534), panel->GetWindowRect());

    manager.DrawStack();

    // The values are laid out as alpha, red, green, blue from the high byte down. The clear value
    // has zero alpha, so an untouched pixel differs from every swatch colour.
    const uint32_t kClear = 0x00000000u, kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu,
                   kWhite = 0xFFFFFFFFu;
    // The probes come in pairs on both sides of an edge, so a shift by one pixel is caught. The
    // inherited swatch starts at 312 + 10 = 322 and is 50 wide, so 371 is blue and 372 is red
    // again. The hidden window would cover 412 to 431 by 384 to 403, and the probe at 415, 390
    // lies inside that.
    struct Probe { int x, y; uint32_t want; const char* what; } probes[] = {
        {312, 234, kRed, "panel's top-left pixel"},
        {711, 400, kRed, "panel's right column"},
        {311, 300, kClear, "left of the panel"},
        {322, 244, kBlue, "default style's colour"},
        {371, 293, kBlue, "inherited swatch's last pixel"},
        {372, 294, kRed, "past the inherited swatch"},
        {612, 434, kGreen, "far-edge swatch"},
        {711, 533, kGreen, "far-edge swatch's last pixel"},
        {712, 534, kClear, "outside the panel"},
        {700, 240, kWhite, "overflowing child inside the panel"},
        {700, 233, kClear, "overflowing child cut at the panel's top"},
        {712, 240, kClear, "overflowing child cut at the panel's right"},
        {415, 390, kRed, "hidden window not drawn"},
    };
    for (const Probe& p : probes) {
        uint32_t got = ScreenPixel(p.x, p.y);
        EXPECT_LE(ColourDistance(got, p.want), 2) << p.what << " at " << p.x << "," << p.y << " got " << std::hex
                                                  << got;
    }
}

} // namespace
