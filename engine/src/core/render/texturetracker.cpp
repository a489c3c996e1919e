// TTextureTracker: least-recently-used simulation of video memory and the per-frame thrash.
#include "cv/texturetracker.h"

#include "cv/platform.h"
#include "cv/texture.h"
#include "cv/texturedata.h"

#include <mutex>

namespace ZI50 {

namespace {
// Simulates how much texture data each frame would upload to a video memory of limited size.
// StartFrame sets the budget and clears the frame's count, then StartDrawing resolves each drawn
// texture to the one holding pixels and charges its bytes on a miss. The recency list runs from
// oldest to newest, and the index maps each texture to its list entry, so both must change
// together.
std::mutex gTrackerLock;
TTextureTracker* gTracker = nullptr;
}

TTextureTracker* TTextureTracker::GetInstance()
{
    std::lock_guard<std::mutex> guard(gTrackerLock);
    if (!gTracker)
        gTracker = new TNullTextureTracker;
    return gTracker;
}

void TTextureTracker::SetInstance(TTextureTracker* tracker)
{
    std::lock_guard<std::mutex> guard(gTrackerLock);
    delete gTracker;
    gTracker = tracker ? tracker : new TNullTextureTracker;
}

void TTextureTracker::StartFrame()
{
    int32_t capacity = TPlatform::GetConfig(TPlatform::kVirtualVRAM).to_int();
    if (capacity != mCapacity) {
        // Entries counted under the old budget are dropped, so textures are charged again on their
        // next draw.
        mCapacity = capacity;
        Release();
    }
    mFrameThrash = 0;
}

void TTextureTracker::StartDrawing(const std::shared_ptr<TTexture>& drawn)
{
    if (!drawn)
        return;
    std::shared_ptr<TTexture> texture = GetBackingTexture(drawn);
    if (!texture)
        return;
    std::weak_ptr<TTexture> key(texture);
    auto found = mIndex.find(key);
    if (found == mIndex.end()) {
        uint32_t size = GetTextureSize(texture);
        mRecency.push_back(TEntry{key, size});
        mIndex[key] = std::prev(mRecency.end());
        mUsedBytes += size;
        mFrameThrash += (int32_t)size;
        // The new entry can evict itself: with a budget of 1000000, a 512 x 512 texture (1048576
        // bytes) empties the list and is charged again on its next draw.
        while (!mRecency.empty() && (int64_t)mUsedBytes > (int64_t)mCapacity) {
            TEntry& oldest = mRecency.front();
            mUsedBytes -= oldest.size;
            mIndex.erase(oldest.texture);
            mRecency.pop_front();
        }
    } else if (std::next(found->second) != mRecency.end()) {
        mRecency.erase(found->second);
        mRecency.push_back(TEntry{key, GetTextureSize(texture)});
        // The erased entry's iterator is dead, so the index must point to the new one.
        found->second = std::prev(mRecency.end());
    }
}

void TTextureTracker::Release()
{
    mUsedBytes = 0;
    mRecency.clear();
    mIndex.clear();
}

std::shared_ptr<TTexture> TTextureTracker::GetBackingTexture(std::shared_ptr<TTexture> texture)
{
    if (!texture)
        return {};
    if (texture->GetTextureData())
        return texture;
    if (texture->IsAnimated()) {
        texture = texture->GetCurrentFrameTexture();
        if (!texture)
            return {};
        if (texture->GetTextureData())
            return texture;
    }
    return texture->GetBackingTexture();
}

uint32_t TTextureTracker::GetTextureSize(const std::shared_ptr<TTexture>& texture)
{
    TTextureData* data = texture ? texture->GetTextureData() : nullptr;
    if (!data)
        return 0;
    uint32_t w = 0, h = 0;
    data->InternalSize(&w, &h);
    // Four bytes per pixel: 256 x 128 gives 131072.
    return w * h * 4;
}

} // namespace ZI50
