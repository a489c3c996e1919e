// TScreenFade: drawing, the SetFade global and the activity indicator stop.
#include "screenfade.h"
#include "cv/dbg.h"
#include "cv/handheld.h"
#include "cv/renderer.h"
#include "cv/texture.h"
#include "toskel/logic/gamescript.h"
#include "toskel/logic/luaweakbinding.h"
#include "toskel/screenscale.h"
#include <lua.hpp>

TScreenFade* TScreenFade::sLast = nullptr;

TScreenFade::TScreenFade() : mFade(0.75f)
{
    mTexture = ZI50::TTexture::Get("backgrounds/black");
    if (!mTexture)
        ZI50::cvWriteDbg("Warning: TScreenFade: no image backgrounds/black; the fade draws nothing");
    // The newest fade takes over from an older one that may still be alive.
    sLast = this;
    if (lua_State* L = kGameLuaState()) {
        // Reaches the last fade constructed while it lives; a call after it
        // is gone does nothing.
        kLuaSetGlobalClosure(L, "SetFade", [](lua_State* state) -> int {
            // The closure captures no window and reads sLast at call time, so registering it again
            // for each fade is harmless. An argument that is not a number converts to 0, which
            // makes the fade draw nothing.
            if (sLast)
                sLast->SetFade((float)lua_tonumber(state, 1));
            return 0;
        });
    }
}

TScreenFade::~TScreenFade()
{
    // An older fade that goes must not unhook a newer one. When the newest goes, sLast becomes
    // null and does not fall back to an older fade still alive.
    if (sLast == this)
        sLast = nullptr;
    if (StopsIndicator())
        ZI50::THandheldPlatform::GetInstance()->StopActivityIndicator();
    mTexture.reset();
}

bool TScreenFade::StopsIndicator() const
{
    return GetName() != "backgroundFade";
}

void TScreenFade::Draw()
{
    if (mFade <= 0.0f || !mTexture)
        return;
    ZI50::TRenderer* renderer = ZI50::TRenderer::PeekInstance();
    if (!renderer)
        return;
    bool entered = renderer->Begin2d();
    mTexture->DrawSprite(0.0f, 0.0f, mFade, 200.0f, 0.0f, 0);
    if (entered)
        renderer->End2d();
}

void TScreenFade::OnFlagsChanged()
{
    // Hiding the window while another flag is still set does not count; the indicator stops only
    // when no flag is left.
    if (GetFlags() == 0 && StopsIndicator())
        ZI50::THandheldPlatform::GetInstance()->StopActivityIndicator();
}

bool TScreenFade::OnDirtyRect(ZI50::TRect* rect)
{
    if (!rect)
        return false;
    *rect = ZI50::TRect(0, 0, kScaled(1024), kScaled(768));
    return true;
}
