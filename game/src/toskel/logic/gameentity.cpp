// KGameEntity: tree edits, the update pass and input dispatch. The sprite
// steps live in gameentity_sprite.cpp, the Lua touch-area read in
// gameentity_lua.cpp.
#include "toskel/logic/gameentity.h"
#include "toskel/media/gamesprite.h"
#include <cstdlib>
#include <iterator>

bool KGameEntity::mDebugTouchArea = false;
std::weak_ptr<KGameEntity> KGameEntity::sPressTaker;

namespace {
// Counts a walk over an entity's child list, so that removals made while it
// runs leave holes instead of erasing entries under the walker's feet.
struct WalkScope
{
    int& depth;
    explicit WalkScope(int& d) : depth(d) { ++depth; }
    ~WalkScope() { --depth; }
};

// Update and draw passes in progress over the tree. A parent's pass holds each
// child it reaches (its own copy of the child's pointer), so only a pass entered
// from outside the tree takes a reference to the entity it starts at: a child
// taking one too cost five locked counter operations per entity and step.
int sUpdateDepth = 0;
int sDrawDepth = 0;

// A reference to the entity for a pass entered from outside the tree; none
// inside one (its parent's pass already holds it).
std::shared_ptr<KGameEntity> holdForPass(KGameEntity& entity, int depth)
{
    return depth == 0 ? entity.weak_from_this().lock() : std::shared_ptr<KGameEntity>();
}
} // namespace

KGameEntity::KGameEntity()
    : mElapsedTime(0),
      mStateMachine(std::make_shared<KGameState>()),
      mSwallowedEvent(kNoSwallowedEvent),
      mTouchArea{0, 0, 0, 0},
      mWalkDepth(0),
      mHasHoles(false)
{
    // rand() gives 0 .. 2^31 - 1 here, so each component lies in [0, 1).
    const float scale = 1.0f / 2147483648.0f;
    mDebugColor.r = (float)std::rand() * scale;
    mDebugColor.g = (float)std::rand() * scale;
    mDebugColor.b = (float)std::rand() * scale;
    mDebugColor.a = 1.0f;
    mStateMachine->setTransition(kStateRunning, kEventStop, kStateStopped);
    mStateMachine->setTransition(kStateStopped, kEventResume, kStateRunning);
    mStateMachine->setState(kStateRunning);
}

KGameEntity::~KGameEntity()
{
    for (auto& c : mChildren)
        if (c && c->mPlaceOwner == this)
            c->mPlaceOwner = nullptr;
}

void KGameEntity::keepPlace(const std::shared_ptr<KGameEntity>& child,
                            std::list<std::shared_ptr<KGameEntity>>::iterator at)
{
    if (child->mPlaceOwner) {
        ++mUntracked;  // a second entry: the first keeps the place
        return;
    }
    child->mPlace = at;
    child->mPlaceOwner = this;
}

void KGameEntity::dropEntry(std::list<std::shared_ptr<KGameEntity>>::iterator at)
{
    KGameEntity* child = at->get();
    child->setEntityParent(std::weak_ptr<KGameEntity>());
    if (child->mPlaceOwner == this && child->mPlace == at)
        child->mPlaceOwner = nullptr;
    if (mWalkDepth > 0) {
        at->reset();
        mHasHoles = true;
    } else {
        mChildren.erase(at);
    }
}

void KGameEntity::compactChildren()
{
    if (mWalkDepth > 0 || !mHasHoles)
        return;
    mChildren.remove(std::shared_ptr<KGameEntity>());
    mHasHoles = false;
}

void KGameEntity::addEntity(const std::shared_ptr<KGameEntity>& child)
{
    if (!child)
        return;
    child->setEntityParent(weak_from_this());
    mChildren.push_back(child);
    keepPlace(child, std::prev(mChildren.end()));
}

