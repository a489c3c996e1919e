// The haunted venue scene: building the picture, clouds and bats into the
// map's root sprite, the rhombus motion and its 16 ms timing.
#include "tarrowin/maps/haunted.h"
#include "cv/drawspec.h"
#include "cv/renderer.h"
#include "cv/str.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <cmath>

const char* const KHauntedScene::kLockedPicture = "hotel/venues/venuelocked5";
// Only the front of the name: setUpHauntedEffects adds 1 or 2 for the two clouds.
const char* const KHauntedScene::kCloudPicture = "hotel/venues/movingclouds";
const char* const KHauntedScene::kBatAnimation = "hotel/venues/bat.xml";

namespace {

// A missing corner becomes (0, 0), so a short list from the caller puts a sprite at the origin
// rather than reading past the end.
ZI50::TVec2 cornerAt(const std::vector<ZI50::TPoint>& corners, size_t i)
{
    if (i >= corners.size())
        return ZI50::TVec2(0, 0);
    return ZI50::TVec2((float)corners[i].x, (float)corners[i].y);
}

// The picture's top-left corner at its position instead of its middle.
void anchorTopLeft(ZI50::TSprite& sprite)
{
    sprite.mDrawSpec.mCenter = ZI50::TVec2(0, 0);
    sprite.mDrawSpec.mFlags |= ZI50::TDrawSpec::kUseCenter;
}

ZI50::TVec2 position(const ZI50::TSprite& sprite)
{
    return sprite.mDrawSpec.mMatrix.GetTranslation();
}

} // namespace

// The root exists from the start, so draw works on an empty scene; tick moves nothing until
// setUpHauntedEffects sets the active flag.
KHauntedScene::KHauntedScene()
    : mRootSprite(ZI50::TSprite::Create(0)), mHauntedActive(false), mLastAnimTime(0)
{
}

// In clouds, entry 0 is the corner of the picture and entries 1 and 2 are the clouds; bats holds
// four places from entry 0. Without clearFirst a further call adds a second set beside the first.
void KHauntedScene::setUpHauntedEffects(const std::vector<ZI50::TPoint>& clouds,
                                        const std::vector<ZI50::TPoint>& bats, bool clearFirst)
{
    if (clearFirst) {
        mRootSprite->RemoveChildren();
        mHauntedSprites.clear();
    }
    const float scale = kGameScreenScale;
    std::list<haunted_sprites> records;

    // The picture gets no motion record, so it stays still while the clouds and bats move.
    std::shared_ptr<KGameSprite> picture = KFactory::createSprite(kLockedPicture);
    mRootSprite->AddChild(picture);
    picture->setLocation(cornerAt(clouds, 0));
    anchorTopLeft(*picture);

    // Cloud 1 drifts one way, cloud 2 twice as fast the other way.
    for (int i = 1; i <= 2; ++i) {
        const ZI50::TVec2 at = cornerAt(clouds, (size_t)i);
        std::shared_ptr<KGameSprite> cloud = KFactory::createSprite(ZI50::str(kCloudPicture) + ZI50::str::getFormatted("%d", i));
        cloud->mDrawSpec.mMatrix.SetTranslation(at.x, at.y);
        mRootSprite->AddChild(cloud);
        anchorTopLeft(*cloud);
        haunted_sprites record;
        record.mSprite = cloud;
        // The centre lies one orbit below the starting place, so the cloud starts at the top
        // corner of its rhombus. This offset and mOrbit must stay equal, or the first keepOnOrbit
        // shifts the sprite.
        record.mCentre = ZI50::TVec2(at.x, at.y + (float)kScaled(10));
        record.mStep = ZI50::TVec2(0.01f * i * scale, 0.02f * i * scale);
        record.mReverse = i == 1;
        record.mOrbit = (float)kScaled(10);
        records.push_back(record);
    }

    for (int i = 1; i <= 4; ++i) {
        const ZI50::TVec2 at = cornerAt(bats, (size_t)(i - 1));
        std::shared_ptr<KGameAnimatedSprite> bat = KFactory::createAnim(kBatAnimation);
        bat->Play("main");
        bat->mDrawSpec.mMatrix.SetTranslation(at.x, at.y);
        mRootSprite->AddChild(bat);
        bat->SetLayer(2);  // above the picture and the clouds
        haunted_sprites record;
        record.mSprite = bat;
        record.mCentre = ZI50::TVec2(at.x, at.y + (float)kScaled(20));
        // The factor i makes bat 4 four times as fast as bat 1, but leaves the ratio of y to x at
        // 0.8, so all four fly rhombuses of the same shape.
        record.mStep = ZI50::TVec2(0.05f * i * scale, 0.04f * i * scale);
        record.mReverse = i == 2 || i == 4;
        record.mOrbit = (float)kScaled(20);
        records.push_back(record);
    }

    mHauntedSprites.splice(mHauntedSprites.end(), records);
    mHauntedActive = true;
}

