// KMap: the baked background follows the wall runs. A venue's floor, wall,
// lobby and decor pictures are drawn for a straight corridor; a level whose
// corridor turns (a rising or falling run) cuts the baked picture into one
// vertical strip per run and slants each strip as its run goes, so the wall
// and floor turn where the doors, posts and characters do. The straight
// picture stays underneath to fill the wedges a slanted strip uncovers.
#include "cv/drawspec.h"
#include "cv/texture.h"
#include "tarrowin/board/map.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <cmath>

std::vector<KMap::TWallBend> KMap::getWallBends() const
{
    std::vector<TWallBend> bends;
    if (mTopology.empty())
        return bends;
    // The same walk as calculatePosition, run by run: x is 0 at the first
    // run's first column, a rising first run starts below the floor line.
    const map_ranges_t& first = mTopology.front();
    float x = 0.0f;
    float y = first.angle == ANGLE_RISING ? (float)(first.to - first.from) * TOPOLOGY_ANGLE : 0.0f;
    for (const map_ranges_t& range : mTopology) {
        float dy = 0.0f;
        if (range.angle == ANGLE_RISING)
            dy = -TOPOLOGY_ANGLE;
        else if (range.angle == ANGLE_FALLING)
            dy = TOPOLOGY_ANGLE;
        else if (range.angle != ANGLE_HORIZONTAL)
            continue;  // an unknown angle has no width
        bends.push_back(TWallBend{x, y, dy / TOPOLOGY_SIZE_COLUMN});
        const int columns = std::max(0, range.to - range.from + 1);
        x += TOPOLOGY_SIZE_COLUMN * (float)columns;
        y += dy * (float)columns;
    }
    return bends;
}

bool KMap::hasWallBends() const
{
    for (const map_ranges_t& range : mTopology)
        if (range.angle == ANGLE_RISING || range.angle == ANGLE_FALLING)
            return true;
    return false;
}

bool KMap::drawsBaked() const
{
    return mStaticMode || hasWallBends();
}

std::shared_ptr<KGameEntity> KMap::bentBackground(const std::shared_ptr<ZI50::TTexture>& straight) const
{
    auto entity = std::make_shared<KGameEntity>();
    std::shared_ptr<KGameSprite> container = KFactory::createSprite(ZI50::str());
    std::shared_ptr<KGameSprite> under = KFactory::createSprite(ZI50::str());
    under->SetTexture(straight);
    under->setLocation(ZI50::TVec2((float)kScaled(400), (float)kScaled(300)));
    under->SetLayer(0);
    container->AddChild(under);

    const std::vector<TWallBend> bends = getWallBends();
    for (size_t i = 0; i < bends.size(); ++i) {
        // Each strip runs to the next run's start; the first from the left
        // edge, the last to the right edge.
        const float left = i == 0 ? 0.0f : std::max(0.0f, bends[i].x);
        const float right = i + 1 < bends.size() ? std::min((float)SCREEN_WIDTH, bends[i + 1].x) : (float)SCREEN_WIDTH;
        const int x0 = (int)std::lround(left);
        const int x1 = (int)std::lround(right);
        if (x1 <= x0)
            continue;
        const float y0 = bends[i].y + bends[i].slope * ((float)x0 - bends[i].x);
        auto strip = std::make_shared<KGameSprite>();
        strip->SetLayer(1);  // over the straight picture
        strip->SetTexture(straight);
        ZI50::TDrawSpec& spec = strip->mDrawSpec;
        spec.mFlags |= ZI50::TDrawSpec::kUseSourceRect | ZI50::TDrawSpec::kUseCenter;
        spec.mCenter = ZI50::TVec2(0, 0);
        spec.mSourceRect.left = x0;
        spec.mSourceRect.right = x1;
        spec.mSourceRect.top = 0;
        spec.mSourceRect.bottom = SCREEN_HEIGHT;
        // (x, y) -> (x + x0, y + slope * x + y0): the strip slants along its run.
        spec.mMatrix = ZI50::TMat3(1, bends[i].slope, 0, 0, 1, 0, (float)x0, y0, 1);
        container->AddChild(strip);
    }
    entity->setSprite(container);
    return entity;
}
