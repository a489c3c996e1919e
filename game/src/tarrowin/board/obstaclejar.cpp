// KObstacleJar: construction, knocking over, the puddle, the repair, taps.
// Depends on obstaclejar.h, board/map.h, level/stageservices.h, level/heroine.h,
// posts/moppost.h, characters/specialhelpers.h, toskel (factory, sprites).
#include "tarrowin/board/obstaclejar.h"
#include "cv/animatedtexture.h"
#include "tarrowin/board/map.h"
#include "tarrowin/level/heroine.h"
#include "tarrowin/characters/specialhelpers.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/cursor/gamecursor.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"

namespace {
const char* const kJarAnim = "hotel/obstacle/jar/anim_jar.xml";
const char* const kJarAnimOblique = "hotel/obstacle/jar/anim_jarobl.xml";
const char* const kWaterAnim = "hotel/map/generic/water.xml";
// The puddle shows once the fall has passed this frame.
constexpr int kFloorHitFrame = 9;
// The design units right of the vase whose columns its water blocks.
constexpr int kBlockUnits[4] = {6, 7, 8, 9};
} // namespace

// The location packs the floor in x and the column in y, and the code casts both back to int
// wherever it asks the map. The stage is held weakly, so methods that need the board lock it again
// and must cope with it being gone. The sprites start at (0, 0); init moves them to the board
// point.
KObstacleJar::KObstacleJar(ZI50::TVec2 location, const std::shared_ptr<KStageServices>& stage)
    : mLocation(location), mStage(stage), mWaterPending(false), mAngle(ANGLE_HORIZONTAL)
{
    std::shared_ptr<KMap> map = stage ? stage->getMap() : nullptr;
    if (map)
        mAngle = map->getAngleForColumn((int)location.y);
    mJarSprite = std::make_shared<KGameAnimatedSprite>(ZI50::TVec2(0, 0), 0);
    // Only a rising wall gets the oblique animation; a falling or flat wall, or a missing map,
    // uses the plain one.
    mJarSprite->SetTexture(ZI50::TAnimatedTexture::Get(mAngle == ANGLE_RISING ? kJarAnimOblique : kJarAnim, true));
    mWaterSprite = KFactory::createAnim(kWaterAnim);
    setSprite(std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1));
    getSprite()->AddChild(mWaterSprite, false);
    getSprite()->AddChild(mJarSprite, false);
    mWaterSprite->SetVisible(false);
    // Transition 0 is fired by drop and transition 1 by fix, so the numbers here must match the
    // ones passed to doTransition there.
    mState.setTransition(kStanding, 0, kBroken);
    mState.setTransition(kBroken, 1, kStanding);
    mState.setTransition(kBroken, 2, 2);
    mState.setState(kStanding);
    initTouchArea(stage && stage->getVenue() == 3 ? "jar_area_v3" : "jar_area");
}

KObstacleJar::~KObstacleJar() = default;

void KObstacleJar::init()
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    std::shared_ptr<KMap> map = stage ? stage->getMap() : nullptr;
    if (!map)
        return;
    // Screen y grows downwards, so the vase sits 50 scaled units below the board point.
    getSprite()->setLocation(map->calculatePosition((int)mLocation.x, (int)mLocation.y) +
                             ZI50::TVec2(0, (float)kScaled(50)));
}

// The offset is scaled but the column is not: at a scale of 1, column 20 blocks 26, 27, 28 and 29.
// k indexes the table unchecked and must be 0 to 3.
int KObstacleJar::blockedColumn(int column, int k)
{
    return column + kScaled((float)kBlockUnits[k]);
}

// A refusal part way leaves the earlier positions blocked, so the caller has to follow a false
// with removeBlock, as drop does. Without a map the answer is false too.
bool KObstacleJar::block()
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    std::shared_ptr<KMap> map = stage ? stage->getMap() : nullptr;
    if (!map)
        return false;
    for (int k = 0; k < 4; ++k)
        if (!map->setBlockedPosition((int)mLocation.x, blockedColumn((int)mLocation.y, k), OBSTACLE_JAR_WATER,
                                     ZI50::TVec2(0, 0), std::weak_ptr<KCustomerGroup>()))
            return false;
    return true;
}

void KObstacleJar::removeBlock()
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    std::shared_ptr<KMap> map = stage ? stage->getMap() : nullptr;
    if (!map)
        return;
    for (int k = 0; k < 4; ++k)
        map->removeBlockedPosition((int)mLocation.x, blockedColumn((int)mLocation.y, k));
}

