// KGameAsset and its image, animation and map kinds: one entry of the game's
// asset library, holding the engine object it stands for under the name it
// was listed with, with the label of the library row that loaded it and a
// colour index. The sound kinds (effect, music) are KGameAssetSound
// (toskel/media/gameaudio.h). Depends on cv/str.h, toskel/media/colorindex.h.
#pragma once
#include "cv/str.h"
#include "toskel/media/colorindex.h"
#include <memory>

namespace ZI50 {
class TTexture;
class TAnimatedTexture;
}
class KTextureMap;

enum eAssetType
{
    kAssetFxSound = 1,   // effect sound, decoded into memory, sound group 0
    kAssetMusic = 2,     // streamed music, sound group 1
    kAssetImage = 3,
    kAssetAnimation = 4,
    kAssetMap = 5,
};

class KGameAsset
{
public:
    static constexpr color_t kDefaultColor = 6;

    KGameAsset() = default;
    virtual ~KGameAsset();
    KGameAsset(const KGameAsset&) = delete;
    KGameAsset& operator=(const KGameAsset&) = delete;

    eAssetType getType() const { return mType; }
    const ZI50::str& getName() const { return mName; }
    const ZI50::str& getLabel() const { return mLabel; }
    void setLabel(const ZI50::str& label) { mLabel = label; }
    color_t getColor() const { return mColor; }
    // Lets go of a picture of its own (not a frame on an atlas) and answers
    // whether it did; takeAgain obtains it anew.
    // The other kinds keep what they hold.
    virtual bool letGo() { return false; }
    virtual void takeAgain() {}

protected:
    eAssetType mType = (eAssetType)0;
    ZI50::str mName;
    ZI50::str mLabel;
    color_t mColor = kDefaultColor;
};

// The engine texture of the name (queued for background loading when new);
// listed only (no texture taken until takeAgain) when take is false.
class KGameAssetImage : public KGameAsset
{
public:
    explicit KGameAssetImage(const ZI50::str& name, bool take = true);
    ~KGameAssetImage() override;
    std::shared_ptr<ZI50::TTexture> getTexture() const { return mTexture; }
    bool letGo() override;
    void takeAgain() override;

private:
    std::shared_ptr<ZI50::TTexture> mTexture;
};

// The animated texture of the name, loaded at once.
class KGameAssetAnimation : public KGameAsset
{
public:
    explicit KGameAssetAnimation(const ZI50::str& name);
    ~KGameAssetAnimation() override;
    std::shared_ptr<ZI50::TAnimatedTexture> getAnimation() const { return mAnimation; }

private:
    std::shared_ptr<ZI50::TAnimatedTexture> mAnimation;
};

// A texture map read from the file.
class KGameAssetMap : public KGameAsset
{
public:
    explicit KGameAssetMap(const ZI50::str& name);
    ~KGameAssetMap() override;
    std::shared_ptr<KTextureMap> getMap() const { return mMap; }

private:
    std::shared_ptr<KTextureMap> mMap;
};
