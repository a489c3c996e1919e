// The posts that work on guest groups and sounds: the wake-up phone answers
// the ringing calls in the order they rang (an answered call stops ringing,
// the phone pulses while any call waits); the radio's music gives every
// group waiting in the lobby four half-hearts and holds their patience for
// its 4.5 s, then cools down; a fire alarm's looping sound is stopped when
// the switch goes off, never left paused, and the sprinklers are heard only
// when nobody turned the alarm off.
#include "../lounge/lounge_fixture.h"
#include "addons/fxsprite/fxfactory.h"
#include "tarrowin/posts/radio.h"
#include "tarrowin/posts/switchpost.h"
#include "tarrowin/posts/wakeupphone.h"

namespace {

class CallsAndMusicTest : public loungetest::LoungeTest
{
protected:
    void SetUp() override
    {
        LoungeTest::SetUp();
        // The sprinkler lasts long enough to be heard when the test looks.
        std::vector<unsigned char> alarm = sndMakeOgg(1, 22050, 0.2, sndSine(440, 0.5f));
        std::vector<unsigned char> water = sndMakeOgg(1, 22050, 5.0, sndSine(220, 0.5f));
        mFiles.Add("audio/sfx/sfx_firealarm.ogg", std::string(alarm.begin(), alarm.end()));
        mFiles.Add("audio/sfx/sfx_sprinkler.ogg", std::string(water.begin(), water.end()));
    }
    // Runs the heroine's queued actions to their end.
    void finishActions()
    {
        ASSERT_TRUE(runUntil([&] { return queue->getActionCount() == 0 && !olvi->isNoAdvance(); }, 20000));
    }
    // A group in a room of floor 0 whose wake-up call rings.
    std::shared_ptr<KCustomerGroup> ringing(int column)
    {
        auto g = inRoom(room(ROOM_DOUBLE, 0, 0, column), KCustomerGroup::kStateInRoom);
        startWakeUpCall(g, 100);
        EXPECT_TRUE(runUntil([&] { return g->isWakeUpRinging(); }, 100));
        return g;
    }
    std::shared_ptr<KWakeUpPhone> phone()
    {
        stage->loadWakeUpPhone(ZI50::TVec2(0, 30));
        return stage->mWakeUpPhone;
    }
};

} // namespace

TEST_F(CallsAndMusicTest, ThePhoneAnswersTheCallsInTheOrderTheyRang)
{
    auto p = phone();
    EXPECT_FALSE(p->isHighlighted());
    auto a = ringing(40);
    auto b = ringing(50);
    EXPECT_TRUE(p->isHighlighted());

    p->onClick();
    finishActions();
    EXPECT_EQ(olvi->getLocationGrid(), ZI50::TVec2(0, 30)) << "she answers at the phone";
    EXPECT_FALSE(a->isWakeUpRinging()) << "the oldest call is answered first";
    EXPECT_TRUE(b->isWakeUpRinging());
    EXPECT_TRUE(p->isHighlighted()) << "b still waits";

    p->onClick();
    finishActions();
    EXPECT_FALSE(b->isWakeUpRinging());
    EXPECT_FALSE(p->isHighlighted());
    EXPECT_EQ(stage->getWakeUpRinging(), 0);

    // A third arrival finds no call: nothing happens.
    scoring->scored.clear();
    p->onClick();
    finishActions();
    EXPECT_TRUE(scoring->scored.empty());
}

TEST_F(CallsAndMusicTest, ACallAnsweredAtItsRoomLeavesTheOthersRinging)
{
    auto p = phone();
    auto a = ringing(40);
    auto b = ringing(50);
    p->wakeUpCustomer(b);
    EXPECT_FALSE(b->isWakeUpRinging());
    EXPECT_TRUE(a->isWakeUpRinging());
    EXPECT_EQ(p->getWaitingCount(), 1u);
    EXPECT_TRUE(p->isHighlighted());

    // A call already answered is not answered again: the next arrival takes a.
    p->getOnDestiy()();
    EXPECT_FALSE(a->isWakeUpRinging());
    EXPECT_FALSE(p->isHighlighted());
}

TEST_F(CallsAndMusicTest, AGroupListedTwiceLeavesOneEntryAtATime)
{
    auto p = phone();
    auto a = ringing(40);
    p->addWakeCustomer(a);
    ASSERT_EQ(p->getWaitingCount(), 2u);
    p->removeCustomer(a);
    EXPECT_EQ(p->getWaitingCount(), 1u);
    EXPECT_TRUE(p->isHighlighted());
    p->removeCustomer(a);
    EXPECT_EQ(p->getWaitingCount(), 0u);
    EXPECT_FALSE(p->isHighlighted());
}

