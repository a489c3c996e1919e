// TLayeredWindow: children grouped into layers, one layer shown at a time.
#include "cv/layeredwindow.h"
#include "cv/windowmanager.h"
#include <algorithm>

namespace ZI50 {

// Groups children into numbered layers and shows one layer by switching visible flags. The layer
// lists only record membership, next to the base class's own children. AdoptChild files a child
// under the current layer, or in every list under kAllLayers, so the layer has to be chosen before
// its children are added.
TLayeredWindow::TLayeredWindow(unsigned layerCount)
    : mLayerCount(layerCount)
    , mLayers(layerCount)
{
}

TLayeredWindow::~TLayeredWindow() = default;

bool TLayeredWindow::AdoptChild(TWindow* child, bool callNewParent)
{
    if (!TWindow::AdoptChild(child, callNewParent))
        return false;
    if (mCurrentLayer == kAllLayers) {
        for (auto& layer : mLayers)
            layer.push_front(child);
    } else if (mCurrentLayer >= 0 && (unsigned)mCurrentLayer < mLayerCount) {
        mLayers[mCurrentLayer].push_front(child);
    }
    return true;
}

bool TLayeredWindow::OrphanChild(TWindow* child)
{
    // The result tells whether a layer held the child; the base class's answer is not used.
    TWindow::OrphanChild(child);
    bool found = false;
    for (auto& layer : mLayers) {
        auto it = std::find(layer.begin(), layer.end(), child);
        if (it != layer.end()) {
            layer.erase(it);
            found = true;
        }
    }
    return found;
}

void TLayeredWindow::SetCurrentLayer(int layer)
{
    if (layer == mCurrentLayer)
        return;
    if (layer < kAllLayers || (layer >= 0 && (unsigned)layer >= mLayerCount))
        return;
    mCurrentLayer = layer;
    // kAllLayers is mainly a mode for adding: selecting it shows the windows of layer 0.
    unsigned shown = layer == kAllLayers ? 0 : (unsigned)layer;
    // The mask removes just the visible bit, and without recursion, so deeper windows keep their
    // own flags.
    TWindowClearFlags hide(~(uint32_t)kVisible, false);
    ForEachChild(&hide, false);
    if (shown < mLayerCount) {
        // A copy: showing a window may run handlers that change the layers.
        std::list<TWindow*> windows = mLayers[shown];
        for (TWindow* w : windows)
            w->SetFlags(w->GetFlags() | kVisible);
    }
    if (TWindowManager* m = TWindowManager::GetInstance())
        m->InvalidateScreen();
}

bool TWindowClearFlags::Process(TWindow* window)
{
    window->SetFlags(window->GetFlags() & mMask);
    if (mRecurse)
        window->ForEachChild(this, false);
    return true;
}

} // namespace ZI50
