// KGameEntity: a node of the game's object tree. An entity owns its
// children, may show one game sprite, has a run/stop state machine of its own
// (state 0 runs, any other id is stopped), counts the milliseconds it has
// run, can carry a touch area, and passes mouse and key input to itself and
// then to its children (last added first). Main thread only.
// Entities are always owned through std::shared_ptr; a parent hands its
// children a weak link to itself.
// Depends on toskel/gameflow/gamestate.h, cv/math.h, cv/str.h.
#pragma once
#include "cv/math.h"
#include "cv/str.h"
#include "toskel/gameflow/gamestate.h"
#include <list>
#include <memory>

class KGameSprite;

class KGameEntity : public std::enable_shared_from_this<KGameEntity>
{
public:
    // The swallowed-event mark meaning "no kind" (input kinds run 1 to 10).
    static constexpr int kNoSwallowedEvent = 11;
    // Run/stop machine: state 0 runs; event 2 stops, event 0 resumes.
    enum { kStateRunning = 0, kStateStopped = 2, kEventResume = 0, kEventStop = 2 };

    KGameEntity();
    virtual ~KGameEntity();
    KGameEntity(const KGameEntity&) = delete;
    KGameEntity& operator=(const KGameEntity&) = delete;

    // Appends the child (no duplicate check, no removal from another parent).
    virtual void addEntity(const std::shared_ptr<KGameEntity>& child);
    // Erases the first entry holding the child and clears its parent link
    // (constant time: the child knows its place).
    virtual void removeEntity(const std::shared_ptr<KGameEntity>& child);
    // One update pass: onUpdateIfStopped, then (running only) onUpdate and the
    // elapsed time, then every child, then the children tagged for removal.
    virtual void update(int dt);
    virtual void onUpdate(int dt) {}
    virtual void onUpdateIfStopped(int dt) {}
    // Draws the sprite (and, in debug mode, the touch area), then the children.
    virtual void draw();

    virtual bool onMouseDown(int x, int y) { return false; }
    virtual bool onMouseUp(int x, int y) { return false; }
    virtual bool onMouseMove(int x, int y) { return false; }
    virtual bool onKeyDown(char key) { return false; }
    virtual bool onKeyUp(char key) { return false; }
    virtual bool onMouseRightDown(int x, int y) { return false; }
    virtual bool onMouseRightUp(int x, int y) { return false; }

    // Mouse dispatchers: refused (and the swallowed mark cleared) by a stopped
    // entity or for the swallowed kind; else own hook, then children last to first.
    virtual bool mouseDown(int x, int y);
    virtual bool mouseUp(int x, int y);
    virtual bool mouseMove(int x, int y);
    // Key and right-button dispatchers: no state or swallow check.
    virtual bool keyDown(char key);
    virtual bool keyUp(char key);
    virtual bool mouseRightDown(int x, int y);
    virtual bool mouseRightUp(int x, int y);

    // Removes the child from where it is and puts it first (drawn first,
    // offered input last).
    void addFrontEntity(const std::shared_ptr<KGameEntity>& child);
    // Puts the child just before the reference; nothing when the reference is
    // not a child or is the child itself.
    void addBeforeEntity(const std::shared_ptr<KGameEntity>& child,
                         const std::shared_ptr<KGameEntity>& reference);
    void removeAllEntity();
    // Queues the child for removal at the end of the current update pass.
    void tagForRemove(const std::shared_ptr<KGameEntity>& child);

    std::shared_ptr<KGameEntity> getEntityParent() const { return mParent.lock(); }
    void setEntityParent(const std::weak_ptr<KGameEntity>& parent) { mParent = parent; }
    std::shared_ptr<KGameSprite> getSprite() const { return mSprite; }
    void setSprite(const std::shared_ptr<KGameSprite>& sprite) { mSprite = sprite; }
    std::shared_ptr<KGameState> getStateMachine() const { return mStateMachine; }
    bool isRunning() const { return mStateMachine->getState() == kStateRunning; }

