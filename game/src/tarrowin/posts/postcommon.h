// Small helpers shared by the service posts: the level's venue (1 to 5),
// pixel constants of the 800 x 600 design screen as screen points, the
// screen points of the scripts' position tables, one-shot sounds, and the
// hit test of a sprite with its children.
// Main thread only. Depends on cv/math.h, cv/str.h.
#pragma once
#include "cv/math.h"
#include "cv/str.h"
#include <functional>
#include <memory>

class KGameEntity;
class KGameSprite;
class KItemPost;
class KStageServices;
namespace ZI50 {
class TSprite;
}

// The stage's venue, kept within 1 to 5 (tables of the posts are indexed by
// it; a level of another venue uses venue 1's values).
int kPostVenue(const std::shared_ptr<KStageServices>& stage);
// (x, y) design pixels as screen pixels, each rounded on its own.
ZI50::TVec2 kUnits(float x, float y);
// The screen point ("x", "y") of the script table of that name; false, with
// a debug line, when the scripts have no such table (the caller keeps its
// place).
bool kScriptPoint(const ZI50::str& table, ZI50::TVec2* point);
// base + the venue digit ("mop" + 3 = "mop3").
ZI50::str kVenueTable(const char* base, int venue);
// Where the scripts put the picture of the stage's post of that base name
// ("mop": "mop1" to "mop5"): on a board whose corridor bends, its "_bent"
// table ("news2_bent") when the scripts have one. False, with a debug line,
// when they have neither (the caller keeps the board's place).
bool kPostPoint(const std::shared_ptr<KStageServices>& stage, const ZI50::str& base, ZI50::TVec2* point);
// Plays the effect sound once; a missing sound is silent.
void kPlayPostSound(const char* name);
// Whether the point lies in the rectangle of the sprite and all its
// children (left and top inclusive); false for a hidden sprite.
bool kSpriteHit(const std::shared_ptr<ZI50::TSprite>& sprite, int x, int y);
// The common arrival at a post: KHeroine::onPostDestiny with the post on the
// stage's heroine of the moment of the call. The heroine is held weakly (a
// replaced heroine runs nothing); the post is kept alive until it has run.
std::function<void()> kOnPostDestiny(const std::shared_ptr<KItemPost>& post);
// Runs fn once, delay ms of logic time from now, while the owner lives;
// the tag lets the owner cancel it (KGameLogic::removeMessages).
void kPostNotify(const std::weak_ptr<KGameEntity>& owner, int delay, std::function<void()> fn,
                 const char* tag = "");
