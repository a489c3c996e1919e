// The haunted fifth venue as both map screens show it: a picture of the
// locked hotel, two clouds and four bats, each cloud and bat circling its own
// centre on a rhombus-shaped path. KHauntedScene owns the map's root sprite
// (the map draws it under its child windows), the list of moving records and
// the timing; the map windows decide when the scene is built.
// Main thread only. Depends on cv/sprite.h, cv/math.h, the game factory.
#pragma once
#include "cv/math.h"
#include "cv/sprite.h"
#include <list>
#include <memory>
#include <vector>

// One moving sprite: where it circles and how fast.
struct haunted_sprites
{
    std::shared_ptr<ZI50::TSprite> mSprite;
    ZI50::TVec2 mCentre;  // in the coordinates of the sprite's parent
    ZI50::TVec2 mStep;    // pixels per step on each axis
    bool mReverse = false;
    // The size of its rhombus when it was built (distance to the centre along
    // y, x scaled by the step's slope); 0 leaves the path unbounded.
    float mOrbit = 0.0f;
};

class KHauntedScene
{
public:
    static const int kStepMs = 16;  // at most one step per 16 ms of the window clock
    static const char* const kLockedPicture;  // "hotel/venues/venuelocked5"
    static const char* const kCloudPicture;   // "hotel/venues/movingclouds" + 1 or 2
    static const char* const kBatAnimation;   // "hotel/venues/bat.xml", timeline "main"

    KHauntedScene();

    // Builds the scene into the root sprite from the top-left corners of the
    // three cloud placeholders (the first places the picture) and the four
    // bat placeholders. With clearFirst the root sprite's children and the
    // records go first, so that exactly one scene exists; without, the scene
    // is added beside what the root holds. Missing corners read as (0, 0).
    void setUpHauntedEffects(const std::vector<ZI50::TPoint>& clouds, const std::vector<ZI50::TPoint>& bats,
                             bool clearFirst);
    // One motion step of every record, in list order. The rhombus rule
    // misses each corner by up to a pixel: circling one way a path grows
    // every lap (a bat is 40 px farther out after a minute and a half), the
    // other way it shrinks until the sprite sits on its centre and stops for
    // good. A sprite off its orbit, outside or inside, is put back onto it.
    void animateHaunted();
    // Puts the record's sprite back on its orbit (along the line from its
    // centre; a sprite on the centre goes to the orbit's top).
    static void keepOnOrbit(haunted_sprites& record);
    // One step of the record's sprite along its rhombus: the step (negated on
    // both axes when reverse is set) is applied by the quadrant the sprite
    // lies in relative to its centre (truncated differences).
    static void romboidMove(haunted_sprites& record, const ZI50::TVec2& step, bool reverse);
    // The window tick at clock time now (ms): one step when the scene is
    // active and at least 16 ms passed since the previous tick; the time is
    // kept in every case. Returns whether a step was made.
    bool tick(int now);
    // Draws the root sprite at the window's origin.
    void draw();

    const std::shared_ptr<ZI50::TSprite>& getRootSprite() const { return mRootSprite; }
    const std::list<haunted_sprites>& getHauntedSprites() const { return mHauntedSprites; }
    bool isActive() const { return mHauntedActive; }
    int getLastAnimTime() const { return mLastAnimTime; }
    void setLastAnimTime(int t) { mLastAnimTime = t; }

private:
    std::shared_ptr<ZI50::TSprite> mRootSprite;  // layer 0, no texture, at the origin
    std::list<haunted_sprites> mHauntedSprites;
    bool mHauntedActive;
    int mLastAnimTime;
};