    // The children in draw order (live entries only).
    std::list<std::shared_ptr<KGameEntity>> getChildren() const;
    int getElapsedTime() const { return mElapsedTime; }
    int getSwallowedEvent() const { return mSwallowedEvent; }
    void setSwallowedEvent(int kind) { mSwallowedEvent = kind; }

    // Reads "x1", "y1", "x2", "y2" (default 0, truncated) from the Lua global
    // table of that name in the window manager's script. A missing global or
    // one that is not a table leaves the area as it was (with a debug line).
    void initTouchArea(const ZI50::str& tableName);
    void setTouchArea(int x1, int y1, int x2, int y2);
    ZI50::TRect getTouchArea() const { return ZI50::TRect(mTouchArea[0], mTouchArea[1], mTouchArea[2], mTouchArea[3]); }
    // True when (x, y) lies in the touch area placed at the sprite's screen
    // location (half-open on both axes). False without a sprite.
    bool hitTestTouchArea(int x, int y) const;

    // While true, entities with a sprite and a non-empty touch area outline it.
    static bool mDebugTouchArea;
    // The entity whose own hook took the last press (empty when nothing
    // did): what a tap reached, for diagnostics and for tests that tap
    // where a player aims.
    static std::weak_ptr<KGameEntity> lastPressTaker() { return sPressTaker; }
    // A hook that hands its press to another entity's hook names that
    // entity as the press's taker.
    static void handPressTo(const std::shared_ptr<KGameEntity>& taker) { sPressTaker = taker; }

protected:
    // Root time of a logic root: only update adds to it.
    int mElapsedTime;

private:
    typedef bool (KGameEntity::*MouseHook)(int, int);
    typedef bool (KGameEntity::*MouseDispatch)(int, int);
    typedef bool (KGameEntity::*KeyHook)(char);
    typedef bool (KGameEntity::*KeyDispatch)(char);
    bool dispatchMouse(int kind, MouseHook hook, MouseDispatch dispatch, int x, int y);
    bool dispatchPlain(MouseHook hook, MouseDispatch dispatch, int x, int y);
    bool dispatchKey(KeyHook hook, KeyDispatch dispatch, char key);
    bool offerToChildren(MouseDispatch dispatch, int x, int y);
    void compactChildren();
    // Sprite-dependent steps (gameentity_sprite.cpp).
    void drawSprite();
    bool spriteLocation(int* x, int* y) const;

    // Entries are set to null (not erased) while the list is being walked, so
    // that a removal from inside a handler never invalidates the walk; the
    // empty entries are erased when the outermost walk ends.
    std::list<std::shared_ptr<KGameEntity>> mChildren;
    // Where this entity sits in its parent's mChildren (the first entry, when
    // added twice), so that removal takes constant time however many
    // siblings there are. mPlaceOwner is null when no place is kept; a parent
    // clears it when it lets the entry go.
    std::list<std::shared_ptr<KGameEntity>>::iterator mPlace;
    KGameEntity* mPlaceOwner = nullptr;
    // Entries of mChildren whose child keeps no place here (a second entry,
    // or one added while placed in another list): only these need a search.
    int mUntracked = 0;
    void keepPlace(const std::shared_ptr<KGameEntity>& child, std::list<std::shared_ptr<KGameEntity>>::iterator at);
    void dropEntry(std::list<std::shared_ptr<KGameEntity>>::iterator at);
    std::list<std::shared_ptr<KGameEntity>> mRemoveQueue;
    std::shared_ptr<KGameSprite> mSprite;
    std::shared_ptr<KGameState> mStateMachine;
    std::weak_ptr<KGameEntity> mParent;
    int mSwallowedEvent;
    ZI50::TColor mDebugColor;
    int mTouchArea[4];
    int mWalkDepth;
    static std::weak_ptr<KGameEntity> sPressTaker;
    bool mHasHoles;
};
