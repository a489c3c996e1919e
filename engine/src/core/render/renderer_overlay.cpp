// TRenderer's statistics overlay: while the "fps" option is on, every frame ends with a
// black box in the top-left corner holding, in red, the engine's version, frames per
// second, the last frame's time, the sprite count, the heap in use and at its peak, and
// the texture bytes uploaded per frame (average and largest over the last 60 frames).
#include "cv/renderer.h"

#include "core/render/rendererdata.h"
#include "cv/dbg.h"
#include "cv/platform.h"
#include "cv/textgraphic.h"

namespace ZI50 {

namespace {

const int kVersion[4] = {5, 0, 9, 0};
const uint32_t kOverlayBox = 512;
const uint32_t kOverlayLineHeight = 16;

} // namespace

void TRenderer::DrawStatisticsOverlay()
{
    TRendererData& d = *mData;
    if (!d.mOverlayText)
        d.mOverlayText.reset(TTextGraphic::Create(str(), kOverlayBox, kOverlayBox, 0, str(), kOverlayLineHeight,
                                                  TColor(1, 0, 0, 1)));
    if (!d.mOverlayText)
        return;
    const str text = str::getFormattedUnsafe(
        "Vantrel Version %d.%d.%d.%d %s<br>%4.1f FPS<tab pos='75'>%dms<tab pos='140'>Sprites: %d<br>"
        "Mem: %dkB<tab pos='140'>AvgTexThrash: %dkB<br>MaxMem: %dkB<tab pos='140'>MaxTexThrash: %dkB<br>",
        kVersion[0], kVersion[1], kVersion[2], kVersion[3],
        TPlatform::IsEnabled(TPlatform::kCheatMode) ? "CHEAT" : "", (double)d.mFramesPerSecond,
        (int)d.mLastFrameTime, TPlatform::GetConfig("current_sprite_count", "0").to_int(),
        (int)(cvGetTotalAllocated() / 1024), (int)(d.mAverageThrash / 1024.0f), (int)(cvGetMaxAllocated() / 1024),
        (int)(d.mMaxThrash >> 10));
    const bool in2d = Begin2d();
    // Opaque: a box of alpha 0 leaves a hole in the frame's alpha, which a screenshot
    // (and a compositing desktop) shows as transparent.
    FillRect(TURect(0, 0, 320, 64), TColor(0, 0, 0, 1));
    d.mOverlayText->SetText(text);
    d.mOverlayText->Draw(TVec2(0, 0), kOverlayBox, 1.0f, 1.0f, std::shared_ptr<TTexture>());
    if (in2d)
        End2d();
}

} // namespace ZI50
