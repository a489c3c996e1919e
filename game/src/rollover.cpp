// TRolloverWindow and TCustomCursor.
#include "rollover.h"

#include "cv/modalwindow.h"
#include "cv/renderer.h"
#include "cv/sprite.h"
#include "cv/textwindow.h"
#include "cv/windowmanager.h"
#include "cv/windowstyle.h"
#include "settings.h"

using namespace ZI50;

// --- TRolloverWindow ---

TRolloverWindow::TRolloverWindow() = default;

// The defaulted destructor stands here, and not in the header, so the class has one out-of-line
// place for its clean-up.
TRolloverWindow::~TRolloverWindow() = default;

// Style entries that are absent come back as empty strings: Activate then finds no target, or
// leaves the target's own text alone.
void TRolloverWindow::PostChildrenInit(TWindowStyle& style)
{
    TWindow::PostChildrenInit(style);
    mActivate = style.GetString("activate", str());
    mText = style.GetString("text", str());
}

// Looks the target up by name in the enclosing dialog at each call, so no pointer to it is kept
// that could outlive it. With no name or no dialog, only the repaint request remains.
void TRolloverWindow::Activate(bool on)
{
    TModalWindow* modal = FindParentModal();
    TWindow* target = (!mActivate.empty() && modal) ? modal->GetChildWindow(mActivate, -1) : nullptr;
    if (target) {
        target->SetFlag(kVisible, on);
        if (on && !mText.empty()) {
            if (TText* text = target->GetCast<TText>())
                text->SetText(mText);
        }
    }
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->InvalidateScreen();
}

bool TRolloverWindow::OnMouseMove(const TPoint& point)
{
    // The first move counts as entering and is not tested against the bounds. Listening starts
    // here because the test below needs moves from beyond the window's edge.
    if (!mHovered) {
        mHovered = true;
        SetMouseListen(true);
        Activate(true);
        return false;
    }
    // The far edges are exclusive: in a window 100 wide, x from 0 to 99 is inside and x = 100 ends
    // the hover.
    bool inside = point.x >= 0 && point.y >= 0 && point.x < (int)GetWindowWidth() &&
                  point.y < (int)GetWindowHeight();
    if (!inside) {
        SetMouseListen(false);
        mHovered = false;
        Activate(false);
    }
    return false;
}

bool TRolloverWindow::OnMouseLeave()
{
    // If a move outside has already ended the hover, a later leave event finds mHovered false and
    // does not hide the target a second time.
    if (mHovered) {
        SetMouseListen(false);
        Activate(false);
        mHovered = false;
    }
    return false;
}

// --- TCustomCursor ---

TCustomCursor::TCustomCursor() = default;

TCustomCursor::~TCustomCursor()
{
    // The owner keeps a plain pointer to this window, so it must drop it before the window is
    // gone.
    if (mOwner)
        mOwner->ForgetCustomCursor(this);
}

bool TCustomCursor::OnNewParent()
{
    TWindowManager* manager = TWindowManager::GetInstance();
    TModalWindow* screen = manager ? manager->GetScreen() : nullptr;
    if (screen)
        SetWindowSize(screen->GetWindowWidth(), screen->GetWindowHeight());
    return true;
}

void TCustomCursor::SetCursorSprite(const std::shared_ptr<TSprite>& sprite, const TVec2& hotSpot)
{
    // These settings are written into the shared sprite itself, so other holders of it see them
    // too. The flags are assigned, which replaces whatever was set before.
    if (sprite) {
        sprite->mDrawSpec.mCenter = hotSpot;
        sprite->mDrawSpec.mFlags = TDrawSpec::kUseCenter;
    }
    mSprite = sprite;
}

bool TCustomCursor::OnMouseMove(const TPoint& point)
{
    TWindowManager* manager = TWindowManager::GetInstance();
    // The top dialog can change between moves, so each move makes sure the current one has this
    // window as listener, and adds it just once.
    if (TModalWindow* top = manager ? manager->GetTopModalWindow() : nullptr) {
        if (!top->IsMouseListener(this))
            top->AddMouseListener(this);
    }
    mPosition = TVec2((float)point.x, (float)point.y);
    mHidden = false;
    return false;
}

bool TCustomCursor::OnMouseLeave()
{
    TWindowManager* manager = TWindowManager::GetInstance();
    if (TModalWindow* top = manager ? manager->GetTopModalWindow() : nullptr)
        top->RemoveMouseListener(this);
    // The cursor stays undrawn until the next move clears this; the repaint request gets the last
    // drawn image off the screen.
    mHidden = true;
    if (manager)
        manager->InvalidateScreen();
    return false;
}

void TCustomCursor::Draw()
{
    if (!mShown || mHidden || !mSprite)
        return;
    // Row 2 holds the matrix's translation, so the sprite's centre, which is the hot spot, lands
    // on the pointer position.
    mSprite->mDrawSpec.mMatrix.SetRow(2, TVec3(mPosition.x, mPosition.y, 1.0f));
    TRenderer* renderer = TRenderer::GetInstance();
    bool in2d = renderer && renderer->Begin2d();
    mSprite->Draw(TDrawSpec(), -1);
    // 2D mode is closed only if Begin2d reported true above; otherwise it is left as it was found.
    if (in2d)
        renderer->End2d();
}
