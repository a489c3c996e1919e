// TTextureTracker: a simulated video memory of fixed capacity ("virtualvram" bytes). Keeps
// drawn textures in least-recently-used order, evicts the oldest past the capacity and
// counts the bytes a frame would upload (the frame thrash). GetInstance hands out the null
// tracker, which tracks nothing; the full tracker can be installed with SetInstance.
// Depends on cv/texture.h.
#pragma once
#include <cstdint>
#include <list>
#include <map>
#include <memory>

namespace ZI50 {

class TTexture;

class TTextureTracker {
public:
    TTextureTracker() = default;
    virtual ~TTextureTracker() = default;

    // The process-wide tracker (a TNullTextureTracker unless another was installed).
    static TTextureTracker* GetInstance();
    // Installs a tracker (owned from then on); null restores the null tracker.
    static void SetInstance(TTextureTracker* tracker);

    // Reads "virtualvram" (a change empties the memory) and zeroes the frame thrash.
    virtual void StartFrame();
    // Records a draw with texture (its backing texture is what occupies memory).
    virtual void StartDrawing(const std::shared_ptr<TTexture>& texture);
    virtual int32_t GetFrameThrash() const { return mFrameThrash; }
    // Forgets every texture.
    virtual void Release();

    // The texture that holds the pixels behind texture (surface: itself; animated: its
    // frame's; proxy: its backing); empty for anything else.
    static std::shared_ptr<TTexture> GetBackingTexture(std::shared_ptr<TTexture> texture);
    // Bytes of the storage of a texture with pixels of its own, else 0.
    static uint32_t GetTextureSize(const std::shared_ptr<TTexture>& texture);

    uint32_t GetUsedBytes() const { return mUsedBytes; }
    int32_t GetCapacity() const { return mCapacity; }
    size_t GetResidentCount() const { return mRecency.size(); }

private:
    struct TEntry {
        std::weak_ptr<TTexture> texture;
        uint32_t size;
    };
    using TList = std::list<TEntry>;
    std::map<std::weak_ptr<TTexture>, TList::iterator, std::owner_less<std::weak_ptr<TTexture>>>
        mIndex;
    TList mRecency;   // oldest first
    uint32_t mUsedBytes = 0;
    int32_t mCapacity = 0;
    int32_t mFrameThrash = 0;
};

// The tracker the engine runs with: every operation does nothing, the thrash stays 0.
class TNullTextureTracker : public TTextureTracker {
public:
    void StartFrame() override {}
    void StartDrawing(const std::shared_ptr<TTexture>&) override {}
    int32_t GetFrameThrash() const override { return 0; }
    void Release() override {}
};

} // namespace ZI50
