// KRadio: set-up by level, the wind-up, the music and the cooldown.
// Depends on radio.h, postcommon.h, board/map.h, level/stageservices.h,
// level/actionsqueue.h, level/heroine.h, guests/customergroup.h, the
// effect sprites, toskel (factory, sprites, audio).
#include "tarrowin/posts/radio.h"
#include "addons/fxsprite/fxfactory.h"
#include "addons/fxsprite/fxsprite.h"
#include "cv/gamestate.h"
#include "cv/script.h"
#include "cv/sound.h"
#include "tarrowin/board/map.h"
#include "tarrowin/level/heroine.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/posts/postcommon.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/media/gameaudio.h"
#include "toskel/media/gamesprite.h"

namespace {
// The group state of waiting in the lobby queue.
const int kGroupInLobby = 1;
// The clock shows the wind-up in eight steps.
const int kClockSteps = 8;

const char* notesScript(int venue)
{
    return venue == 3 || venue == 5 ? "hotel/fx/float_notes2.lua" : "hotel/fx/float_notes.lua";
}
} // namespace

// The location passed in is ignored: the base starts at (0, 0), and setLevel ends by taking the
// place from the scripts.
KRadio::KRadio(ZI50::TVec2) : KItemPost(ZI50::TVec2(0, 0)) {}

KRadio::~KRadio()
{
    // The timers hold the radio weakly and do nothing once it is gone, so a tune still playing has
    // to be ended here.
    if (mMusicInstance)
        mMusicInstance->Kill(0.0f);
    giveBackNotes();
}

// May be called at any time: with no notes borrowed it returns at once, and the reset at the end
// keeps the same effect from being given back twice. Callers that have shown the notes take them
// off the main sprite first.
void KRadio::giveBackNotes()
{
    if (mNotes.expired())
        return;
    if (KFxFactory::kgInstance)
        KFxFactory::kgInstance->resetFxUse(mNotes);
    mNotes.reset();
}

std::shared_ptr<KHeroine> KRadio::heroine() const
{
    std::shared_ptr<KStageServices> stage = getStage();
    return stage ? stage->getHeroine() : nullptr;
}

void KRadio::init()
{
    KItemPost::init();
    mItemType = ITEM_RADIO;
    mSelf = std::static_pointer_cast<KRadio>(shared_from_this());
    // Read after the base init, which may only then have found the stage that knows the venue.
    const int venue = kPostVenue(getStage());
    // Asked for now and given back at once, so that the pool holds one ready
    // for the music without keeping it in use.
    mNotes = KFxFactory::getInstance()->getFXSprite(notesScript(venue), false);
    giveBackNotes();
    mClock = KFactory::createAnim("hotel/map/radio/radioclock.xml");
    mClock->SetCurrentFrame(0);
    mMainSprite->AddChild(mClock);
    mClock->SetVisible(false);
    // Comes after the clock is made, because setLevel places the clock.
    setLevel(0);
}

// Can be called again for each upgrade: the radio animation is replaced and the times, touch area
// and place are set anew. The state and a running cooldown are left alone, so new times count from
// the next wind-up or tune.
void KRadio::setLevel(int level)
{
    mLevel = level;
    // Levels below 1 share the times of level 1: levels 0 and 1 give 5000 ms of wind-up and 35000
    // ms of cooldown, level 2 gives 3000 and 25000, and higher levels 1000 and 20000.
    const int lv = level < 1 ? 1 : level;
    std::shared_ptr<KStageServices> stage = getStage();
    std::shared_ptr<KMap> map = getMap();
    const int venue = kPostVenue(stage);
    const ZI50::str light = venue == 4   ? "hotel/map/radio/radiolight2"
                            : venue == 5 ? "hotel/map/radio/radiolight4"
                                         : "hotel/map/radio/radiolight";
    // The old animation comes off first, or each level change would leave another radio under the
    // main sprite.
    if (mRadioAnim)
        mMainSprite->RemoveChild(mRadioAnim);
    mRadioAnim = KFactory::createAnim(map ? map->getPathAssetMap("radio.xml") : ZI50::str());
    mMainSprite->AddChild(mRadioAnim);
    setSpriteLocation();
    mWindUpTime = lv == 1 ? 5000 : lv == 2 ? 3000 : 1000;
    mCooldownTime = lv == 1 ? 35000 : lv == 2 ? 25000 : 20000;
    if (level < 1) {
        mMainSprite->setOpaque(0.8f);
    } else {
        mMainSprite->setOpaque(0.0f);
        setHighLightSp(light);
    }
    initTouchArea(ZI50::str::getFormattedUnsafe("radio_v%d", venue));
    mRadioAnim->Play("idle");
    mClock->setLocation(mMainSprite->getLocation() + kUnits(50, -50));
    mRadioAnim->SetLayer(10, false);
    // The scripts' point ("radio2") is the radio's foot: the radio is drawn,
    // and lit, above it; the heroine walks beneath it.
    resetLocation();
}

