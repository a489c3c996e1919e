// TV3dFile: a ".v3d" model file, one serialised V3dFile message with no header, read whole
// and turned into animations, cameras, meshes, skinned meshes and models (in that order, as
// models find their meshes through the asset registry).
// Depends on cv/containerfile.h, the item classes, cv/file.h and protobuf-lite.
#include "cv/containerfile.h"

#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/skeletalanimation.h"
#include "cv/skinmesh.h"
#include "v3dfile.pb.h"

#include <google/protobuf/io/coded_stream.h>
#include <vector>

namespace ZI50 {

namespace {

// Limits of the format: a file of at most 64 MiB whose messages nest at most 64 deep.
const size_t kMaxV3dBytes = 64u << 20;
const int kMaxV3dDepth = 64;

} // namespace

bool TV3dFile::Process()
{
    if (mLoadState != kNotLoaded)
        return mLoadState == kLoaded;
    if (mName.empty())
        return false;
    TFile file;
    if (!file.Open(mName, kFileRead)) {
        mLoadState = kLoadFailed;
        return false;
    }
    unsigned long size = file.Size();
    if (size > kMaxV3dBytes) {
        cvWriteDbg("ERROR: v3d file %s is larger than 64 MiB", mName.get_utf8());
        mLoadState = kLoadFailed;
        return false;
    }
    std::vector<unsigned char> buffer(size + 1);
    if (file.Read(buffer.data(), size) < size) {
        mLoadState = kLoadFailed;
        return false;
    }
    file.Close();
    return ProcessBytes(buffer.data(), size);
}

bool TV3dFile::ProcessBytes(const void* data, size_t size)
{
    if (mLoadState != kNotLoaded)
        return mLoadState == kLoaded;
    GOOGLE_PROTOBUF_VERIFY_VERSION;
    VtProtoBuf::V3dFile message;
    bool parsed = size <= kMaxV3dBytes;
    if (parsed) {
        google::protobuf::io::CodedInputStream in(static_cast<const uint8_t*>(data), (int)size);
        in.SetRecursionLimit(kMaxV3dDepth);
        // Fails on broken wire data and on any message that lacks a required field. The
        // runtime also reads a packed list written one record each (a writer's indices are
        // not lost) and keeps fields it does not know on a message written out again as it
        // was read; the engine writes its files from its own objects, never carrying them.
        parsed = message.ParseFromCodedStream(&in) && in.ConsumedEntireMessage();
    }
    if (!parsed) {
        cvWriteDbg("ERROR: v3d file %s does not hold a complete model file", mName.get_utf8());
        mLoadState = kLoadFailed;
        return false;
    }
    str base = GetBaseName();
    for (const VtProtoBuf::SkeletalAnimation& in : message.animations())
        if (auto animation = TSkeletalAnimation::Create(base, in))
            mAnimations.PushBack(animation);
    for (const VtProtoBuf::Camera& in : message.cameras())
        if (auto camera = TCameraImpl::Create(base, in))
            mCameras.PushBack(camera);
    for (const VtProtoBuf::Mesh& in : message.meshes())
        if (auto mesh = TMeshImpl::Create(base, in))
            mMeshes.PushBack(mesh);
    for (const VtProtoBuf::Skin& in : message.skins())
        if (auto skin = TSkinMesh::Create(base, in))
            mMeshes.PushBack(skin);
    for (const VtProtoBuf::Model& in : message.models())
        if (auto model = TSkinnedModel::Create(base, in))
            mModels.PushBack(model);
    mLoadState = kLoaded;
    return true;
}

} // namespace ZI50
