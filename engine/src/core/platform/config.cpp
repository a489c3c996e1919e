// The configuration map (TConfig) and TPlatform's configuration functions,
// which work before and after the platform singleton exists.
// Depends on: cv/platform.h.
#include "cv/platform.h"
#include "cv/platformdata.h"
#include "cv/encrypt.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <shared_mutex>

namespace ZI50 {

namespace {

// Built on first use so that it exists before main and before any other static.
struct TConfigStore
{
    // Readers take this shared and writers take it exclusively; the functions below hold it for
    // their whole access to map.
    std::shared_mutex mutex;
    std::map<str, str> map;
};

// C++ makes the first call build the store exactly once, even with several threads arriving
// together. It is never deleted, so destructors of other statics can still read the configuration
// at exit.
TConfigStore& Store()
{
    static TConfigStore* store = new TConfigStore;  // lives for the whole process
    return *store;
}

} // namespace

// The result is a copy made while the lock is held, since another thread may change the entry
// afterwards. The default stands in for a missing key only: a key stored as "" gives "".
str TConfig::Get(const str& key, const str& def)
{
    TConfigStore& s = Store();
    std::shared_lock<std::shared_mutex> lock(s.mutex);
    auto it = s.map.find(key);
    return it == s.map.end() ? def : it->second;
}

// Indexing the map inserts an empty value when the key is missing, which is why a read takes the
// exclusive lock here. An existing value is left unchanged.
str TConfig::Touch(const str& key)
{
    TConfigStore& s = Store();
    std::unique_lock<std::shared_mutex> lock(s.mutex);
    return s.map[key];
}

// True also for a key whose value is empty, such as one that Touch created.
bool TConfig::Has(const str& key)
{
    TConfigStore& s = Store();
    std::shared_lock<std::shared_mutex> lock(s.mutex);
    return s.map.find(key) != s.map.end();
}

void TConfig::Set(const str& key, const str& value)
{
    TConfigStore& s = Store();
    std::unique_lock<std::shared_mutex> lock(s.mutex);
    s.map[key] = value;
}

void TConfig::Clear()
{
    TConfigStore& s = Store();
    std::unique_lock<std::shared_mutex> lock(s.mutex);
    s.map.clear();
}

// These are the literal keys in the map, and some differ from their constants: kCmdLineApp is
// stored as "nowindow". Code that uses the literal and code that uses the constant share one
// entry.
const char* const TPlatform::kScriptJITDisable = "nojit";
const char* const TPlatform::kCheatMode = "cheatmode";
const char* const TPlatform::kEncryptionKey = "encryptionkey";
const char* const TPlatform::kComputerId = "computerid";
const char* const TPlatform::kVirtualVRAM = "virtualvram";
const char* const TPlatform::kDownloadURL = "downloadurl";
const char* const TPlatform::kGameName = "gamename";
const char* const TPlatform::kGameVersion = "version";
const char* const TPlatform::kVorlook = "vorlook";
const char* const TPlatform::kLegacyTextureDrawFlipAroundImageCenter = "noflipcenter";
const char* const TPlatform::kCmdLineApp = "nowindow";
const char* const TPlatform::kWindowTitle = "windowtitle";
const char* const TPlatform::kPostMetrics = "postmetrics";
const char* const TPlatform::kInstallKey = "installkey";
const char* const TPlatform::kHiscoreLocalOnly = "hiscorelocal";
const char* const TPlatform::kHiscoreAnonymous = "hiscoreanon";
const char* const TPlatform::kVerboseDebug = "verbosedebug";
const char* const TPlatform::kCVGameHandle = "cvgamehandle";
const char* const TPlatform::kCVGameModeName = "cvgamemodename";
const char* const TPlatform::kCVGameMedalName = "cvgamemedalname";
const char* const TPlatform::kKeepOGGUncompressed = "keepogguncompressed";
const char* const TPlatform::kSoftwareTextureCulling = "softwaretextureculling";
const char* const TPlatform::kFixDrawSprite = "fixdrawsprite";

TPlatform* TPlatform::mPlatform = nullptr;

str TPlatform::GetConfig(const str& key, const str& def)
{
    return TConfig::Get(key, def);
}

// The value is stored first because CheckForCheatMode reads it back from the map. TConfig::Set has
// released its lock by then, which matters because the mutex cannot be locked twice by one thread.
void TPlatform::SetConfig(const str& key, const str& value)
{
    TConfig::Set(key, value);
    if (key == kEncryptionKey || key == "cheatcode" || key == kComputerId)
        CheckForCheatMode();
    // Before the platform and its data exist the value just waits in the map, and nobody is told
    // of it.
    if (mPlatform && mPlatform->mData)
        mPlatform->mData->HandleSetConfig(key, value);
}

void TPlatform::CheckForCheatMode()
{
    // Reading creates missing keys as empty entries, so that later GetConfig
    // calls find "" rather than their defaults.
    str code = TConfig::Touch(str("cheatcode"));
    str key = TConfig::Touch(str(kEncryptionKey));
    bool on = false;
    if (!code.empty() && !key.empty())
    {
        TEncrypt cipher(key, TConfig::Get(str("encryption"), str()) == "morethan12");
        str plain = cipher.DecryptStr(code);
        str id = TConfig::Touch(str(kComputerId));
        // An undecodable code gives "": it never matches an unset device id.
        on = !plain.empty() && plain == id;
    }
    // Written straight to the map, so the platform data gets no HandleSetConfig call for this key.
    // Each check overwrites whatever the key held before.
    TConfig::Set(str(kCheatMode), str(on ? "1" : "0"));
}

// A missing, empty or non-numeric value such as "true" counts as off, while a non-zero number, "2"
// or "-1", counts as on.
bool TPlatform::IsEnabled(const str& key)
{
    return atoi(TConfig::Get(key, str()).get_utf8()) != 0;
}

float TPlatform::RandToFloat(uint32_t word)
{
    // The factor lies slightly under 2 to the power -32 so that rounding to float cannot reach 1:
    // 0xFFFFFFFF gives about 0.99999994. The product is taken in double because a float cannot
    // hold every 32-bit word.
    return float(double(word) * 2.3283063671497593e-10);
}

void TPlatform::ReadCommandLine(const str& commandLine)
{
    const char* line = commandLine.get_utf8();
    if (const char* url = strstr(line, "-url="))
    {
        // Skips the five characters of "-url="; the value then runs to the next space or the end
        // of the line. "-url=abc --fps" stores "abc".
        url += 5;
        const char* end = strchr(url, ' ');
        SetConfig(str(kDownloadURL), end ? str(url, size_t(end - url)) : str(url));
    }
    if (strstr(line, "--stringtest"))
        SetConfig(str("stringtest"), str("1"));
    // The renderer's frame statistics over every frame.
    if (strstr(line, "--fps"))
        SetConfig(str("fps"), str("1"));
}

} // namespace ZI50
