// THelp: the page sprite and its Lua global.
#include "help.h"

#include "cv/renderer.h"
#include "toskel/factory.h"
#include "toskel/logic/gamescript.h"
#include "toskel/logic/luaweakbinding.h"
#include "toskel/media/gamesprite.h"
#include <lua.hpp>

using namespace ZI50;

// Shows one picture at a time, built on request from a script's page number and then drawn on each
// Draw. The registered global holds mSelf only weakly, so it cannot keep that holder alive after
// the window is gone.
THelp::THelp()
    : mSelf(std::make_shared<THelp*>(this))
{
    if (lua_State* L = kGameLuaState()) {
        kLuaSetWeakGlobal<THelp*>(L, "ShowHelpImages", std::weak_ptr<THelp*>(mSelf), [](THelp*& w, lua_State* L) {
            w->ShowHelpImages((int)lua_tonumber(L, 1));
            return 0;
        });
    }
}

THelp::~THelp() = default;

void THelp::ShowHelpImages(int page)
{
    mPage = KFactory::createSprite(str::getFormatted("help/help%d", page));
    if (mPage)
        mPage->setLocation(TVec2((float)(GetWindowWidth() / 2), (float)(GetWindowHeight() / 2)));
}

void THelp::Draw()
{
    // Empty before the first request, or when no sprite was made.
    if (!mPage)
        return;
    TRenderer* renderer = TRenderer::GetInstance();
    // End2d is called only if this Begin2d succeeded.
    bool in2d = renderer && renderer->Begin2d();
    mPage->Draw(TDrawSpec(), -1);
    if (in2d)
        renderer->End2d();
}
