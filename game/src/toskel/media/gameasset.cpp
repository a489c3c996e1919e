// The game asset kinds: each obtains its object through the engine lookups.
#include "toskel/media/gameasset.h"
#include "cv/animatedtexture.h"
#include "cv/texture.h"
#include "toskel/media/texturemap.h"

KGameAsset::~KGameAsset() = default;

KGameAssetImage::KGameAssetImage(const ZI50::str& name)
{
    mType = kAssetImage;
    mName = name;
    mTexture = ZI50::TTexture::Get(name);
}

KGameAssetImage::~KGameAssetImage() = default;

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
