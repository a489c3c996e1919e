// TDaeFile: a COLLADA model file. Parses the XML through the engine's file layer, checks
// the "COLLADA" root, runs the importer and takes over what it made.
// Depends on cv/containerfile.h, daeparser.h, cv/xml.h, cv/file.h.
#include "cv/containerfile.h"

#include "core/model/daeparser.h"
#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/xml.h"

#include <cstring>

namespace ZI50 {

bool TDaeFile::Process()
{
    if (mLoadState != kNotLoaded)
        return mLoadState == kLoaded;
    // An unusable file is marked failed, so nothing waits for it.
    TFile file;
    if (!file.Open(mName, kFileRead)) {
        mLoadState = kLoadFailed;
        return false;
    }
    ZI50::TiXmlDocument document;
    document.LoadFile(&file, TIXML_ENCODING_UTF8);
    file.Close();
    const TiXmlElement* root = document.FirstChildElement();
    if (!root) {
        cvWriteDbg("ERROR: Collada File %s has no root element.", mName.get_utf8());
        mLoadState = kLoadFailed;
        return false;
    }
    if (std::strcmp(root->Value(), "COLLADA") != 0) {
        cvWriteDbg("ERROR: Collada File %s missing 'COLLADA' element.", mName.get_utf8());
        mLoadState = kLoadFailed;
        return false;
    }
    bool success;
    {
        TDAEModelParser parser(GetBaseName(), TiXmlHandle(const_cast<TiXmlElement*>(root)), str(),
                               std::vector<str>());
        mCameras.AddList(parser.mCameras);
        mModels.AddList(parser.mModels);
        mMeshes.AddList(parser.mMeshes);
        mAnimations.AddList(parser.mAnimations);
        success = parser.mSuccess;
    }
    RegisterAssetsWithManager();
    mLoadState = success ? kLoaded : kLoadFailed;
    return success;
}

} // namespace ZI50
