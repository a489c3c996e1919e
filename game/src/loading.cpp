// TLoading: progress polling, the close command and the bar.
#include "loading.h"
#include "cv/dbg.h"
#include "cv/luatable.h"
#include "cv/renderer.h"
#include "cv/script.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include "cv/windowstyle.h"
#include <memory>

// Loading progress is polled from drawing, not from a timer of its own: an animation tick
// invalidates the screen, and the resulting redraw reads the progress, sizes the bar and may queue
// the close. Init must run first, since it starts the ticks and fixes the bar's edges. A flag
// shared by the attach and draw paths keeps the close from being queued twice.
TLoading::TLoading() : mLeft(0), mTop(0), mRight(0), mBottom(0), mDone(false) {}

TLoading::~TLoading() {}

void TLoading::Init(ZI50::TWindowStyle& style)
{
    StartWindowAnimation(10, ZI50::TAnimTask::kFromNow);
    int x = 0, y = 0, w = 0, h = 0;
    std::unique_ptr<ZI50::TLuaTable> bar(style.GetTable("loadingbar"));
    if (bar) {
        x = (int)bar->GetNumber("x", 0);
        y = (int)bar->GetNumber("y", 0);
        w = (int)bar->GetNumber("w", 0);
        h = (int)bar->GetNumber("h", 0);
    } else {
        ZI50::cvWriteDbg("Warning: TLoading: the style has no loadingbar table; the bar stays empty");
    }
    ZI50::TWindow::Init(style);
    FixSize(&x, &w, &ZI50::TWindow::GetWindowWidth, false, false);
    FixSize(&y, &h, &ZI50::TWindow::GetWindowHeight, false, false);
    mLeft = x;
    mTop = y;
    mRight = x + w;
    mBottom = y + h;
}

float TLoading::CheckLoaded()
{
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    // Without a window manager, loading counts as complete.
    float progress = manager ? manager->GetGUIAssetsAmountLoaded() : 1.0f;
    if (progress >= 1.0f)
        Done();
    return progress;
}

void TLoading::Done()
{
    // Progress stays at 1 across redraws, so without this check every further frame would queue
    // another CloseWindow.
    if (mDone)
        return;
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    if (manager && manager->GetScript())
        manager->GetScript()->DoLuaString("gCommandQueue[ #gCommandQueue+1 ]=function() CloseWindow() ; end;");
    mDone = true;
}

bool TLoading::OnNewParent()
{
    float progress = CheckLoaded();
    if (progress > 0.98f) {
        if (GetParent())
            GetParent()->SetFlag(ZI50::TWindow::kVisible, false);
        // Between 0.98 and 1 CheckLoaded has not queued the close, so it is done here; at 1 this
        // call does nothing.
        Done();
        return false;
    }
    return true;
}

bool TLoading::OnTaskAnimate()
{
    if (ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance())
        manager->InvalidateScreen();
    return true;
}

int TLoading::FillRight(float progress) const
{
    // With edges 100 and 300, progress 0.5 gives 101 + 0.5 * 199 = 200.5, cut to 200; progress 0
    // still leaves one pixel filled.
    return (int)((float)(mLeft + 1) + progress * (float)(mRight - (mLeft + 1)));
}

void TLoading::Draw()
{
    float progress = CheckLoaded();
    int right = FillRight(progress);
    ZI50::TRenderer* renderer = ZI50::TRenderer::PeekInstance();
    if (!renderer)
        return;
    ZI50::TURect rect(mLeft, mTop, right, mBottom);
    renderer->FillRect(rect, ZI50::TColor(1.0f, 0.0f, 0.0f, 1.0f));
}
