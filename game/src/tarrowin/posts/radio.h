// KRadio: the lobby radio, an upgrade of venues 2 to 5 (levels 1 to 3; 0 =
// not bought, shown dimmed). A tap sends the heroine to wind it up; she
// must stay for the wind-up time (5000, 3000, 1000 ms by level), shown by
// its clock; any other action of hers cancels it. Then the radio plays:
// every group waiting in the lobby queue gains four half-hearts and loses
// no patience while the notes float (4500 ms); then it cools down (35000,
// 25000, 20000 ms) before it can be used again.
// Main thread only. Depends on posts/itempost.h.
#pragma once
#include "tarrowin/posts/itempost.h"

class KGameAnimatedSprite;
class KGameAssetSound;
class TFxSprite;
namespace ZI50 {
class TSoundInstance;
}

class KRadio : public KItemPost
{
public:
    enum { kCoolingDown = 0, kReady = 1, kWindingUp = 2 };
    static constexpr int kNotesMs = 4500;
    static constexpr int kHeartsBonus = 4;

    // The location argument is not used: the scripts place the radio.
    explicit KRadio(ZI50::TVec2 location);
    ~KRadio() override;

    void init() override;
    // Advances the wind-up.
    void onUpdate(int dt) override;
    std::function<void()> getOnDestiy() override;
    // The base highlight, 32 units above the radio.
    void highlight(bool on) override;

    // Pictures, timings, highlight or dimming, touch area, placement.
    void setLevel(int level);
    int getLevel() const { return mLevel; }
    // The heroine's arrival: the wind-up starts (only when ready).
    void startTurnOn();
    // The music starts.
    void turnOn();
    // The wind-up is abandoned (her next action started).
    void stopTurnOn();
    void setDisable();
    void setEnable();
    void endNotes();
    void upCustomersHearts();
    void setCustomersUpdatePatince(bool on);
    void playSound();
    void stopSound();

    int getState() const { return mState; }
    int getWindUpTime() const { return mWindUpTime; }
    int getCooldownTime() const { return mCooldownTime; }
    std::shared_ptr<KGameAnimatedSprite> getClock() const { return mClock; }
    std::shared_ptr<KGameAnimatedSprite> getRadioAnim() const { return mRadioAnim; }

protected:
    // Returns the notes effect to the effect pool (nothing when none is held).
    void giveBackNotes();
    ZI50::str scriptTableName() const override { return "radio"; }
    std::shared_ptr<class KHeroine> heroine() const;

    std::weak_ptr<KRadio> mSelf;
    int mWindUpElapsed = 0;
    int mState = kReady;
    int mWindUpTime = 5000;
    int mCooldownTime = 25000;
    std::weak_ptr<TFxSprite> mNotes;
    std::shared_ptr<KGameAnimatedSprite> mRadioAnim;
    int mLevel = 0;
    std::shared_ptr<KGameAnimatedSprite> mClock;
    std::shared_ptr<KGameAssetSound> mMusic;
    std::shared_ptr<ZI50::TSoundInstance> mMusicInstance;
};
