// KGameEntity: update and draw order, the run/stop machine, removal during a
// pass, tree edits, and mouse/key dispatch rules.
#include "toskel_fixture.h"

namespace {
typedef std::vector<std::string> Log;

struct Tree
{
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<LogEntity> root = std::make_shared<LogEntity>("r", log);
    std::shared_ptr<LogEntity> a = std::make_shared<LogEntity>("a", log);
    std::shared_ptr<LogEntity> b = std::make_shared<LogEntity>("b", log);
    std::shared_ptr<LogEntity> a1 = std::make_shared<LogEntity>("a1", log);
    Tree()
    {
        root->addEntity(a);
        root->addEntity(b);
        a->addEntity(a1);
    }
    Log take()
    {
        Log out;
        out.swap(*log);
        return out;
    }
};

void stop(const std::shared_ptr<KGameEntity>& e)
{
    e->getStateMachine()->doTransition(KGameEntity::kEventStop);
}
void resume(const std::shared_ptr<KGameEntity>& e)
{
    e->getStateMachine()->doTransition(KGameEntity::kEventResume);
}
} // namespace

TEST(GameEntity, UpdatesDepthFirstAndCountsRunningTime)
{
    Tree t;
    t.root->update(16);
    EXPECT_EQ(t.take(), (Log{"r:always", "r:update16", "a:always", "a:update16", "a1:always", "a1:update16",
                             "b:always", "b:update16"}));
    EXPECT_EQ(t.a1->getElapsedTime(), 16);
    EXPECT_EQ(t.a1->getEntityParent(), t.a);
}

TEST(GameEntity, StoppedEntityStillUpdatesChildrenAndDrawsButRefusesMouse)
{
    Tree t;
    stop(t.a);
    EXPECT_FALSE(t.a->isRunning());
    t.root->update(10);
    EXPECT_EQ(t.take(), (Log{"r:always", "r:update10", "a:always", "a1:always", "a1:update10", "b:always",
                             "b:update10"}));
    EXPECT_EQ(t.a->getElapsedTime(), 0);
    t.root->draw();
    EXPECT_EQ(t.take(), (Log{"r:draw", "a:draw", "a1:draw", "b:draw"}));

    t.a1->mTakeMouse = true;
    EXPECT_FALSE(t.a->mouseDown(1, 1));  // neither a's hook nor a1 sees it
    EXPECT_TRUE(t.take().empty());
    t.a1->mTakeKey = true;
    EXPECT_TRUE(t.a->keyDown('k'));      // keys pass a stopped entity
    EXPECT_EQ(t.take(), (Log{"a:keyk", "a1:keyk"}));
    EXPECT_TRUE(t.a->mouseRightDown(1, 1));  // so do right-button events
    EXPECT_EQ(t.take(), (Log{"a:rdown", "a1:rdown"}));

    resume(t.a);
    EXPECT_TRUE(t.a->mouseDown(1, 1));
    // Any state id other than 0 is stopped.
    t.a->getStateMachine()->setState(5);
    t.root->update(16);
    EXPECT_EQ(t.a->getElapsedTime(), 0);
}

TEST(GameEntity, MouseGoesToOwnHookThenChildrenLastToFirst)
{
    Tree t;
    EXPECT_FALSE(t.root->mouseDown(3, 4));
    EXPECT_EQ(t.take(), (Log{"r:down", "b:down", "a:down", "a1:down"}));
    t.a->mTakeMouse = true;
    t.b->mTakeMouse = true;
    EXPECT_TRUE(t.root->mouseUp(3, 4));  // b is last added: a never sees it
    EXPECT_EQ(t.take(), (Log{"r:up", "b:up"}));
    t.root->mTakeMouse = true;
    EXPECT_TRUE(t.root->mouseMove(3, 4));
    EXPECT_EQ(t.take(), (Log{"r:move"}));
}

TEST(GameEntity, SwallowedKindIsRefusedOnce)
{
    Tree t;
    t.root->setSwallowedEvent(1);
    EXPECT_FALSE(t.root->mouseUp(0, 0));  // another kind passes and keeps the mark
    EXPECT_EQ(t.root->getSwallowedEvent(), 1);
    t.take();
    EXPECT_FALSE(t.root->mouseDown(0, 0));
    EXPECT_TRUE(t.take().empty());
    EXPECT_EQ(t.root->getSwallowedEvent(), KGameEntity::kNoSwallowedEvent);
    t.root->mouseDown(0, 0);
    EXPECT_EQ(t.take().size(), 4u);
}

