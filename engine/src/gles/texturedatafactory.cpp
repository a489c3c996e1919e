// The platform's texture store for surface textures: the GL ES store.
#include "cv/surfacetexture.h"
#include "glestexturedata.h"

namespace ZI50 {

TTextureData* cvNewTextureData() { return new TGLESTextureData(); }

} // namespace ZI50
