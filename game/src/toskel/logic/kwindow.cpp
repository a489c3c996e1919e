// KWindow: ticking and drawing the selected logic root.
#include "toskel/logic/kwindow.h"
#include "cv/renderer.h"
#include "cv/windowmanager.h"
#include "toskel/logic/gamelogic.h"

// Turns the window's animation clock into time steps for the selected logic root: PostChildrenInit
// starts the animation and records the first time, OnTaskAnimate hands on the difference since the
// last tick, and Draw wraps the root's drawing in a 2D pass.
KWindow::KWindow() : mLastTime(0) {}

KWindow::~KWindow() {}

void KWindow::PostChildrenInit(ZI50::TWindowStyle& style)
{
    ZI50::TWindow::PostChildrenInit(style);
    StartWindowAnimation(KGameLogic::kStepTime, ZI50::TAnimTask::kFromNow);
    if (ZI50::TWindowAnim* anim = GetWindowAnim())
        mLastTime = anim->GetTime();
}

bool KWindow::OnTaskAnimate()
{
    if (ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance())
        manager->InvalidateScreen();
    ZI50::TWindowAnim* anim = GetWindowAnim();
    // Without an animation the old time is used again, so dt is 0 and the root is still updated.
    const uint32_t now = anim ? anim->GetTime() : mLastTime;
    // Signed: a clock set back gives a negative dt, which the root ignores.
    const int dt = (int)(int32_t)(now - mLastTime);
    mLastTime = now;
    KGameLogic::getInstance()->update(dt);
    return true;
}

void KWindow::Draw()
{
    ZI50::TRenderer* renderer = ZI50::TRenderer::PeekInstance();
    const bool opened = renderer && renderer->Begin2d();
    KGameLogic::getInstance()->draw();
    // End2d must pair with a Begin2d that succeeded; the root is drawn either way.
    if (opened)
        renderer->End2d();
}

void KWindow::showAllDialog(bool enable)
{
    for (ZI50::TWindow* child : GetChildren())
        child->SetFlag(ZI50::TWindow::kEnabled, enable);
    SetFlag(ZI50::TWindow::kEnabled, enable);
}