TEST(GameEntity, TaggedChildFinishesThePassAndIsGoneAfter)
{
    Tree t;
    struct Tagger : LogEntity
    {
        using LogEntity::LogEntity;
        std::shared_ptr<KGameEntity> victim;
        void onUpdate(int dt) override
        {
            LogEntity::onUpdate(dt);
            if (victim) {
                getEntityParent()->tagForRemove(victim);
                getEntityParent()->tagForRemove(victim);  // twice: second finds nothing
                victim.reset();
            }
        }
    };
    auto tagger = std::make_shared<Tagger>("t", t.log);
    t.root->addFrontEntity(tagger);
    tagger->victim = t.b;
    t.root->update(16);
    Log pass1 = t.take();
    EXPECT_NE(std::find(pass1.begin(), pass1.end(), "b:update16"), pass1.end());
    EXPECT_EQ(t.root->getChildren().size(), 2u);
    EXPECT_FALSE(t.b->getEntityParent());
    t.root->update(16);
    Log pass2 = t.take();
    EXPECT_EQ(std::find(pass2.begin(), pass2.end(), "b:update16"), pass2.end());
}

TEST(GameEntity, RemovalInsideAHandlerDoesNotBreakTheWalk)
{
    // Direct removals while the list is walked (in update and in dispatch)
    // leave the walk intact; a child appended at the end is reached the same pass.
    Tree t;
    struct Remover : LogEntity
    {
        using LogEntity::LogEntity;
        std::function<void()> action;
        void onUpdate(int dt) override
        {
            LogEntity::onUpdate(dt);
            if (action) {
                auto a = action;
                action = nullptr;
                a();
            }
        }
        bool onMouseDown(int x, int y) override
        {
            LogEntity::onMouseDown(x, y);
            getEntityParent()->removeAllEntity();
            return false;
        }
    };
    auto remover = std::make_shared<Remover>("x", t.log);
    t.root->addEntity(remover);
    auto late = std::make_shared<LogEntity>("late", t.log);
    remover->action = [&] {
        t.root->removeEntity(remover);  // itself: held through its own update
        t.root->removeEntity(t.a);
        t.root->addEntity(late);
    };
    t.root->update(16);
    Log log = t.take();
    EXPECT_EQ(log.back(), "late:update16");
    auto kids = t.root->getChildren();
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(kids.front(), t.b);
    EXPECT_EQ(kids.back(), late);

    t.root->addEntity(remover);
    EXPECT_FALSE(t.root->mouseDown(0, 0));  // remover empties the list mid-dispatch
    EXPECT_TRUE(t.root->getChildren().empty());
}

// An entity whose own update lets go of the last reference to it lives to the
// end of that update (its running time is still counted) and dies after: a
// child its parent alone holds, removing itself, and a root whose one outside
// owner its update drops.
TEST(GameEntity, AnEntityLetGoOfByItsOwnUpdateLivesToTheEndOfIt)
{
    struct Dropper : LogEntity
    {
        using LogEntity::LogEntity;
        ~Dropper() override { add("dies"); }
        std::function<void()> action;
        void onUpdate(int dt) override
        {
            if (auto a = std::move(action))
                a();
            LogEntity::onUpdate(dt);  // after the drop: still alive
        }
    };
    Tree t;
    std::weak_ptr<Dropper> child;
    {
        auto c = std::make_shared<Dropper>("c", t.log);
        t.a->addEntity(c);
        Dropper* raw = c.get();
        KGameEntity* parent = t.a.get();
        raw->action = [raw, parent] { parent->removeEntity(raw->shared_from_this()); };
        child = c;
    }
    t.root->update(16);
    EXPECT_TRUE(child.expired());
    EXPECT_EQ(t.take(), (Log{"r:always", "r:update16", "a:always", "a:update16", "a1:always", "a1:update16",
                             "c:always", "c:update16", "c:dies", "b:always", "b:update16"}));

    auto root = std::make_shared<Dropper>("root", t.log);
    root->addEntity(std::make_shared<LogEntity>("kid", t.log));
    std::weak_ptr<Dropper> weakRoot = root;
    std::shared_ptr<Dropper>* owner = &root;
    root->action = [owner] { owner->reset(); };
    Dropper* raw = root.get();
    raw->update(16);  // entered from outside the tree, through a plain pointer
    EXPECT_TRUE(weakRoot.expired());
    EXPECT_EQ(t.take(), (Log{"root:always", "root:update16", "kid:always", "kid:update16", "root:dies"}));
}

