// Drawing of the loading indicator: the system's large white spinner, twelve
// rounded spokes around the indicator's centre whose brightness trails the
// leading spoke, turning one step every 83 ms (a turn a second). Each spoke
// has a faint dark rim so that the spinner reads on light scenes too.
// Depends on cv/link.h, cv/renderer.h, cv/effect.h, cv/platform.h.
#include "cv/effect.h"
#include "cv/link.h"
#include "cv/platform.h"
#include "cv/renderer.h"
#include "cv/vertexset.h"

#include <cmath>

namespace ZI50 {

namespace {

const int kSpokes = 12;
const uint32_t kStepMs = 83;

// Appends a quad from (x0, y0) to (x1, y1) of the given half width as two
// triangles.
TTransformedLitVert* Spoke(TTransformedLitVert* v, float x0, float y0, float x1, float y1, float half,
                           TColor32 colour)
{
    const float dx = x1 - x0, dy = y1 - y0;
    const float len = std::sqrt(dx * dx + dy * dy);
    const float nx = -dy / len * half, ny = dx / len * half;
    const float px[4] = {x0 + nx, x1 + nx, x1 - nx, x0 - nx};
    const float py[4] = {y0 + ny, y1 + ny, y1 - ny, y0 - ny};
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order)
        *v++ = TTransformedLitVert{px[i], py[i], 0.0f, colour, 0.0f, 0.0f};
    return v;
}

TColor32 Grey(float level, float alpha)
{
    const uint32_t l = (uint32_t)(level * 255.0f + 0.5f), a = (uint32_t)(alpha * 255.0f + 0.5f);
    return TColor32((a << 24) | (l << 16) | (l << 8) | l);
}

} // namespace

int TActivityIndicator::GetLeadingSpoke(uint32_t timeMs)
{
    return (int)((timeMs / kStepMs) % kSpokes);
}

void TActivityIndicator::Draw(uint32_t timeMs) const
{
    TRenderer* r = TRenderer::PeekInstance();
    if (!r || !mAnimating || mBounds.right <= mBounds.left)
        return;
    const bool opened = !r->In2d() && r->Begin2d();
    if (!r->In2d())
        return;
    const float cx = 0.5f * (float)(mBounds.left + mBounds.right);
    const float cy = 0.5f * (float)(mBounds.top + mBounds.bottom);
    const float radius = 0.5f * (float)(mBounds.right - mBounds.left);
    const float inner = radius * 0.45f, outer = radius * 0.95f, half = radius * 0.085f;
    const int lead = GetLeadingSpoke(timeMs);

    TTransformedLitVert verts[kSpokes * 12];
    TTransformedLitVert* v = verts;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < kSpokes; ++i) {
            // Spoke 0 points up; the spinner turns clockwise.
            const float angle = (float)i * 6.2831853f / kSpokes;
            const float sx = std::sin(angle), sy = -std::cos(angle);
            const int behind = (lead - i + kSpokes) % kSpokes;
            const float alpha = 1.0f - 0.7f * (float)behind / (float)(kSpokes - 1);
            if (pass == 0)
                v = Spoke(v, cx + sx * (inner - 1), cy + sy * (inner - 1), cx + sx * (outer + 1),
                          cy + sy * (outer + 1), half + 1.0f, Grey(0.0f, 0.3f * alpha));
            else
                v = Spoke(v, cx + sx * inner, cy + sy * inner, cx + sx * outer, cy + sy * outer, half,
                          Grey(1.0f, alpha));
        }
    }
    if (std::shared_ptr<T2dEffect> effect = r->GetDefault2dEffect()) {
        effect->SetTexture(std::shared_ptr<TTexture>());
        effect->SetBlendMode(0);
    }
    r->DrawVertices(TRenderer::kTriangleList, TVertexSet(verts, (uint32_t)(v - verts)));
    if (opened)
        r->End2d();
}

void TActivityIndicator::DrawShown()
{
    if (msInstance && msInstance->mAnimating)
        msInstance->Draw(TPlatform::GetTime());
}

} // namespace ZI50
