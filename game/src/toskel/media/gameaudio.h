// KGameAssetSound: the asset library's sound kind, one engine sound set up as
// an in-memory effect (sound group 0) or as streamed music (group 1).
// KGameAudio: the game's audio singleton: the current background music (the
// screen flow sets it after every transition and restores it when a modal
// screen closes) and the set of live effect sounds, the long-running effects
// started again when the game resumes after a pause. Volumes and mutes belong
// to the player settings (sound manager type volumes). Main thread only.
// Depends on toskel/media/gameasset.h, cv/sound.h.
#pragma once
#include "cv/str.h"
#include "toskel/media/gameasset.h"
#include <map>
#include <memory>

namespace ZI50 {
class TSound;
class TSoundInstance;
}

class KGameAssetSound : public KGameAsset
{
public:
    // Kind 1 looks the sound up as name + "?group=0,inmemory", kind 2 as
    // name + "?group=1,music=1", both loaded at once; other kinds hold none.
    KGameAssetSound(const ZI50::str& name, eAssetType kind);
    ~KGameAssetSound() override;
    // Empty when the kind holds no sound or no sound file exists.
    std::shared_ptr<ZI50::TSound> getSound() const { return mSound; }

private:
    std::shared_ptr<ZI50::TSound> mSound;
};

class KGameAudio
{
public:
    // The singleton, made on first use: it publishes "setBackgroundMusic" and
    // "setBackgroundMusicMainMenu" in the window manager's Lua state and makes
    // the live effects follow the logic roots' pauses.
    static std::shared_ptr<KGameAudio> getInstance();

    ~KGameAudio();
    KGameAudio(const KGameAudio&) = delete;
    KGameAudio& operator=(const KGameAudio&) = delete;

    // Plays the music, looping, unless it is the current one (then nothing
    // changes: no restart, no gap). An empty or missing name stops the music.
    void setBackgroundMusic(const ZI50::str& name);
    // The main menu's form: the sound name + "?group=1", queued for loading
    // and kept here; the decorated name becomes the current one, so a second
    // call with the same plain name restarts the music.
    void setBackgroundMusicMainMenu(const ZI50::str& name);
    ZI50::str getBackgroundMusic() const { return mBackgroundMusic; }
    // The playing instance of the current background music; empty when none.
    std::shared_ptr<ZI50::TSoundInstance> getBackgroundMusicInstance() const { return mMusicInstance.lock(); }

    // Stop every sound of group 1 (music) or group 0 (effects) at once.
    void killAllMusic();
    void killAllFxSound();

    // The live set: entering does not play, removing and emptying do not stop.
    void addLiveFxSound(const std::shared_ptr<KGameAssetSound>& sound, bool loop);
    void removeLiveFxSound(const std::shared_ptr<KGameAssetSound>& sound);
    void resetAlliveFxSound();
    size_t getLiveFxSoundCount() const { return mLiveFxSounds.size(); }
    // Starts each live sound again from its beginning with its loop flag;
    // callers stop the effects first (killAllFxSound at pause).
    void restoreLiveFxSounds();

    // (Re)publishes the Lua globals in the window manager's Lua state; false
    // when there is no such state yet.
    bool registerLuaFunctions();

private:
    KGameAudio();

    ZI50::str mBackgroundMusic;
    std::shared_ptr<ZI50::TSound> mMainMenuMusic;
    std::map<std::shared_ptr<KGameAssetSound>, bool> mLiveFxSounds;
    std::weak_ptr<ZI50::TSoundInstance> mMusicInstance;

    // The instance's holder, never destroyed: a stage kept to the exit still
    // finds it from its destructor.
    static std::shared_ptr<KGameAudio>& kgaInstance();
};
