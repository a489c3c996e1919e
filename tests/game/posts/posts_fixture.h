// The service posts on the small test board of the heroine's tests (walls
// 0-19 flat, 20-39 rising, 40-59 flat, 60-79 falling; one elevator at
// column 10): a window script for the posts' Lua tables, pictures of known
// sizes for the pictures the posts hit-test, and helpers that make a post
// as the stage does and let the heroine carry out the queued actions.
#pragma once
#include "../characters/olvi_fixture.h"
#include "cv/windowscript.h"
#include "tarrowin/posts/itempost.h"
#include "toskel/media/gamesprite.h"

namespace poststest {

class PostsTest : public chartest::OlviTest
{
protected:
    void SetUp() override
    {
        OlviTest::SetUp();
        script = new ZI50::TWindowScript;
        world.manager.AttachWindowScript(script);
        for (const char* name : {"hotel/items/fruitbasket", "hotel/items/phone", "hotel/items/mop_c",
                                 "hotel/misc/trash", "hotel/misc/trashobl", "hotel/misc/trashdishesobl"})
            AddTexture(name, 40, 40);
    }

    // A post made, added under the stage and set up, as the stage's loaders do.
    template <class T, class... Args>
    std::shared_ptr<T> make(Args&&... args)
    {
        auto post = std::make_shared<T>(std::forward<Args>(args)...);
        stage->addEntity(post);
        post->init();
        return post;
    }
    // Runs the queued actions to their end (arrivals, waits and strips).
    void finishActions()
    {
        ASSERT_TRUE(runUntil([&] { return queue->getActionCount() == 0 && !olvi->isNoAdvance(); }, 20000));
    }
    // Where the queued walk goes: the heroine is sent and arrives.
    ZI50::TVec2 walkTarget(const std::shared_ptr<KItemPost>& post)
    {
        post->onClick();
        finishActions();
        return olvi->getLocationGrid();
    }
    // Whether the heroine's feet at the board cell lie under the post's
    // picture (within its width).
    bool standsUnder(const std::shared_ptr<KItemPost>& post, ZI50::TVec2 cell) const
    {
        const ZI50::TRect frame = post->pictureFrame();
        const float x = olvi->feetAt((int)cell.x, (int)cell.y).x;
        return !frame.IsEmpty() && x >= frame.left && x < frame.right;
    }
    bool carries(item_t kind, int sub = -1) const { return olvi->isCarryingItem(kind, sub); }
    void lua(const char* text) { script->DoLuaString(text); }

    ZI50::TWindowScript* script = nullptr;
};

} // namespace poststest