TEST_F(CallsAndMusicTest, AGroupThatLeavesWhileRingingStopsThePulse)
{
    auto p = phone();
    auto a = ringing(40);
    a->customersLost();
    EXPECT_EQ(p->getWaitingCount(), 0u);
    EXPECT_FALSE(p->isHighlighted());
    EXPECT_EQ(stage->getWakeUpRinging(), 0);
}

TEST_F(CallsAndMusicTest, TheRadiosMusicCheersTheLobbyQueueOnly)
{
    stage->mVenue = 2;
    auto radio = std::make_shared<KRadio>(ZI50::TVec2(0, 0));
    stage->addEntity(radio);
    radio->init();
    radio->setLevel(3);
    // One heart a second: a half-heart goes every 500 ms.
    auto waiting = arrived(CUSTOMER_HUNGRYMAN, 2, 0, 1);
    auto upstairs = inRoom(room(ROOM_DOUBLE, 0, 1, 40), KCustomerGroup::kStateInRoom);
    ASSERT_EQ(state(waiting), KCustomerGroup::kStateLobby);
    waiting->setPatience(4);
    upstairs->setPatience(4);

    radio->turnOn();
    EXPECT_EQ(radio->getState(), KRadio::kCoolingDown);
    EXPECT_EQ(waiting->getPatience(), 4 + KRadio::kHeartsBonus);
    EXPECT_EQ(upstairs->getPatience(), 4) << "only the lobby queue hears it";

    steps((KRadio::kNotesMs - 200) / 16);
    EXPECT_EQ(waiting->getPatience(), 4 + KRadio::kHeartsBonus) << "no heart lost while the notes float";
    steps(3000 / 16);
    EXPECT_LT(waiting->getPatience(), 4 + KRadio::kHeartsBonus) << "patience drops again after the music";

    // A second wind-up waits for the cooldown.
    radio->startTurnOn();
    EXPECT_EQ(radio->getState(), KRadio::kCoolingDown);
}

TEST_F(CallsAndMusicTest, AnHourOfSongsLeavesTheEffectPoolFlat)
{
    stage->mVenue = 2;
    auto radio = std::make_shared<KRadio>(ZI50::TVec2(0, 0));
    stage->addEntity(radio);
    radio->init();
    radio->setLevel(3);
    const std::shared_ptr<KFxFactory> pool = KFxFactory::getInstance();
    // One song: a tap, the heroine's walk and wind-up, then the notes and the
    // cooldown in whole seconds.
    auto song = [&] {
        radio->onClick();
        finishActions();
        for (int ms = 0; ms < radio->getWindUpTime() + radio->getCooldownTime() + 1000; ms += 1000) {
            time.Advance(1000);
            root->update(1000);
        }
    };
    song();
    const size_t entries = pool->getPool().size();
    EXPECT_EQ(pool->countInUse("hotel/fx/float_notes.lua"), 0) << "the notes go back after the song";
    int songs = 1;
    for (int ms = 0; ms < 3600 * 1000; ms += radio->getWindUpTime() + radio->getCooldownTime() + 1000, ++songs)
        song();
    EXPECT_GT(songs, 100);
    EXPECT_EQ(pool->getPool().size(), entries) << "after " << songs << " songs";
    EXPECT_EQ(pool->countInUse("hotel/fx/float_notes.lua"), 0);
    EXPECT_EQ(radio->getState(), KRadio::kReady) << "each tap played a song";
}

TEST_F(CallsAndMusicTest, TheFireAlarmSoundStopsWithTheSwitch)
{
    ZI50::TSoundManager* mixer = ZI50::TSoundManager::GetInstance();
    mixer->UpdateSoundInstances();
    const size_t before = mixer->GetInstanceCount();
    auto alarm = std::make_shared<KSwitchPost>(ZI50::TVec2(1, 50), stage, ITEM_SWITCH_FIREALARM);
    stage->addEntity(alarm);
    alarm->init();

    struct Case {
        const char* how;
        bool byStaff;
    };
    for (const Case& c : {Case{"turned off by the staff member", true}, Case{"run out", false}}) {
        alarm->turnOn(1);
        EXPECT_EQ(KGameAudio::getInstance()->getLiveFxSoundCount(), 1u) << c.how;
        if (c.byStaff)
            alarm->turnOff(true);
        else
            steps(KSwitchPost::kDisasterMs / 16 + 2);
        ASSERT_FALSE(alarm->isOn()) << c.how;
        EXPECT_EQ(KGameAudio::getInstance()->getLiveFxSoundCount(), 0u) << c.how;
        steps(20);
        mixer->UpdateSoundInstances();
        // No alarm voice left; the sprinklers are heard only when it ran out.
        EXPECT_EQ(mixer->GetInstanceCount(), before + (c.byStaff ? 0 : 1)) << c.how;
    }
}