TEST(GameEntity, FrontBeforeAndDuplicateEdits)
{
    Tree t;
    auto c = std::make_shared<LogEntity>("c", t.log);
    auto names = [&] {
        std::string s;
        for (const auto& e : t.root->getChildren())
            s += static_cast<LogEntity*>(e.get())->mName + " ";
        return s;
    };
    t.root->addEntity(t.a);  // duplicate: listed (and updated) twice
    EXPECT_EQ(names(), "a b a ");
    t.root->update(16);
    EXPECT_EQ(t.a->getElapsedTime(), 32);
    t.root->addFrontEntity(t.b);
    EXPECT_EQ(names(), "b a a ");
    t.root->addBeforeEntity(c, t.b);
    EXPECT_EQ(names(), "c b a a ");
    EXPECT_EQ(c->getEntityParent(), t.root);
    t.root->addBeforeEntity(t.b, t.b);  // before itself: nothing
    EXPECT_EQ(names(), "c b a a ");
    auto stranger = std::make_shared<LogEntity>("s", t.log);
    t.root->addBeforeEntity(stranger, t.a1);  // reference not a child: nothing
    EXPECT_EQ(names(), "c b a a ");
    EXPECT_FALSE(stranger->getEntityParent());
    t.root->removeEntity(t.a);
    EXPECT_EQ(names(), "c b a ");
    t.root->removeAllEntity();
    EXPECT_EQ(names(), "");
    EXPECT_FALSE(c->getEntityParent());
}

TEST(GameEntity, DestroyedParentLeavesChildLinksExpired)
{
    auto parent = std::make_shared<KGameEntity>();
    auto child = std::make_shared<KGameEntity>();
    parent->addEntity(child);
    EXPECT_EQ(child->getEntityParent(), parent);
    parent.reset();
    EXPECT_FALSE(child->getEntityParent());
}

TEST(GameEntity, TouchAreaNeedsASpriteAndStartsEmpty)
{
    KGameEntity e;
    EXPECT_EQ(e.getTouchArea(), ZI50::TRect(0, 0, 0, 0));
    e.setTouchArea(0, 0, 10, 10);
    EXPECT_FALSE(e.hitTestTouchArea(5, 5));  // no sprite: no location, no hit
}

// Removal goes straight to the child's place in its parent's list; children
// put in two lists, listed twice, moved or left by a destroyed parent are
// still found and removed from the right list only.
TEST(GameEntity, RemovalFindsTheChildInTheRightListWhereverItWasPut)
{
    Tree t;
    auto other = std::make_shared<LogEntity>("o", t.log);
    auto names = [](const std::shared_ptr<KGameEntity>& parent) {
        std::string s;
        for (const auto& e : parent->getChildren())
            s += static_cast<LogEntity*>(e.get())->mName + " ";
        return s;
    };
    other->addEntity(t.a);  // a in two lists
    t.root->removeEntity(t.a);
    EXPECT_EQ(names(t.root), "b ");
    EXPECT_EQ(names(other), "a ");
    other->removeEntity(t.a);
    EXPECT_EQ(names(other), "");

    t.root->addEntity(t.a);
    t.root->addEntity(t.a);  // listed twice: the first entry goes first
    t.root->addEntity(t.a1);
    t.root->removeEntity(t.a);
    EXPECT_EQ(names(t.root), "b a a1 ");
    t.root->removeEntity(t.a);
    EXPECT_EQ(names(t.root), "b a1 ");
    t.root->addFrontEntity(t.a1);
    t.root->addBeforeEntity(t.a, t.b);
    EXPECT_EQ(names(t.root), "a1 a b ");
    t.root->removeEntity(t.b);
    t.root->removeEntity(t.a1);
    EXPECT_EQ(names(t.root), "a ");

    // A parent gone: its children are removable from a new parent.
    auto gone = std::make_shared<KGameEntity>();
    auto child = std::make_shared<LogEntity>("k", t.log);
    gone->addEntity(child);
    gone.reset();
    other->addEntity(child);
    other->removeEntity(child);
    EXPECT_EQ(names(other), "");

    // Many siblings removed out of order keep the others in order.
    std::vector<std::shared_ptr<LogEntity>> many;
    for (int i = 0; i < 200; ++i) {
        many.push_back(std::make_shared<LogEntity>(std::to_string(i), t.log));
        other->addEntity(many.back());
    }
    for (int i = 199; i >= 0; i -= 2)
        other->removeEntity(many[(size_t)i]);
    ASSERT_EQ(other->getChildren().size(), 100u);
    EXPECT_EQ(static_cast<LogEntity*>(other->getChildren().back().get())->mName, "198");
}
