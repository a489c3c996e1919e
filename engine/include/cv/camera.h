// Cameras of model files: TCamera, a named asset carrying a view matrix, and TCameraImpl,
// the one that stores it. Installing the matrix for drawing is the scene's business.
// Depends on cv/asset.h, cv/math.h.
#pragma once
#include "cv/asset.h"
#include "cv/math.h"
#include "cv/str.h"

#include <memory>

namespace VtProtoBuf {
class Camera;
}

namespace ZI50 {

class TCamera : public TAsset {
    CV_ASSET_RTTI(TCamera, TAsset)
public:
    explicit TCamera(const str& name) : mName(name) { mLoadState = kLoaded; }
    const str& GetName() const { return mName; }
    // A new camera with the identity view matrix, already loaded.
    static std::shared_ptr<TCamera> Create(const str& name);
    virtual TMat4 GetViewMatrix() const = 0;
    virtual void SetViewMatrix(const TMat4& m) = 0;
    virtual void CopyToV3dCamera(VtProtoBuf::Camera& message) const = 0;

protected:
    str mName;
};

class TCameraImpl : public TCamera {
    CV_ASSET_RTTI(TCameraImpl, TCamera)
public:
    using TCamera::TCamera;
    // A camera from a v3d Camera message; an absent view matrix reads as all zeros. Cameras
    // are not registered with the asset manager (baseName is unused).
    static std::shared_ptr<TCamera> Create(const str& baseName, const VtProtoBuf::Camera& message);
    bool Process() override { return mLoadState == kLoaded; }
    TMat4 GetViewMatrix() const override { return mView; }
    void SetViewMatrix(const TMat4& m) override { mView = m; }
    void CopyToV3dCamera(VtProtoBuf::Camera& message) const override;

private:
    TMat4 mView;
};

} // namespace ZI50
