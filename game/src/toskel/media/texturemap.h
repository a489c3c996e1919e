// KTextureMap: one texture atlas and its named frames (source rectangle and
// registration point), read from a 2D animation file (".xml" with the root
// "sequence", or the binary ".ani") with readers of its own that take only the
// frame list; timelines are never read. The atlas image is the map's file name
// without its extension, found by the engine's texture lookup.
// Main thread only. Depends on cv/drawspec.h, cv/texture.h.
#pragma once
#include "cv/drawspec.h"
#include "cv/str.h"
#include <memory>
#include <vector>

namespace ZI50 {
class TTexture;
}

// One frame of a map.
struct TextureMapStruct
{
    ZI50::str name;            // as listed, without its last four characters (".png")
    ZI50::TDrawSpec drawSpec;  // centre = registration point, source rectangle, flags 12
};

class KTextureMap
{
public:
    // Reads the file at once: the name as XML when it exists (as ".ani" when
    // it ends so), else its ".ani" form; neither leaves the map empty.
    explicit KTextureMap(const ZI50::str& fileName);
    virtual ~KTextureMap();
    KTextureMap(const KTextureMap&) = delete;
    KTextureMap& operator=(const KTextureMap&) = delete;

    // The first frame of exactly that name; the default draw spec when none.
    ZI50::TDrawSpec GetDrawSpec(const ZI50::str& frameName) const;
    // Frame n counted from 1 in file order; the default draw spec outside.
    ZI50::TDrawSpec GetDrawSpec(int frameNumber) const;
    bool ExistsDrawSpec(const ZI50::str& frameName) const;
    // The atlas; empty when it was not found.
    std::shared_ptr<ZI50::TTexture> GetTexture() const { return mTexture; }
    // Appends a frame (name less its last four characters).
    void AddLogicTexture(const ZI50::str& frameName, int regx, int regy, int x, int y, int w, int h);

    // The readers; each leaves the map empty (and writes a debug line for a
    // damaged file) when the file cannot be read whole.
    bool ParseFromXML(const ZI50::str& fileName);
    bool ParseFromANI(const ZI50::str& fileName);

    size_t getFrameCount() const { return mFrames.size(); }
    const ZI50::str& getImageName() const { return mImageName; }
    const ZI50::str& getMaskName() const { return mMaskName; }

    // What the lookups answer for a missing frame.
    static ZI50::TDrawSpec defaultDrawSpec();

private:
    // The atlas for the image name, merged with the mask image when one is named.
    void loadTexture(const ZI50::str& fileName, const ZI50::str& extension, const ZI50::str& mask);
    void clear();

    ZI50::str mImageName;
    ZI50::str mMaskName;
    std::shared_ptr<ZI50::TTexture> mTexture;
    std::vector<TextureMapStruct> mFrames;
};
