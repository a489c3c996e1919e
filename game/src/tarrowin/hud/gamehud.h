// KGameHUD: the level's heads-up display (level, goal, score, star-bucks,
// hearts of the endless mode). Least form: made by the stage with a weak
// link to it, in the scene, keeping the values init gives it and counting
// the arrivals for the stage; its panels, captions and meter come with the
// HUD's own code.
// Main thread only. Depends on toskel/logic/gameentity.h.
#pragma once
#include "cv/str.h"
#include "toskel/logic/gameentity.h"
#include <memory>

class KStage;

class KGameHUD : public KGameEntity
{
public:
    explicit KGameHUD(const std::shared_ptr<KStage>& stage);
    ~KGameHUD() override;

    void init(int level, int goal, int expert, int groups, const ZI50::str& playerName, int score);
    // One more group arrived: the stage's arrival count follows.
    void addArrivedGroup();
    void updateScore();
    void setClosed() { mClosed = true; }
    // The last star of a room's check-out reached the star counter; the
    // counter's own effect comes with the HUD's code, the calls are counted.
    void showStarBucksEffect() { ++mStarBucksEffects; }
    int getStarBucksEffects() const { return mStarBucksEffects; }

    int getLevel() const { return mLevel; }
    int getGoal() const { return mGoal; }
    int getExpert() const { return mExpert; }
    int getGroups() const { return mGroups; }
    int getScore() const { return mScore; }
    bool isClosed() const { return mClosed; }
    const ZI50::str& getPlayerName() const { return mPlayerName; }

private:
    std::weak_ptr<KStage> mStage;
    int mLevel, mGoal, mExpert, mGroups, mScore;
    ZI50::str mPlayerName;
    bool mClosed;
    int mStarBucksEffects = 0;
};
