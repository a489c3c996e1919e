// TDisplay: the display the engine draws to (one instance): display mode,
// render views, presenting frames and the nestable making-current of the main
// GL context. The host (engine/src/host) provides the implementation and
// creates it at launch; portable code reaches it through GetInstance.
// Depends on cv/platform.h (TPlatform::TDisplayMode), cv/list.h, cv/math.h.
#pragma once
#include <memory>
#include <vector>
#include "cv/list.h"
#include "cv/math.h"
#include "cv/handheld.h"
#include "cv/platform.h"

namespace ZI50 {

class TTexture;

// The view a frame is drawn into; only the main GL view exists here.
struct TRenderView
{
    void* mView = nullptr;
};

class TDisplay
{
public:
    virtual ~TDisplay() {}
    virtual bool SetDisplayMode(const TPlatform::TDisplayMode& mode) = 0;
    virtual TPlatform::TDisplayMode GetDisplayMode() = 0;
    virtual bool IsWindowedOK() = 0;
    virtual void SetWindowTitle(const char* title) = 0;
    virtual void BringDisplayToFront() = 0;
    virtual void SetCursor(std::shared_ptr<TTexture> cursor) = 0;
    virtual void ShowMouseCursor(bool show) = 0;
    virtual bool IsShowingMouseCursor() = 0;
    virtual void SetMousePosition(TPoint point) = 0;
    virtual void PushRenderView(const TRenderView& view) = 0;
    virtual TRenderView PopRenderView() = 0;
    // Draws one frame (the draw callback, without an update) and presents it.
    virtual void Redraw() = 0;
    virtual TCvVectorList<TPlatform::TDisplayMode>& GetDisplayModes() = 0;
    virtual void ClearAllInputEvents() {}
    virtual bool IsRadeonX1600() { return false; }
    virtual bool IsIntelGma950() { return false; }
    // Names the picture frames are drawn into when it keeps its pixels from one frame to the
    // next (an offscreen picture); another value once it is made anew. 0: not kept (a
    // window's back buffer), every frame must be drawn whole.
    virtual uint32_t GetKeptPicture() const { return 0; }
    // The renderer tells the display of every frame it ends into the display's picture:
    // changed is false when the frame left a kept picture as it was (every draw the same as
    // the last frame's). A display may then leave the window showing what it shows.
    void NoteFrameEnded(bool changed)
    {
        ++mFramesEnded;
        if (changed) {
            ++mFramesChanged;
            mDamageWhole = true;
        }
    }
    // The same for a frame that changed the kept picture only inside count rectangles
    // (picture pixels, top row 0, right and bottom exclusive): a display may show just those.
    void NoteFrameEnded(const TRect* rects, int count)
    {
        ++mFramesEnded;
        if (count <= 0)
            return;
        ++mFramesChanged;
        if (!mDamageWhole)
            mDamage.insert(mDamage.end(), rects, rects + count);
        // A display that does not take them keeps a bounded list.
        if (mDamage.size() > 64) {
            mDamage.clear();
            mDamageWhole = true;
        }
    }
    // Frames the renderer ended into the display's picture, and of those the ones that
    // changed it.
    uint32_t GetFramesEnded() const { return mFramesEnded; }
    uint32_t GetFramesChanged() const { return mFramesChanged; }
    // Frames the display has shown (copied to the window, swapped), and frames it left
    // unshown because they changed nothing.
    uint32_t GetFramesShown() const { return mFramesShown; }
    uint32_t GetFramesUnshown() const { return mFramesUnshown; }
    // Of the frames shown, those of which only the changed rectangles were sent.
    uint32_t GetFramesShownInPart() const { return mFramesShownInPart; }
    // The handheld mode (with scaling and orientation); true when applied.
    virtual bool SetHandheldDisplayMode(const THandheldPlatform::TDisplayMode& mode) = 0;
    virtual THandheldPlatform::TDisplayMode GetHandheldDisplayMode() const = 0;

    // The display, or null before launch and after termination.
    static TDisplay* GetInstance() { return msInstance; }
    // Made by the host at launch; DestroyInstance deletes it.
    static void SetInstance(TDisplay* display) { msInstance = display; }
    static void DestroyInstance();

    // Nestable per thread: makes the main GL context current when the calling
    // thread has none; a thread that already has a context keeps it.
    static void MakeGLContextCurrent();
    // Balances MakeGLContextCurrent; the outermost call clears the main context.
    static void ReleaseCurrentGLContext();

    static TDisplay* msInstance;

protected:
    uint32_t mFramesEnded = 0;     // frames ended into the display's picture
    uint32_t mFramesChanged = 0;   // of which changed it
    uint32_t mFramesShown = 0;
    uint32_t mFramesUnshown = 0;
    uint32_t mFramesShownInPart = 0;
    // What the frames ended since the display last took it changed: the whole picture, or
    // the rectangles listed.
    bool mDamageWhole = false;
    std::vector<TRect> mDamage;
};

} // namespace ZI50
