// KMisteriousLady: the lady who peeks in at the left or the right edge of the
// screen, with a short sound, to herald a character about to enter (the hotel
// dog, the skater). A peek plays for 5000 ms, then the figure withdraws and
// hides 700 ms later. She does not walk and takes no input.
// The board draws her figures under its doors and laundry machine.
// Main thread only. Depends on toskel/logic/gameentity.h.
#pragma once
#include "cv/math.h"
#include "toskel/logic/gameentity.h"
#include <memory>

class KGameAnimatedSprite;
class KStageServices;

class KMisteriousLady : public KGameEntity
{
public:
    static constexpr int kPeekMs = 5000;
    static constexpr int kBackMs = 700;

    KMisteriousLady();
    ~KMisteriousLady() override;
    // Builds the two hidden figures for the stage's venue (her parent).
    virtual void init();
    void playLeft();
    void playRight();
    void playLeftBack();
    void playRightBack();

    std::shared_ptr<KGameAnimatedSprite> getPeekLeft() const { return mPeekLeft; }
    std::shared_ptr<KGameAnimatedSprite> getPeekRight() const { return mPeekRight; }

private:
    void peek(const std::shared_ptr<KGameAnimatedSprite>& figure, bool left);
    void withdraw(const std::shared_ptr<KGameAnimatedSprite>& figure);
    // Puts the figure at its place, moved so that her head stands clear of
    // the top floor's doors and laundry machine.
    void place(const std::shared_ptr<KGameAnimatedSprite>& figure, const ZI50::TVec2& at);

    std::weak_ptr<KStageServices> mStage;
    std::shared_ptr<KGameAnimatedSprite> mPeekRight;
    std::shared_ptr<KGameAnimatedSprite> mPeekLeft;
    std::weak_ptr<KMisteriousLady> mSelf;
    // The figures' places by the screen's edges.
    ZI50::TVec2 mLeftAt, mRightAt;
};