void KGameEntity::removeEntity(const std::shared_ptr<KGameEntity>& child)
{
    if (!child)
        return;
    if (child->mPlaceOwner == this) {
        dropEntry(child->mPlace);
        return;
    }
    // Not placed here: it may still have an untracked entry (added twice, or
    // while in another list).
    if (mUntracked == 0)
        return;
    for (auto it = mChildren.begin(); it != mChildren.end(); ++it) {
        if (*it == child) {
            --mUntracked;
            dropEntry(it);
            return;
        }
    }
}

void KGameEntity::addFrontEntity(const std::shared_ptr<KGameEntity>& child)
{
    if (!child)
        return;
    removeEntity(child);
    child->setEntityParent(weak_from_this());
    mChildren.push_front(child);
    keepPlace(child, mChildren.begin());
}

void KGameEntity::addBeforeEntity(const std::shared_ptr<KGameEntity>& child,
                                  const std::shared_ptr<KGameEntity>& reference)
{
    // Putting a child before itself would erase the very entry it is placed
    // before; it is already where it would end up.
    if (!child || !reference || child == reference)
        return;
    auto it = reference->mPlaceOwner == this ? reference->mPlace : mChildren.begin();
    if (reference->mPlaceOwner != this)
        while (it != mChildren.end() && *it != reference)
            ++it;
    if (it == mChildren.end())
        return;
    removeEntity(child);  // never erases *it: child != reference
    child->setEntityParent(weak_from_this());
    keepPlace(child, mChildren.insert(it, child));
}

void KGameEntity::removeAllEntity()
{
    for (auto& c : mChildren) {
        if (c) {
            c->setEntityParent(std::weak_ptr<KGameEntity>());
            if (c->mPlaceOwner == this)
                c->mPlaceOwner = nullptr;
        }
    }
    mUntracked = 0;
    if (mWalkDepth > 0) {
        for (auto& c : mChildren)
            c.reset();
        mHasHoles = true;
    } else {
        mChildren.clear();
    }
}

void KGameEntity::tagForRemove(const std::shared_ptr<KGameEntity>& child)
{
    mRemoveQueue.push_back(child);
}

std::list<std::shared_ptr<KGameEntity>> KGameEntity::getChildren() const
{
    std::list<std::shared_ptr<KGameEntity>> out;
    for (const auto& c : mChildren)
        if (c)
            out.push_back(c);
    return out;
}

void KGameEntity::update(int dt)
{
    // Keeps this entity alive through the pass even if a handler drops the
    // last outside reference to it (no-op for an entity not owned yet).
    const std::shared_ptr<KGameEntity> self = holdForPass(*this, sUpdateDepth);

    onUpdateIfStopped(dt);
    if (isRunning()) {
        onUpdate(dt);
        mElapsedTime += dt;
    }
    {
        WalkScope walk(mWalkDepth);
        WalkScope pass(sUpdateDepth);
        // A child appended during the pass is reached; one put elsewhere is not.
        for (auto it = mChildren.begin(); it != mChildren.end(); ++it) {
            std::shared_ptr<KGameEntity> child = *it;
            if (child)
                child->update(dt);
        }
    }
    compactChildren();
    if (!mRemoveQueue.empty()) {
        std::list<std::shared_ptr<KGameEntity>> queue;
        queue.swap(mRemoveQueue);
        for (const auto& c : queue)
            removeEntity(c);
    }
}

void KGameEntity::draw()
{
    const std::shared_ptr<KGameEntity> self = holdForPass(*this, sDrawDepth);
    drawSprite();
    {
        WalkScope walk(mWalkDepth);
        WalkScope pass(sDrawDepth);
        for (auto it = mChildren.begin(); it != mChildren.end(); ++it) {
            std::shared_ptr<KGameEntity> child = *it;
            if (child)
                child->draw();
        }
    }
    compactChildren();
}

bool KGameEntity::offerToChildren(MouseDispatch dispatch, int x, int y)
{
    bool taken = false;
    {
        WalkScope walk(mWalkDepth);
        for (auto it = mChildren.rbegin(); it != mChildren.rend(); ++it) {
            std::shared_ptr<KGameEntity> child = *it;
            if (child && ((*child).*dispatch)(x, y)) {
                taken = true;
                break;
            }
        }
    }
    compactChildren();
    return taken;
}