std::function<void()> KRadio::getOnDestiy()
{
    // The heroine's queued action may outlive the radio; her arrival then does nothing.
    std::weak_ptr<KRadio> weak = mSelf;
    return [weak] {
        if (std::shared_ptr<KRadio> radio = weak.lock())
            radio->startTurnOn();
    };
}

// The radio goes from kReady to kWindingUp here, to kCoolingDown in turnOn, and back to kReady in
// setEnable. An action that starts during the wind-up takes it straight back to kReady.
void KRadio::startTurnOn()
{
    if (mState != kReady) {
        // Wound up by a tap before this one, or resting after its tune.
        if (std::shared_ptr<KHeroine> olvi = heroine())
            olvi->refuseAction(KRefusal::kRadioPlaying);
        return;
    }
    mState = kWindingUp;
    // A cancelled wind-up leaves its time behind, so each one starts again from zero.
    mWindUpElapsed = 0;
    std::shared_ptr<KStageServices> stage = getStage();
    if (stage && stage->getActionsQueue()) {
        std::weak_ptr<KRadio> weak = mSelf;
        // The next action the queue starts cancels the wind-up. The hook is not removed when the
        // tune begins; stopTurnOn checks the state, so a later action leaves the music playing.
        stage->getActionsQueue()->mOnActionStart = [weak] {
            if (std::shared_ptr<KRadio> radio = weak.lock())
                radio->stopTurnOn();
        };
    }
    mClock->SetVisible(true);
    highlight(false);
    if (std::shared_ptr<KHeroine> olvi = heroine()) {
        // Her action ends here, while the wind-up runs on by itself in onUpdate.
        olvi->actionDone();
        olvi->startTalkMusic();
    }
}

void KRadio::onUpdate(int dt)
{
    if (mState != kWindingUp)
        return;
    mWindUpElapsed += dt;
    // Whole-number steps: with a wind-up of 5000 ms each step lasts 625 ms, so 2500 ms gives 2500
    // * 8 / 5000 = frame 4. The test above avoids a division by zero.
    if (mWindUpTime > 0)
        mClock->SetCurrentFrame(mWindUpElapsed * kClockSteps / mWindUpTime);
    if (mWindUpElapsed > mWindUpTime)
        turnOn();
}

void KRadio::turnOn()
{
    // Leaving kWindingUp first keeps onUpdate from starting the tune again on the next tick. The
    // cooldown therefore counts from the start of the tune, not from its end.
    setDisable();
    const int venue = kPostVenue(getStage());
    // Each song borrows the notes from the pool; endNotes gives them back.
    if (std::shared_ptr<TFxSprite> old = mNotes.lock())
        mMainSprite->RemoveChild(old);
    giveBackNotes();
    mNotes = KFxFactory::getInstance()->getFXSprite("hotel/fx/float_notes.lua", false);
    if (std::shared_ptr<TFxSprite> notes = mNotes.lock()) {
        if (venue == 3 || venue == 5) {
            if (ZI50::TScript* script = notes->GetParticleSystem().GetScript())
                script->DoLuaString("gSwitchMove = 1;", -1, 0);
        }
        mMainSprite->AddChild(notes);
        notes->SetVisible(true);
    }
    std::weak_ptr<KRadio> weak = mSelf;
    // The notes and the cooldown run on separate timers. Whichever ends first calls endNotes, and
    // the second call finds nothing left to stop.
    kPostNotify(mSelf, kNotesMs, [weak] {
        if (std::shared_ptr<KRadio> radio = weak.lock())
            radio->endNotes();
    });
    // Both calls reach only the groups in the lobby queue at this moment; one that joins during
    // the tune gets no bonus from it.
    upCustomersHearts();
    setCustomersUpdatePatince(false);
    mClock->SetCurrentFrame(0);
    mClock->SetVisible(false);
    mRadioAnim->Play("playSong");
    playSound();
    if (std::shared_ptr<KHeroine> olvi = heroine())
        olvi->endTalkMusic();
}

