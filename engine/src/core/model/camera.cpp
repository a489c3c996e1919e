// Cameras of model files and their v3d Camera messages.
// Depends on cv/camera.h and the generated v3d messages.
#include "cv/camera.h"

#include "camera.pb.h"
#include "core/model/v3dconvert.h"

namespace ZI50 {

std::shared_ptr<TCamera> TCamera::Create(const str& name)
{
    return std::make_shared<TCameraImpl>(name);
}

std::shared_ptr<TCamera> TCameraImpl::Create(const str& baseName, const VtProtoBuf::Camera& message)
{
    (void)baseName;
    std::shared_ptr<TCamera> camera = TCamera::Create(str(message.cameraname().c_str()));
    TMat4 view;
    ReadMatFromProto(message.viewmatrix(), view);
    camera->SetViewMatrix(view);
    return camera;
}

void TCameraImpl::CopyToV3dCamera(VtProtoBuf::Camera& message) const
{
    message.set_cameraname(mName.get_utf8());
    WriteMatToProto(GetViewMatrix(), *message.mutable_viewmatrix());
}

} // namespace ZI50
