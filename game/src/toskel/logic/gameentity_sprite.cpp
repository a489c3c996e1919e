// KGameEntity's sprite steps: drawing the entity's game sprite with the
// touch-area outline, and the sprite's screen location for hit tests.
// Depends on toskel/media/gamesprite.h (the game sprite of the media layer).
#include "toskel/logic/gameentity.h"
#include "cv/drawspec.h"
#include "cv/renderer.h"
#include "toskel/media/gamesprite.h"
#include <algorithm>

namespace {
void fillEntityEdge(int l, int t, int r, int b, const ZI50::TColor& colour)
{
    ZI50::TRenderer* renderer = ZI50::TRenderer::PeekInstance();
    if (!renderer)
        return;
    ZI50::TURect rect(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b));
    renderer->FillRect(rect, colour);
}
} // namespace

void KGameEntity::drawSprite()
{
    if (!mSprite)
        return;
    mSprite->Draw(ZI50::TDrawSpec(ZI50::TVec2(0, 0), 1.0f, 1.0f, 0), -1);
    if (!mDebugTouchArea)
        return;
    if (mTouchArea[2] - mTouchArea[0] <= 0 || mTouchArea[3] - mTouchArea[1] <= 0)
        return;
    int lx = 0, ly = 0;
    spriteLocation(&lx, &ly);
    const int L = lx + mTouchArea[0], R = lx + mTouchArea[2];
    const int T = ly + mTouchArea[1], B = ly + mTouchArea[3];
    fillEntityEdge(L, T, R, T + 2, mDebugColor);
    fillEntityEdge(L, T, L + 2, B, mDebugColor);
    fillEntityEdge(R - 2, T, R, B, mDebugColor);
    fillEntityEdge(L, B - 2, R, B, mDebugColor);
}

bool KGameEntity::spriteLocation(int* x, int* y) const
{
    if (!mSprite)
        return false;
    ZI50::TVec2 at = mSprite->getLocation();
    *x = (int)at.x;  // truncated toward zero
    *y = (int)at.y;
    return true;
}