// Called at the start of an action, so it must do nothing unless a wind-up is running. A cancelled
// wind-up costs no cooldown: the radio is ready and lit again at once.
void KRadio::stopTurnOn()
{
    if (mState != kWindingUp)
        return;
    setEnable();
    endNotes();
    mClock->SetVisible(false);
    stopSound();
    if (std::shared_ptr<KHeroine> olvi = heroine()) {
        olvi->playAnimTalkMusic();
        olvi->endTalkMusic();
    }
}

void KRadio::setDisable()
{
    mState = kCoolingDown;
    std::weak_ptr<KRadio> weak = mSelf;
    kPostNotify(mSelf, mCooldownTime, [weak] {
        if (std::shared_ptr<KRadio> radio = weak.lock())
            radio->setEnable();
    });
    highlight(false);
}

// Reached from the cooldown timer and from a cancelled wind-up. It also ends whatever is left of
// the tune, so the next one starts from a silent radio with the clock hidden.
void KRadio::setEnable()
{
    mState = kReady;
    highlight(true);
    mClock->SetCurrentFrame(0);
    endNotes();
}

// Safe to repeat, as one tune can end here more than once: expired notes are skipped, and
// stopSound acts on the music only while an instance is held.
void KRadio::endNotes()
{
    if (std::shared_ptr<TFxSprite> notes = mNotes.lock())
        mMainSprite->RemoveChild(notes);
    giveBackNotes();
    mClock->SetVisible(false);
    stopSound();
    setCustomersUpdatePatince(true);
}

void KRadio::upCustomersHearts()
{
    std::shared_ptr<KStageServices> stage = getStage();
    if (!stage)
        return;
    for (const std::shared_ptr<KCustomerGroup>& group : stage->getCustomerGroups()) {
        if (group && group->getGroupState().getState() == kGroupInLobby)
            group->setPatience(group->getPatience() + kHeartsBonus);
    }
    // Set once for each tune, even when nobody waits in the lobby.
    if (ZI50::TGameState* bus = ZI50::TGameState::GetInstance())
        bus->SetState("++RadioActivated", 0);
}

void KRadio::setCustomersUpdatePatince(bool on)
{
    std::shared_ptr<KStageServices> stage = getStage();
    if (!stage)
        return;
    for (const std::shared_ptr<KCustomerGroup>& group : stage->getCustomerGroups())
        if (group && group->getGroupState().getState() == kGroupInLobby)
            group->mPatienceEnabled = on;
}

void KRadio::playSound()
{
    // The sound is kept in a member because stopSound must pause and unregister this same object.
    mMusic = KFactory::createSound(ZI50::str::getFormattedUnsafe("audio/sfx/sfx_radio%d", kPostVenue(getStage())));
    if (!mMusic || !mMusic->getSound())
        return;
    mMusicInstance = mMusic->getSound()->Play(false, 0.0f);
    KGameAudio::getInstance()->addLiveFxSound(mMusic, true);
}

void KRadio::stopSound()
{
    // The held instance marks the music as playing. Resetting it pairs each addLiveFxSound with
    // one removeLiveFxSound, however often this is called.
    if (mMusicInstance) {
        if (mMusic && mMusic->getSound())
            mMusic->getSound()->Pause(true);
        mMusicInstance->Kill(0.0f);
        mMusicInstance.reset();
        if (mMusic)
            KGameAudio::getInstance()->removeLiveFxSound(mMusic);
    }
    // Outside the test above, so that the radio stops its song animation even when the sound was
    // missing and nothing played.
    if (mRadioAnim)
        mRadioAnim->Play("idle");
}

void KRadio::highlight(bool on)
{
    KItemPost::highlight(on);
    // Placed again on every call, so the light follows the main sprite if it has moved since.
    if (mHighLightSp)
        mHighLightSp->setLocation(mMainSprite->getLocation() + kUnits(0, -32));
}
