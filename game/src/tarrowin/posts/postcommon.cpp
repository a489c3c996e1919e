// Helpers shared by the service posts.
// Depends on postcommon.h, level/stageservices.h, toskel (factory, screen scale),
// the window manager's script.
#include "tarrowin/posts/postcommon.h"
#include "cv/dbg.h"
#include "cv/drawspec.h"
#include "cv/luatable.h"
#include "cv/sound.h"
#include "cv/sprite.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include "tarrowin/board/map.h"
#include "tarrowin/level/heroine.h"
#include "tarrowin/posts/itempost.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gameaudio.h"
#include "toskel/screenscale.h"

// Both a null stage and a venue out of range end at 1, so callers can build a table or file name
// from the result without checking it: venue 7 gives "mop1".
int kPostVenue(const std::shared_ptr<KStageServices>& stage)
{
    const int venue = stage ? stage->getVenue() : 1;
    return venue >= 1 && venue <= 5 ? venue : 1;
}

ZI50::TVec2 kUnits(float x, float y)
{
    return ZI50::TVec2((float)kScaled(x), (float)kScaled(y));
}

namespace {
// The point ("x", "y") of a script table; false when there is none.
bool readScriptPoint(const ZI50::str& name, ZI50::TVec2* point)
{
    // The manager, the script and the table may each be absent. Any failure leaves the point
    // untouched, which lets a caller keep the place it already has.
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    ZI50::TWindowScript* script = manager ? manager->GetScript() : nullptr;
    ZI50::TLuaTable* table = script ? script->GetGlobalTable(name) : nullptr;
    if (!table)
        return false;
    point->x = (float)table->GetNumber("x", 0);
    point->y = (float)table->GetNumber("y", 0);
    // The table object belongs to this function once GetGlobalTable has returned it, so it is
    // deleted after both numbers are read.
    delete table;
    return true;
}
} // namespace

bool kScriptPoint(const ZI50::str& name, ZI50::TVec2* point)
{
    if (readScriptPoint(name, point))
        return true;
    ZI50::cvWriteDbg("Warning: no script table %s; the post keeps its board place", name.c_str());
    return false;
}

bool kPostPoint(const std::shared_ptr<KStageServices>& stage, const ZI50::str& base, ZI50::TVec2* point)
{
    // Without this test an unnamed post would look up a table called by the venue digit alone.
    if (base.empty())
        return false;
    const ZI50::str name = base + ZI50::str::getFormattedUnsafe("%d", kPostVenue(stage));
    // A bent corridor lifts the floor under some posts: the scripts may give
    // those their own point there.
    const std::shared_ptr<KMap> map = stage ? stage->getMap() : nullptr;
    // The bent table is optional, so it is read without the debug line; kScriptPoint warns only
    // when the plain table is missing too. On a bent board of venue 2, "news2_bent" is tried
    // first, then "news2".
    if (map && map->hasWallBends() && readScriptPoint(name + "_bent", point))
        return true;
    return kScriptPoint(name, point);
}

ZI50::str kVenueTable(const char* base, int venue)
{
    // The venue is used as given; the range check is in kPostVenue.
    return ZI50::str(base) + ZI50::str::getFormattedUnsafe("%d", venue);
}

void kPlayPostSound(const char* name)
{
    std::shared_ptr<KGameAssetSound> sound = KFactory::createSound(name);
    // The playing instance is not kept, so a sound started here cannot be cut short; the radio
    // plays its tune itself for that reason.
    if (sound && sound->getSound())
        sound->getSound()->Play(false, 0.0f);
}

bool kSpriteHit(const std::shared_ptr<ZI50::TSprite>& sprite, int x, int y)
{
    if (!sprite)
        return false;
    return sprite->HitTest(ZI50::TPoint(x, y), ZI50::TDrawSpec(ZI50::TVec2(0, 0), 1.0f, 1.0f, 0), 0, -1);
}

std::function<void()> kOnPostDestiny(const std::shared_ptr<KItemPost>& post)
{
    // The heroine is looked up when the callback is made, not when it runs. With a null post or no
    // stage the weak pointer stays empty and the callback does nothing.
    std::shared_ptr<KStageServices> stage = post ? post->getStage() : nullptr;
    std::weak_ptr<KHeroine> olvi = stage ? stage->getHeroine() : nullptr;
    return [olvi, post] {
        if (std::shared_ptr<KHeroine> heroine = olvi.lock())
            heroine->onPostDestiny(post);
    };
}

void kPostNotify(const std::weak_ptr<KGameEntity>& owner, int delay, std::function<void()> fn, const char* tag)
{
    // Without a game logic instance fn is dropped and never runs.
    if (std::shared_ptr<KGameLogic> logic = KGameLogic::getInstance())
        logic->notify(std::move(fn), delay, owner, 1, tag);
}
