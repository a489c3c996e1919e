// The game asset kinds: each obtains its object through the engine lookups.
#include "toskel/media/gameasset.h"
#include "cv/animatedtexture.h"
#include "cv/texture.h"
#include "toskel/media/texturemap.h"

KGameAsset::~KGameAsset() = default;

KGameAssetImage::KGameAssetImage(const ZI50::str& name, bool take)
{
    mType = kAssetImage;
    mName = name;
    if (take)
        mTexture = ZI50::TTexture::Get(name);
}

KGameAssetImage::~KGameAssetImage() = default;

bool KGameAssetImage::letGo()
{
    // An atlas frame stays: let go, its atlas could die and the picture would
    // come back unpacked.
    if (!mTexture || mTexture->GetBackingTexture())
        return false;
    mTexture.reset();
    return true;
}

void KGameAssetImage::takeAgain()
{
    if (!mTexture)
        mTexture = ZI50::TTexture::Get(mName);
}

KGameAssetAnimation::KGameAssetAnimation(const ZI50::str& name)
{
    mType = kAssetAnimation;
    mName = name;
    mAnimation = ZI50::TAnimatedTexture::Get(name, true);
}

KGameAssetAnimation::~KGameAssetAnimation() = default;

KGameAssetMap::KGameAssetMap(const ZI50::str& name)
{
    mType = kAssetMap;
    mName = name;
    mMap = std::make_shared<KTextureMap>(name);
}

KGameAssetMap::~KGameAssetMap() = default;
