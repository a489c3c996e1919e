// Game audio: the sound asset kinds, background music and live effects.
#include "toskel/media/gameaudio.h"
#include "cv/sound.h"
#include "cv/soundmanager.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"

namespace {
const int kFxGroup = 0;
const int kMusicGroup = 1;
} // namespace

KGameAssetSound::KGameAssetSound(const ZI50::str& name, eAssetType kind)
{
    mType = kind;
    mName = name;
    ZI50::str decorated = name;
    if (kind == kAssetFxSound)
        decorated += "?group=0,inmemory";
    else if (kind == kAssetMusic)
        decorated += "?group=1,music=1";
    else
        return;
    mSound = ZI50::TSound::Get(decorated, true);
}

KGameAssetSound::~KGameAssetSound() = default;

std::shared_ptr<KGameAudio>& KGameAudio::kgaInstance()
{
    static auto* holder = new std::shared_ptr<KGameAudio>;
    return *holder;
}

std::shared_ptr<KGameAudio> KGameAudio::getInstance()
{
    std::shared_ptr<KGameAudio>& instance = kgaInstance();
    if (!instance) {
        instance.reset(new KGameAudio());
        // The instance must already be stored in the holder, because registerLuaFunctions reads it
        // from there to bind the globals weakly and answers false while it is empty.
        instance->registerLuaFunctions();
    }
    return instance;
}

KGameAudio::KGameAudio()
{
    // A paused level silences its effects; resuming starts the live ones again.
    KGameLogic::setSoundPauseHandler([](bool pause) {
        // Looked up when the pause happens, so the handler captures no pointer to a particular
        // instance.
        std::shared_ptr<KGameAudio> audio = KGameAudio::getInstance();
        if (pause)
            audio->killAllFxSound();
        else
            audio->restoreLiveFxSounds();
    });
}

KGameAudio::~KGameAudio() = default;

void KGameAudio::setBackgroundMusic(const ZI50::str& name)
{
    if (name.compare(mBackgroundMusic) == 0)
        return;
    // This stops the whole music group, the main menu's music included. The name is cleared next,
    // so when no sound can be had it stays empty and a later call with the same name tries again.
    killAllMusic();
    mBackgroundMusic = ZI50::str();
    mMusicInstance.reset();
    if (name.empty())
        return;
    // The asset is not kept: the playing instance keeps the engine sound alive.
    std::shared_ptr<KGameAssetSound> music = KFactory::createMusic(name);
    if (!music || !music->getSound())
        return;
    std::shared_ptr<ZI50::TSoundInstance> instance = music->getSound()->Play(true, 0.0f);
    // Only a weak reference is kept, so getBackgroundMusicInstance turns empty once the instance
    // is gone.
    mMusicInstance = instance;
    mBackgroundMusic = name;
}

void KGameAudio::setBackgroundMusicMainMenu(const ZI50::str& name)
{
    if (name.compare(mBackgroundMusic) == 0)
        return;
    killAllMusic();
    mMusicInstance.reset();
    const ZI50::str decorated = name + "?group=1";
    mMainMenuMusic = ZI50::TSound::Get(decorated, false);
    if (mMainMenuMusic)
        mMusicInstance = mMainMenuMusic->Play(true, 0.0f);
    // After "theme" the current name is "theme?group=1". Passing the value of getBackgroundMusic
    // back to setBackgroundMusic therefore changes nothing, while passing plain "theme" switches
    // the music.
    mBackgroundMusic = decorated;
}

void KGameAudio::killAllMusic()
{
    if (ZI50::TSoundManager* manager = ZI50::TSoundManager::GetInstance())
        manager->KillAllSounds(kMusicGroup);
}

// The live set is left alone, which is what lets restoreLiveFxSounds start the same effects again
// on resume.
void KGameAudio::killAllFxSound()
{
    if (ZI50::TSoundManager* manager = ZI50::TSoundManager::GetInstance())
        manager->KillAllSounds(kFxGroup);
}

void KGameAudio::addLiveFxSound(const std::shared_ptr<KGameAssetSound>& sound, bool loop)
{
    // The key is the asset pointer: adding the same asset again only replaces its loop flag, while
    // two assets of one name are separate entries.
    mLiveFxSounds[sound] = loop;
}

void KGameAudio::removeLiveFxSound(const std::shared_ptr<KGameAssetSound>& sound)
{
    auto found = mLiveFxSounds.find(sound);
    if (found != mLiveFxSounds.end())
        mLiveFxSounds.erase(found);
}

void KGameAudio::resetAlliveFxSound()
{
    mLiveFxSounds.clear();
}

void KGameAudio::restoreLiveFxSounds()
{
    // Empty pointers and assets that hold no sound may be in the set; they are passed over.
    for (const auto& entry : mLiveFxSounds)
        if (entry.first && entry.first->getSound())
            entry.first->getSound()->Play(entry.second, 0.0f);
}
