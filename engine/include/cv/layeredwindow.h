// TLayeredWindow: a window whose children are grouped into a fixed number of
// layers, one shown at a time (buttons show one layer per mouse state). A
// child adopted while the current layer is -1 belongs to every layer.
// Depends on cv/window.h.
#pragma once
#include "cv/window.h"
#include <vector>

namespace ZI50 {

class TLayeredWindow : public TWindow {
    CV_WINDOW_RTTI(TLayeredWindow, TWindow)
public:
    static const int kAllLayers = -1;

    explicit TLayeredWindow(unsigned layerCount);
    ~TLayeredWindow() override;

    bool AdoptChild(TWindow* child, bool callNewParent) override;
    bool OrphanChild(TWindow* child) override;
    // Hides every direct child, then shows the layer (layer 0 for -1).
    void SetCurrentLayer(int layer);
    int GetCurrentLayer() const { return mCurrentLayer; }
    unsigned GetLayerCount() const { return mLayerCount; }
    const std::list<TWindow*>& GetLayer(unsigned layer) const { return mLayers[layer]; }

protected:
    int mCurrentLayer = 0;
    unsigned mLayerCount;
    std::vector<std::list<TWindow*>> mLayers;
};

// Sets each window's flags to (flags & mask), recursing when asked.
class TWindowClearFlags : public TWindowSpider {
public:
    TWindowClearFlags(uint32_t mask, bool recurse) : mMask(mask), mRecurse(recurse) {}
    bool Process(TWindow* window) override;

private:
    uint32_t mMask;
    bool mRecurse;
};

} // namespace ZI50
