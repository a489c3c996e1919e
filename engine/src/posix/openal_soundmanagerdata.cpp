// The OpenAL device and context of the sound manager (mixed at 22050 Hz),
// the choice of openal-soft driver, and audio-session interruptions.
#include "core/sound/soundmanagerdata.h"
#include "core/sound/soundconfig.h"
#include "core/sound/soundlock.h"
#include "posix/openal_output.h"
#include "cv/audiosession.h"
#include "cv/dbg.h"
#include "cv/soundmanager.h"
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>
#include <atomic>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace ZI50 {

// Opens the default sound device with its context, makes the context current for the sound
// instances and tears both down at the end. Opening happens either on a thread started by
// cvOpenSoundOutputEarly, whose result the TSoundManagerData constructor collects, or in that
// constructor. The flag below tells the instances whether they may create OpenAL objects; it is
// cleared for an interruption and at shutdown. SetActivated, driven by the audio-session callback,
// suspends and restores the output.
static std::atomic<bool> sOutputReady{false};

bool cvOpenAlOutputReady()
{
    return sOutputReady.load();
}

void cvSetOpenAlOutputReady(bool ready)
{
    sOutputReady.store(ready);
}

// Any kind of file counts, sockets included; an empty path does not.
static bool PathExists(std::string const& path)
{
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

// A playback device node under /dev/snd, or a PulseAudio or PipeWire server.
static bool HasSoundDevice()
{
    // A server named here is taken as present without being contacted; an empty value counts as
    // unset.
    if (const char* server = getenv("PULSE_SERVER"))
        if (*server)
            return true;
    if (const char* runtime = getenv("XDG_RUNTIME_DIR")) {
        std::string dir(runtime);
        // With XDG_RUNTIME_DIR set to /run/user/1000, the first path tried is
        // /run/user/1000/pulse/native.
        if (PathExists(dir + "/pulse/native") || PathExists(dir + "/pipewire-0"))
            return true;
    }
    bool found = false;
    if (DIR* dir = opendir("/dev/snd")) {
        while (struct dirent* entry = readdir(dir)) {
            // For example, pcmC0D0p counts, while the capture node pcmC0D0c does not.
            std::string name(entry->d_name);
            // Playback PCM nodes are named pcmC<card>D<device>p.
            if (name.compare(0, 4, "pcmC") == 0 && !name.empty() && name.back() == 'p') {
                found = true;
                break;
            }
        }
        closedir(dir);
    }
    return found;
}

// A non-empty value in either variable is the user's own choice and is left untouched.
bool cvChooseOpenAlDriver(bool headless)
{
    const char* drivers = getenv("ALSOFT_DRIVERS");
    const char* conf = getenv("ALSOFT_CONF");
    if ((drivers && *drivers) || (conf && *conf))
        return false;
    if (headless || !HasSoundDevice()) {
        // The final 1 allows overwriting, which matters when the variable exists but is empty.
        setenv("ALSOFT_DRIVERS", "null", 1);
        return true;
    }
    return false;
}

typedef ALCvoid (*MixerOutputRateProc)(const ALdouble value);
typedef void (*DevicePauseProc)(ALCdevice* device);

namespace {

// The device and context opened ahead of the sound manager, and the thread doing it.
struct TEarlyOutput {
    std::thread thread;
    // Stays true after the manager has taken the output, so the device is not opened ahead a
    // second time.
    bool started = false;
    // Written by the opening thread and read only after the join, so the two pointers need no
    // lock.
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

// Allocated and never deleted: if no manager ever joined the thread, destroying a joinable
// std::thread at exit would terminate the program.
TEarlyOutput& Early()
{
    static TEarlyOutput* early = new TEarlyOutput;
    return *early;
}

// Chooses the driver, opens the default device and creates a 22050 Hz context (not made
// current); warnings go to the debug log.
void OpenOutput(ALCdevice** deviceOut, ALCcontext** contextOut)
{
    bool headless = cvSoundConfigEnabled("headless") || cvSoundConfigEnabled("nosound");
    if (cvChooseOpenAlDriver(headless))
        cvWriteDbg("Sound: no sound device in use, mixing with the null driver");
    TSoundLock al(cvOpenAlLock());
    ALCdevice* device = alcOpenDevice(nullptr);
    // Stays null if the device cannot be opened; callers have to cope with either pointer being
    // null.
    ALCcontext* context = nullptr;
    if (device) {
        // The mixer-rate extension of some platforms; openal-soft has none and
        // takes the rate from the context attributes below.
        if (void* proc = alcGetProcAddress(device, "alcMacOSXMixerOutputRate"))
            reinterpret_cast<MixerOutputRateProc>(proc)(22050.0);
        // No effect sends: the engine uses no EFX, and each of OpenAL Soft's 256 voices
        // keeps state for every send (0.75 MB for the default two).
        const ALCint attributes[] = {ALC_FREQUENCY, 22050, ALC_MAX_AUXILIARY_SENDS, 0, 0};
        context = alcCreateContext(device, attributes);
    }
    *deviceOut = device;
    *contextOut = context;
}

} // namespace

// Further calls do nothing. The thread may hold a reference to the shared object because that
// object is never freed.
void cvOpenSoundOutputEarly()
{
    TEarlyOutput& early = Early();
    if (early.started)
        return;
    early.started = true;
    early.thread = std::thread([&early]() { OpenOutput(&early.device, &early.context); });
}

TSoundManagerData::TSoundManagerData()
{
    TAudioSession::Initialize(&TSoundManagerData::interruptionListenerCallback, this);
    TAudioSession::SetCategory(TAudioSession::kCategoryAmbient);
    TAudioSession::SetActive(true);

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    TEarlyOutput& early = Early();
    if (early.thread.joinable()) {
        // The OpenAL lock must not be held here: the thread needs it in OpenOutput, and the join
        // would never return.
        early.thread.join();
        device = early.device;
        context = early.context;
        // Ownership passes to the manager, whose destructor closes the device.
        early.device = nullptr;
        early.context = nullptr;
    } else {
        OpenOutput(&device, &context);
    }
    TSoundLock al(cvOpenAlLock());
    if (device) {
        if (context) {
            // The current context is process-wide, so OpenAL calls from other threads use it too.
            alcMakeContextCurrent(context);
            alDistanceModel(AL_NONE);
            alGetError();
        } else {
            cvWriteDbg("Warning: OpenAL context could not be created; sounds play silently");
        }
        // Kept even without a context, so that the destructor can still close the device.
        mDevice = device;
        mContext = context;
    } else {
        cvWriteDbg("Warning: no sound device could be opened; sounds play silently");
    }
    cvSetOpenAlOutputReady(HasOutput());
}

TSoundManagerData::~TSoundManagerData()
{
    // Sounds are killed before the context goes, because deleting their sources and buffers needs
    // a current one.
    if (TSoundManager* manager = TSoundManager::GetInstance())
        manager->KillAllSounds(-1);
    TAudioSession::Shutdown();
    TSoundLock al(cvOpenAlLock());
    cvSetOpenAlOutputReady(false);
    ALCcontext* context = alcGetCurrentContext();
    // No context is current after an interruption began, so the stored one is used instead.
    if (!context)
        context = static_cast<ALCcontext*>(mContext);
    ALCdevice* device = context ? alcGetContextsDevice(context) : nullptr;
    if (!device)
        device = static_cast<ALCdevice*>(mDevice);
    // A context has to be released before it is destroyed, and a device can be closed only once
    // its contexts are gone.
    alcMakeContextCurrent(nullptr);
    if (context)
        alcDestroyContext(context);
    if (device)
        alcCloseDevice(device);
    mContext = nullptr;
    mDevice = nullptr;
}

// Going inactive pauses the sounds first, while the context is still current to act on. Coming
// back runs the other way: session, context, device, ready flag, and only then the sounds.
void TSoundManagerData::SetActivated(bool active)
{
    ALCdevice* device = static_cast<ALCdevice*>(mDevice);
    ALCcontext* context = static_cast<ALCcontext*>(mContext);
    if (!active) {
        if (TSoundManager* manager = TSoundManager::GetInstance())
            manager->SystemPause(true);
        TAudioSession::SetActive(false);
        TSoundLock al(cvOpenAlLock());
        alcMakeContextCurrent(nullptr);
        if (context)
            alcSuspendContext(context);
        // openal-soft's suspend only defers updates; pausing the device
        // really stops the mixer while the interruption lasts.
        if (device)
            if (void* proc = alcGetProcAddress(device, "alcDevicePauseSOFT"))
                reinterpret_cast<DevicePauseProc>(proc)(device);
        alGetError();
        cvSetOpenAlOutputReady(false);
        return;
    }
    TAudioSession::SetCategory(TAudioSession::kCategoryAmbient);
    TAudioSession::SetActive(true);
    int result = TAudioSession::SetActive(true);
    // Waits between tries, up to ten times, without holding the OpenAL lock. If the session still
    // refuses, a warning is logged and the output is restored anyway.
    for (int retry = 0; result != 0 && retry < 10; ++retry) {
        usleep(TAudioSession::GetRetryDelayMs() * 1000u);
        result = TAudioSession::SetActive(true);
    }
    if (result != 0)
        cvWriteDbg("Warning: the audio session could not be activated again");
    {
        // The inner block releases the lock before SystemPause is called.
        TSoundLock al(cvOpenAlLock());
        if (context) {
            alcMakeContextCurrent(context);
            alcProcessContext(context);
        }
        if (device)
            if (void* proc = alcGetProcAddress(device, "alcDeviceResumeSOFT"))
                reinterpret_cast<DevicePauseProc>(proc)(device);
        alGetError();
        cvSetOpenAlOutputReady(HasOutput());
    }
    if (TSoundManager* manager = TSoundManager::GetInstance())
        manager->SystemPause(false);
}

// The user data is the manager data registered by the constructor. States other than begin and end
// are ignored.
void TSoundManagerData::interruptionListenerCallback(void* userData, uint32_t state)
{
    if (!userData)
        return;
    TSoundManagerData* data = static_cast<TSoundManagerData*>(userData);
    if (state == TAudioSession::kStateBegin)
        data->SetActivated(false);
    else if (state == TAudioSession::kStateEnd)
        data->SetActivated(true);
}

} // namespace ZI50
