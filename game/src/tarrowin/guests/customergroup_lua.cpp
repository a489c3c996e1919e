// KCustomerGroup: the four Lua functions the towel and dog-food tutorial
// boxes call back ("ShowArrowToTowel", "CloseTutorialTowel",
// "ShowArrowToKibble", "CloseTutorialKibble"). Every new group publishes
// them, so they act on the group made last. They hold the group weakly: a
// box closed after that group left the hotel does nothing (a debug line says
// so) instead of reaching a destroyed group.
// Depends on customergroup.h, level/stageservices.h, board/map.h, characters/olvi.h,
// toskel/logic/luaweakbinding.h, the window manager and the image widget.
#include "cv/animatedtexture.h"
#include "cv/dbg.h"
#include "cv/image.h"
#include "cv/windowmanager.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/logic/gamescript.h"
#include "toskel/logic/luaweakbinding.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <cmath>
#include <lua.hpp>

namespace {
const char* const kArrowAnim = "hotel/tutorial/anim_arrow.xml";

// Looks only in the modal window on top, so the tutorial box must still be that window when a
// callback runs. Returns null without a manager or modal window, when no child has that name, or
// when the child is not an image; callers test the result before using it.
ZI50::TImage* tutorialImage(const char* name)
{
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    ZI50::TWindow* top = manager ? manager->GetTopModalWindow() : nullptr;
    ZI50::TWindow* child = top ? top->GetChildWindow(name, -1) : nullptr;
    ZI50::TImage* image = dynamic_cast<ZI50::TImage*>(child);
    if (!image)
        ZI50::cvWriteDbg("Warning: the tutorial box has no image \"%s\"", name);
    return image;
}

// Shared ending of both tutorials. Animations are resumed even when there is no window manager to
// pop the box from, so closing cannot leave them paused.
void closeTutorialBox()
{
    if (ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance())
        manager->PopModal("tutorial_box");
    KGameLogic::getInstance()->pauseAnimations(false);
}
} // namespace

// Static, so one position serves all groups. ShowArrowToTowel both measures the distance to Olvi
// from it and places the second arrow by it.
ZI50::TVec2 KCustomerGroup::mPosForArrow2;

void KCustomerGroup::registerLuaFunctions()
{
    lua_State* L = kGameLuaState();
    if (!L)
        return;
    // Copied here once for the four bindings, so mSelf must be set before this runs: a copy of an
    // empty pointer stays empty and the functions would find no group.
    std::weak_ptr<KCustomerGroup> self = mSelf;
    kLuaSetWeakGlobal<KCustomerGroup>(L, "ShowArrowToTowel", self, [](KCustomerGroup& g, lua_State*) {
        g.ShowArrowToTowel();
        return 0;
    });
    kLuaSetWeakGlobal<KCustomerGroup>(L, "CloseTutorialTowel", self, [](KCustomerGroup& g, lua_State*) {
        g.CloseTutorialTowel();
        return 0;
    });
    kLuaSetWeakGlobal<KCustomerGroup>(L, "ShowArrowToKibble", self, [](KCustomerGroup& g, lua_State*) {
        g.ShowArrowToKibble();
        return 0;
    });
    kLuaSetWeakGlobal<KCustomerGroup>(L, "CloseTutorialKibble", self, [](KCustomerGroup& g, lua_State*) {
        g.CloseTutorialKibble();
        return 0;
    });
}

void KCustomerGroup::ShowArrowToTowel()
{
    // The current frame belongs to the texture, so the first arrow gets a copy of its own; setting
    // the frame of the shared texture below then leaves it at frame 3.
    std::shared_ptr<ZI50::TAnimatedTexture> copy =
        ZI50::TAnimatedTexture::Get(ZI50::str(kArrowAnim) + "?copy", true);
    std::shared_ptr<ZI50::TAnimatedTexture> shared = ZI50::TAnimatedTexture::Get(kArrowAnim, true);
    if (copy)
        copy->SetCurrentFrame(3);
    if (ZI50::TImage* first = tutorialImage("gArrow1")) {
        first->SetTexture(copy);
        first->SetAlpha(1.0f);
    }
    std::shared_ptr<KStageServices> stage = mStage.lock();
    std::shared_ptr<KMap> map = stage ? stage->getMap() : nullptr;
    // Stays 1 when the stage, the map or Olvi is absent, which selects frame 2 below.
    float dx = 1.0f;
    if (map && stage->getOlvi()) {
        const ZI50::TVec2 g = stage->getOlvi()->getLocationGrid();
        dx = map->calculatePosition((int)g.x, (int)g.y).x - mPosForArrow2.x;
    }
    const int frame = dx != 0.0f ? 2 : 3;
    if (shared)
        shared->SetCurrentFrame(frame);
    if (ZI50::TImage* second = tutorialImage("gArrow2")) {
        second->SetTexture(shared);
        second->SetAlpha(1.0f);
        float offset = frame == 2 ? -50.0f : 80.0f;
        // Only the horizontal distance counts. With Olvi 100 scaled pixels away, frame 2 has its
        // offset doubled from -50 to -100.
        if (std::fabs(dx) < kScaled(250))
            offset *= 2.0f;
        second->SetWindowPos((int)std::lround(mPosForArrow2.x + offset), (int)std::lround(mPosForArrow2.y));
    }
}

// The box closes even if the stage is already gone; only the notice to the stage is skipped then.
void KCustomerGroup::CloseTutorialTowel()
{
    closeTutorialBox();
    if (std::shared_ptr<KStageServices> stage = mStage.lock())
        stage->setTowelTutorialClosed();
}

void KCustomerGroup::ShowArrowToKibble()
{
    // Kept in a member so the arrow outlives this call; a later call replaces it.
    mKibbleArrow = KFactory::createAnim(kArrowAnim);
    mKibbleArrow->SetCurrentFrame(2);
    if (ZI50::TImage* image = tutorialImage("gArrowBitmap")) {
        image->SetTexture(mKibbleArrow->GetAnimatedTexture());
        image->SetAlpha(1.0f);
    }
}

// Follows the same order as CloseTutorialTowel but reports to the stage through a separate call,
// so the two tutorials are recorded apart.
void KCustomerGroup::CloseTutorialKibble()
{
    closeTutorialBox();
    if (std::shared_ptr<KStageServices> stage = mStage.lock())
        stage->setKibbleTutorialClosed();
}
