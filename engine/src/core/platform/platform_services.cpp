// TPlatform's services: the platform data's managers and task list, the clock,
// random numbers, GUIDs, the display mode, links, clipboard and the exit
// request. Everything here forwards to TPlatformData and the display.
// Depends on: cv/platform.h, cv/platformdata.h, cv/display.h, cv/task.h, cv/dbg.h.
#include "cv/platform.h"
#include "core/app/services.h"
#include "cv/dbg.h"
#include "cv/display.h"
#include "cv/platformdata.h"
#include "cv/task.h"

namespace ZI50 {

// Like the two getters below, gives null while there is no platform data, so callers must test the
// result.
TWindowManager* TPlatform::GetWindowManager() const
{
    return mData ? mData->GetWindowManager() : nullptr;
}

TAssetManager* TPlatform::GetAssetManager() const
{
    return mData ? mData->GetAssetManager() : nullptr;
}

TStringTable* TPlatform::GetStringTable() const
{
    return mData ? mData->GetStringTable() : nullptr;
}

TTaskList* TPlatform::GetTaskList() const
{
    return mData ? &mData->GetTaskList() : nullptr;
}

bool TPlatform::IsForeground() const
{
    // Without platform data the application counts as being in the foreground.
    return mData ? mData->IsForeground() : true;
}

int TPlatform::GetCursorMode() const
{
    return mData ? mData->GetCursorMode() : 0;
}

// Without platform data this gives 0, so RandFloat gives 0 as well and RandRange gives its lower
// bound.
uint32_t TPlatform::Rand()
{
    return mData ? mData->GetRandom().Rand32() : 0;
}

int TPlatform::RandRange(int lo, int hi)
{
    return mData ? mData->GetRandom().RandRange(lo, hi) : lo;
}

float TPlatform::RandFloat()
{
    return RandToFloat(Rand());
}

void TPlatform::GenerateGUID(uint32_t guid[4])
{
    cvGenerateGUID(guid);
}

// A null task is ignored, and without platform data the task is not handed over.
void TPlatform::AdoptTask(TTask* task)
{
    if (mData && task)
        mData->GetTaskList().AdoptTask(task);
}

// False also covers a null task and missing platform data, in which case no list is searched.
bool TPlatform::OrphanTask(TTask* task)
{
    return mData && task && mData->GetTaskList().OrphanTask(task);
}

// This list belongs to the platform object itself, so unlike AdoptTask it does not need the
// platform data.
void TPlatform::AdoptTextureRefreshListener(TTask* task)
{
    if (task)
        mTextureRefreshListeners.AdoptTask(task);
}

str TPlatform::StringFromClipboard()
{
    return str();
}

bool TPlatform::StringToClipboard(const str&)
{
    return false;
}

void TPlatform::OpenBrowser(const str& url)
{
    if (mData)
        mData->OpenBrowser(url.get_utf8());
}

void TPlatform::Exit(int code)
{
    if (mData)
        mData->Exit(code);
}

// With no display the caller gets a default-constructed mode, not an error.
TPlatform::TDisplayMode TPlatform::GetDisplay()
{
    TDisplay* display = TDisplay::GetInstance();
    return display ? display->GetDisplayMode() : TDisplayMode();
}

bool TPlatform::SetDisplay(const TDisplayMode& mode)
{
    TDisplay* display = TDisplay::GetInstance();
    if (!display || !display->SetDisplayMode(mode))
        return false;
    // Reached only after the display accepted the mode, so a refused change is never reported. The
    // mode reported is the one requested, not one read back.
    ReportDisplayChange(mode);
    return true;
}

// Starts from the whole current mode and changes one field, so the other settings survive. Without
// a display SetDisplay returns false.
bool TPlatform::SetLetterbox(bool letterbox)
{
    TDisplayMode mode = GetDisplay();
    mode.mLetterbox = letterbox;
    return SetDisplay(mode);
}

bool TPlatform::SetFullscreen(bool fullscreen)
{
    TDisplayMode mode = GetDisplay();
    mode.mFullscreen = fullscreen;
    return SetDisplay(mode);
}

void TPlatform::ReportDisplayChange(const TDisplayMode& mode)
{
    services::ReportDisplayChange(mode);
}

} // namespace ZI50