bool KGameEntity::dispatchMouse(int kind, MouseHook hook, MouseDispatch dispatch, int x, int y)
{
    // A press: the entity whose own hook takes it is noted (a new press
    // starts at a root, an entity without a parent).
    if (kind == 1 && !mParent.lock())
        sPressTaker.reset();
    if (!isRunning() || mSwallowedEvent == kind) {
        mSwallowedEvent = kNoSwallowedEvent;
        return false;
    }
    if (kind != 1)
        return dispatchPlain(hook, dispatch, x, y);
    std::shared_ptr<KGameEntity> self = weak_from_this().lock();
    // A taker the hook names (it handed the press on) is kept.
    sPressTaker.reset();
    if ((this->*hook)(x, y)) {
        if (!sPressTaker.lock())
            sPressTaker = self;
        return true;
    }
    return offerToChildren(dispatch, x, y);
}

bool KGameEntity::dispatchPlain(MouseHook hook, MouseDispatch dispatch, int x, int y)
{
    std::shared_ptr<KGameEntity> self = weak_from_this().lock();
    if ((this->*hook)(x, y))
        return true;
    return offerToChildren(dispatch, x, y);
}

bool KGameEntity::dispatchKey(KeyHook hook, KeyDispatch dispatch, char key)
{
    std::shared_ptr<KGameEntity> self = weak_from_this().lock();
    if ((this->*hook)(key))
        return true;
    bool taken = false;
    {
        WalkScope walk(mWalkDepth);
        for (auto it = mChildren.rbegin(); it != mChildren.rend(); ++it) {
            std::shared_ptr<KGameEntity> child = *it;
            if (child && ((*child).*dispatch)(key)) {
                taken = true;
                break;
            }
        }
    }
    compactChildren();
    return taken;
}

bool KGameEntity::mouseDown(int x, int y)
{
    return dispatchMouse(1, &KGameEntity::onMouseDown, &KGameEntity::mouseDown, x, y);
}

bool KGameEntity::mouseUp(int x, int y)
{
    return dispatchMouse(2, &KGameEntity::onMouseUp, &KGameEntity::mouseUp, x, y);
}

bool KGameEntity::mouseMove(int x, int y)
{
    return dispatchMouse(3, &KGameEntity::onMouseMove, &KGameEntity::mouseMove, x, y);
}

bool KGameEntity::keyDown(char key)
{
    return dispatchKey(&KGameEntity::onKeyDown, &KGameEntity::keyDown, key);
}

bool KGameEntity::keyUp(char key)
{
    return dispatchKey(&KGameEntity::onKeyUp, &KGameEntity::keyUp, key);
}

bool KGameEntity::mouseRightDown(int x, int y)
{
    return dispatchPlain(&KGameEntity::onMouseRightDown, &KGameEntity::mouseRightDown, x, y);
}

bool KGameEntity::mouseRightUp(int x, int y)
{
    return dispatchPlain(&KGameEntity::onMouseRightUp, &KGameEntity::mouseRightUp, x, y);
}

void KGameEntity::setTouchArea(int x1, int y1, int x2, int y2)
{
    mTouchArea[0] = x1;
    mTouchArea[1] = y1;
    mTouchArea[2] = x2;
    mTouchArea[3] = y2;
}

bool KGameEntity::hitTestTouchArea(int x, int y) const
{
    int lx = 0, ly = 0;
    if (!spriteLocation(&lx, &ly))
        return false;
    return lx + mTouchArea[0] <= x && x < lx + mTouchArea[2] &&
           ly + mTouchArea[1] <= y && y < ly + mTouchArea[3];
}

bool KGameEntity::getScreenTouchArea(ZI50::TRect& out) const
{
    const ZI50::TRect area = getTouchArea();
    if (!mSprite || area.right <= area.left || area.bottom <= area.top)
        return false;
    const ZI50::TVec2 at = mSprite->getLocation();
    out = ZI50::TRect((int)at.x + area.left, (int)at.y + area.top, (int)at.x + area.right, (int)at.y + area.bottom);
    return true;
}
