// The sound asset: name options, file resolution ("caf" before "ogg"),
// loading through the data-source factory, and starting instances.
// Depends on the asset manager, the factory and the sound manager.
#include "cv/sound.h"
#include "cv/assetmanager.h"
#include "cv/dbg.h"
#include "cv/soundmanager.h"
#include "core/sound/soundlock.h"
#include <cstdlib>
#include <string>

namespace ZI50 {

// Turns a sound name into a shared asset, loads its data source and starts playing instances of
// it. Get parses the options, looks for an existing asset, resolves the file and then queues the
// load or runs it at once. Process creates the data source and sets mLoadState: 0 is not yet
// processed, 1 loaded, 2 failed. Play and GetSoundLength load a sound still at 0 themselves, while
// Pause and Kill go through the sound manager and do nothing without one.
void TSound::RegisterAssetKinds()
{
    TAssetKindFunction make = [](const str& name) -> std::shared_ptr<TAsset> { return TSound::Get(name, false); };
    for (const char* extension : {"ogg", "caf", "spx"})
        TAssetManager::RegisterAssetKind(str(extension), make);
}

// Registered as soon as the sound code is part of the program.
static TAssetKindRegistrar sSoundKinds({"ogg", "caf", "spx"},
                                       [](const str& name) -> std::shared_ptr<TAsset> { return TSound::Get(name, false); });

TSound::TSound(str const& path, int group, bool inMemory)
    : mGroup(group), mPath(path), mInMemory(inMemory)
{
}

TSound::~TSound()
{
}

std::shared_ptr<TSound> TSound::Get(str const& name, bool loadNow)
{
    if (name.empty())
        return nullptr;
    std::string full = name.get_utf8();
    std::string path = full;
    int group = 0;
    bool inMemory = false;
    std::string::size_type question = full.find('?');
    if (question != std::string::npos) {
        std::string::size_type at = full.find("group=", question);
        // Skips the 6 characters of "group="; atoi stops at the first non-digit.
        // "hit.ogg?group=2&inmemory" gives group 2, inMemory true and path "hit.ogg".
        if (at != std::string::npos)
            group = std::atoi(full.c_str() + at + 6);
        inMemory = full.find("inmemory", question) != std::string::npos;
        path = full.substr(0, question);
    }
    // Looked up, and later added, under the name with its options rather than the stripped path,
    // since group and inMemory are fixed when the sound is constructed.
    if (std::shared_ptr<TSound> existing = InternalGet(name))
        return existing;
    str resolved = TSoundDataSourceFactory::FindSoundFile(str(path.c_str()));
    if (resolved.empty())
        return nullptr;
    std::shared_ptr<TSound> sound = InternalNew(name, resolved, group, inMemory);
    if (!sound)
        return nullptr;
    if (!loadNow)
        sound->QueueToLoad(false);
    else if (sound->mLoadState == 0)
        sound->InternalLoadNow();
    return sound;
}

std::shared_ptr<TSound> TSound::InternalGet(str const& name)
{
    TAssetManager* manager = TAssetManager::GetInstance();
    if (!manager)
        return nullptr;
    std::shared_ptr<TAsset> asset = manager->GetAsset(name);
    return asset ? asset->GetCast<TSound>() : nullptr;
}

std::shared_ptr<TSound> TSound::InternalNew(str const& name, str path, int group, bool inMemory)
{
    std::shared_ptr<TSound> sound = std::make_shared<TSound>(path, group, inMemory);
    if (TAssetManager* manager = TAssetManager::GetInstance())
        manager->AddAsset(name, sound, false);
    return sound;
}

bool TSound::Process()
{
    // The second argument asks for streaming, the opposite of the in-memory option.
    mDataSource = TSoundDataSourceFactory::Create(mPath, !mInMemory);
    if (mDataSource) {
        mLoadState = 1;
        return true;
    }
    cvWriteDbg("TSound Loader: No valid sound file found: %s", mPath.get_utf8());
    // Recording the failure keeps Play and GetSoundLength from trying the load again on each call.
    mLoadState = 2;
    return false;
}

std::shared_ptr<TSoundInstance> TSound::Play(bool loop, float fadeInSeconds)
{
    if (mLoadState == 0)
        InternalLoadNow();
    // Still 0 means the loader never processed it: no instance can start.
    if (mLoadState != 1 || !mDataSource)
        return nullptr;
    std::shared_ptr<TSoundInstance> instance = std::make_shared<TSoundInstance>(GetRef(), loop);
    instance->PostConstruct();
    TSoundManager* manager = TSoundManager::GetInstance();
    // Held until return, so code taking the same mutex cannot run between starting the instance
    // and registering it. The group volume is set before Play so that playback starts at the right
    // level; without a manager it is 1.0.
    TSoundLock lock(manager ? manager->GetMutex() : nullptr);
    instance->UpdateVolume(manager ? manager->GetVolumeForSoundGroup(mGroup) : 1.0f);
    instance->Play(fadeInSeconds);
    if (manager)
        manager->RegisterNewSoundInstance(instance);
    return instance;
}

void TSound::Pause(bool pause)
{
    if (TSoundManager* manager = TSoundManager::GetInstance())
        manager->PauseSound(pause, GetRef());
}

void TSound::Kill()
{
    if (TSoundManager* manager = TSoundManager::GetInstance())
        manager->KillSound(GetRef());
}

std::shared_ptr<TSound> TSound::GetRef()
{
    return GetCast<TSound>();
}

float TSound::GetSoundLength()
{
    if (mLoadState == 0 && !mDataSource)
        InternalLoadNow();
    // A sound that failed to load, or still has no data source, reports length 0.
    if (mLoadState == 2 || !mDataSource)
        return 0.0f;
    return (float)mDataSource->GetSeconds();
}

} // namespace ZI50
