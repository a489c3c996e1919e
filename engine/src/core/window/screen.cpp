// TScreen: the bottom of the modal stack.
#include "cv/screen.h"
#include "cv/drawspec.h"
#include "cv/renderer.h"
#include "cv/texture.h"
#include "cv/windowmanager.h"

namespace ZI50 {

TScreen::TScreen()
    : mFillColor(0, 0, 0, 0)
{
    SetName("_screen_");
    mFlags |= kOpaque | kReserved;
}

void TScreen::Draw()
{
    TRenderer* r = TRenderer::PeekInstance();
    if (!r)
        return;
    TWindowManager* m = TWindowManager::GetInstance();
    if (!mNoFill && (mFill || (m && m->GetTopModalWindow() == this))) {
        TRect vp = r->GetViewport();
        // Fill rectangles include their right and bottom edges.
        r->FillRect(TURect(0, 0, vp.Width() - 1, vp.Height() - 1), mFillColor);
    }
    std::shared_ptr<TTexture> cache = m ? m->GetCache() : std::shared_ptr<TTexture>();
    if (cache && r->Begin2d()) {
        cache->DrawSprite(TDrawSpec(TVec2(0, 0), 1.0f, 1.0f, 8));
        r->End2d();
    }
}

} // namespace ZI50
