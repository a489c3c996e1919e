// Shared helpers of the character tests: a small hotel board under a stage
// in the selected logic root, driven in 16 ms steps, and a plain walking
// character that records its animation calls and arrivals.
// Board: floors 0 to 3 share the wall runs 0-19 flat, 20-39 rising, 40-59
// flat, 60-79 falling; one elevator at column 10 serves every floor.
#pragma once
#include "../media/media_fixture.h"
#include "../toskel/toskel_fixture.h"
#include "testboard.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/character.h"
#include "tarrowin/stage/stage.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/screenscale.h"
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace chartest {

// A character with a textured body that logs what the base asks of it.
class Walker : public KCharacter
{
public:
    Walker(const ZI50::TVec2& grid, const std::shared_ptr<KStage>& stage, float speed) : KCharacter(grid, stage)
    {
        mSpeed = speed;
        setSprite(std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1));
        mBodyContainer = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1);
        getSprite()->AddChild(mBodyContainer);
        mBodySprite = std::make_shared<KGameMultiAnimatedSprite>(ZI50::TVec2(0, 0), 0);
        mBodySprite->SetTexture(std::make_shared<mediatest::FakeTexture>(20, 40));
        mBodyContainer->AddChild(mBodySprite);
    }
    void playAnimIdle() override { log.push_back("idle"); }
    void playAnimWalkUp() override { log.push_back("up"); }
    void playAnimWalkDown() override { log.push_back("down"); }
    void playAnimWalkRight(bool mirrored) override { log.push_back(mirrored ? "side<" : "side>"); }
    void onDestinyWalk() override { ++arrivals; }
    void onWalkBroken() override
    {
        ++broken;
        KCharacter::onWalkBroken();
    }

    std::vector<std::string> log;
    int arrivals = 0;
    int broken = 0;
};

class CharacterTest : public mediatest::AssetTest
{
protected:
    void SetUp() override
    {
        AssetTest::SetUp();
        KGameLogic::deleteAllInstances();
        KGameLogic::selectNamedInstance("default");
        root = KGameLogic::getInstance();
        stage = testboard::AddStage(root);
        map = testboard::AttachBoard(stage);
        elevator = map->addElevator(std::list<int>{0, 1, 2, 3}, 10, "");
    }
    void TearDown() override
    {
        elevator.reset();
        map.reset();
        stage.reset();
        root.reset();
        KGameLogic::deleteAllInstances();
        AssetTest::TearDown();
    }

    // A walker in the stage at the grid location, placed by init.
    std::shared_ptr<Walker> addWalker(float floor, float column, float speed = 0.3f * kGameScreenScale)
    {
        auto walker = std::make_shared<Walker>(ZI50::TVec2(floor, column), stage, speed);
        stage->addEntity(walker);
        walker->init();
        walker->log.clear();
        return walker;
    }
    virtual void steps(int n)
    {
        for (int i = 0; i < n; ++i)
            root->update(16);
    }
    // Steps until done() holds; false after maxSteps.
    bool runUntil(const std::function<bool()>& done, int maxSteps = 5000)
    {
        for (int i = 0; i < maxSteps; ++i) {
            if (done())
                return true;
            steps(1);
        }
        return done();
    }
    int now() const { return root->getElapsedTime(); }

    std::shared_ptr<KGameLogic> root;
    std::shared_ptr<KStage> stage;
    std::shared_ptr<KMap> map;
    std::shared_ptr<KElevator> elevator;
};

} // namespace chartest