void KHauntedScene::animateHaunted()
{
    for (haunted_sprites& record : mHauntedSprites) {
        // The move comes first and the correction second: a step can overshoot a corner, and
        // keepOnOrbit then pulls the sprite back before it is drawn.
        romboidMove(record, record.mStep, record.mReverse);
        keepOnOrbit(record);
    }
}

// Scales the offset from the centre so that |ox| * slope + |oy| equals the orbit, which is the
// outline of a rhombus. With slope 0.8 and orbit 20, an offset of (10, 17) measures 25, so k is
// 0.8 and the offset becomes (8, 13.6), which measures 20.
void KHauntedScene::keepOnOrbit(haunted_sprites& record)
{
    if (!record.mSprite || record.mOrbit <= 0.0f)
        return;
    const ZI50::TVec2 p = position(*record.mSprite);
    const float ox = p.x - record.mCentre.x;
    const float oy = p.y - record.mCentre.y;
    // The slope comes from the step, so the edges run parallel to the motion; a step with no x
    // part gives 0 instead of a division by zero.
    const float slope = record.mStep.x != 0.0f ? std::fabs(record.mStep.y / record.mStep.x) : 0.0f;
    const float size = std::fabs(ox) * slope + std::fabs(oy);
    if (size <= 0.0f) {
        // On the centre nothing moves it: back to the top of its path.
        record.mSprite->mDrawSpec.mMatrix.SetTranslation(record.mCentre.x, record.mCentre.y - record.mOrbit);
        return;
    }
    if (size == record.mOrbit)
        return;
    const float k = record.mOrbit / size;
    record.mSprite->mDrawSpec.mMatrix.SetTranslation(record.mCentre.x + ox * k, record.mCentre.y + oy * k);
}

// Picks the direction from the quarter the sprite is in. With y growing downwards, it circles
// anticlockwise on the screen, or clockwise when reverse flips both signs.
void KHauntedScene::romboidMove(haunted_sprites& record, const ZI50::TVec2& step, bool reverse)
{
    if (!record.mSprite)
        return;
    ZI50::TSprite& sprite = *record.mSprite;
    const ZI50::TVec2 p = position(sprite);
    // Truncated toward zero: a sprite less than a pixel from its centre's
    // line counts as on it.
    const int dx = (int)std::trunc(record.mCentre.x - p.x);
    const int dy = (int)std::trunc(record.mCentre.y - p.y);
    const float sx = reverse ? -step.x : step.x;
    const float sy = reverse ? -step.y : step.y;
    ZI50::TVec2 next = p;
    // The four cases cover every pair of signs except dx and dy both 0, where the sprite stays put
    // and keepOnOrbit moves it back out to its path.
    if (dx > 0 && dy >= 0)
        next = ZI50::TVec2(p.x - sx, p.y + sy);
    else if (dx >= 0 && dy < 0)
        next = ZI50::TVec2(p.x + sx, p.y + sy);
    else if (dx < 0 && dy <= 0)
        next = ZI50::TVec2(p.x + sx, p.y - sy);
    else if (dx <= 0 && dy > 0)
        next = ZI50::TVec2(p.x - sx, p.y - sy);
    sprite.mDrawSpec.mMatrix.SetTranslation(next.x, next.y);
}

bool KHauntedScene::tick(int now)
{
    // A long gap still gives a single step, so the sprites do not jump after a pause. The result
    // tells the caller whether they moved.
    const bool step = mHauntedActive && now - mLastAnimTime >= kStepMs;
    if (step)
        animateHaunted();
    mLastAnimTime = now;
    return step;
}

void KHauntedScene::draw()
{
    ZI50::TRenderer* renderer = ZI50::TRenderer::PeekInstance();
    // End2d is called only if Begin2d succeeded here, which keeps the pair matched; the sprites
    // are drawn either way.
    const bool opened = renderer && renderer->Begin2d();
    const ZI50::TDrawSpec spec(ZI50::TVec2(0, 0), 1.0f, 1.0f, 0);
    mRootSprite->Draw(spec, -1);
    if (opened)
        renderer->End2d();
}