bool KObstacleJar::drop()
{
    // fix sets the state back to standing at once while its animation has yet to play, so the
    // state alone would let a vase fall in mid-repair; the frame test holds it off.
    if (mState.getState() != kStanding || mJarSprite->GetCurrentFrame() != 0)
        return true;
    std::shared_ptr<KStageServices> stage = mStage.lock();
    std::shared_ptr<KMap> map = stage ? stage->getMap() : nullptr;
    int ax = 0, ay = 0;
    if (std::shared_ptr<ZI50::TAnimatedTexture> tex = mJarSprite->GetAnimatedTexture())
        tex->GetAnchorPoint(mJarSprite->GetCurrentFrame(), "water", &ax, &ay);
    ZI50::TVec2 puddle((float)ax, (float)ay + kScaled(45));
    if (map)
        puddle += map->calculatePosition((int)mLocation.x, (int)mLocation.y);
    mWaterSprite->setLocation(puddle);
    // Blocking comes before the animation and the state change, so that a refusal leaves the vase
    // standing.
    if (!block()) {
        removeBlock();
        return false;
    }
    mJarSprite->Play("main");
    // The puddle stays hidden for now; onUpdate shows it when the fall is far enough along.
    mWaterPending = true;
    mState.doTransition(0);
    specials::playOnce("audio/sfx/sfx_vase_breaking");
    if (stage && stage->getMopPost())
        stage->getMopPost()->highlight(true);
    return true;
}

void KObstacleJar::fix(int mopLevel)
{
    removeBlock();
    mState.doTransition(1);
    specials::playOnce("audio/sfx/sfx_vase_repair");
    // Level 0 plays "fix" and "disappear", level 2 plays "fix2" and "disappear2".
    const ZI50::str suffix = mopLevel > 0 ? ZI50::str::getFormatted("%d", mopLevel) : ZI50::str();
    mJarSprite->Play(ZI50::str("fix") + suffix);
    mWaterSprite->Play(ZI50::str("disappear") + suffix);
    // A repair may come before the puddle has shown. Left set, the flag would let onUpdate start
    // the puddle during the repair animation.
    mWaterPending = false;
}

void KObstacleJar::onUpdate(int)
{
    // The test is "greater than", so an update that skips frame 10 still shows the puddle.
    // Clearing the flag keeps "main" from restarting on every update.
    if (mWaterPending && mJarSprite->GetCurrentFrame() > kFloorHitFrame) {
        mWaterSprite->SetVisible(true);
        mWaterSprite->Play("main");
        mWaterPending = false;
    }
}

bool KObstacleJar::isOnWater(int x, int y) const
{
    if (!mWaterSprite->IsShownOnScreen())
        return false;
    const ZI50::TRect r = mWaterSprite->GetScreenRect(0);
    // Left and top edges count as inside, right and bottom do not: a puddle from 100 to 140 takes
    // x = 100 but not 140.
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

bool KObstacleJar::onMouseMove(int x, int y)
{
    if (mState.getState() != kBroken || !(specials::hitSprite(getSprite(), x, y) || isOnWater(x, y)))
        return false;
    KGameCursor::ChangeCursor(1);
    return true;
}

// Returns floor in x and column in y, like mLocation, not a screen point.
ZI50::TVec2 KObstacleJar::getOlviTarget() const
{
    // On a rising wall the heroine stands five whole columns to the right.
    return ZI50::TVec2(mLocation.x, mLocation.y + (mAngle == ANGLE_RISING ? 5 : 0));
}

bool KObstacleJar::onMouseDown(int x, int y)
{
    // Its water, spread across the corridor, is most of what a player sees
    // of it: a tap there is a tap on the vase.
    if (mState.getState() != kBroken || !(hitTestTouchArea(x, y) || isOnWater(x, y)))
        return false;
    std::shared_ptr<KStageServices> stage = mStage.lock();
    std::shared_ptr<KHeroine> olvi = stage ? stage->getHeroine() : nullptr;
    // The tap still counts as handled when there is no heroine to send.
    if (!olvi)
        return true;
    const ZI50::TVec2 target = getOlviTarget();
    // The callback outlives this call, so it holds weak pointers and keeps neither the vase nor
    // the heroine alive. shared_from_this needs the vase to be owned by a shared_ptr.
    std::weak_ptr<KObstacleJar> weakJar = std::static_pointer_cast<KObstacleJar>(shared_from_this());
    std::weak_ptr<KHeroine> weakOlvi = olvi;
    olvi->setWalkByClick((int)target.x, (int)target.y,
                         [weakJar, weakOlvi] {
                             // The vase may be gone on arrival; the heroine is then told with a
                             // null pointer, just as for one already mended.
                             std::shared_ptr<KObstacleJar> jar = weakJar.lock();
                             std::shared_ptr<KHeroine> heroine = weakOlvi.lock();
                             if (!heroine)
                                 return;
                             // Mended while she walked (another tap): nothing to mop.
                             if (jar && !jar->isBroken())
                                 jar.reset();
                             // She mops with the mop post's level, to its sound, and
                             // gives the mop back once nothing needs it.
                             heroine->onJarDestiny(jar);
                         },
                         // The mark centred where the finger came down: on the
                         // vase or on its water, whichever was tapped.
                         ZI50::TVec2((float)(x - kScaled(16)), (float)(y - kScaled(16))), false);
    return true;
}
