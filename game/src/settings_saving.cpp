// TSettings: saves that fail while the game runs (a disk that fills, a file
// that becomes read-only). The preferences database and the high-score client
// keep what they could not write and tell the settings, which tell the player
// on the screen where it happened and try again every few seconds (and once
// more at the end) until everything is written; a failure after that is told
// again.
// Depends on cv/prefsdb.h, cv/cvhiscores.h, cv/animtask.h; the platform's
// task list through TSettings::AdoptTask.
#include "settings.h"

#include "cv/animtask.h"
#include "cv/cvhiscores.h"
#include "cv/dbg.h"

using namespace ZI50;

namespace {

// Tries to save what could not be, until everything is; one at a time.
class TSaveRetryTask : public TAnimTask
{
public:
    static TSaveRetryTask* sLive;

    TSaveRetryTask()
    {
        sLive = this;
        SetDelay(TSettings::kSaveRetryMs, kFromNow);
    }
    ~TSaveRetryTask() override
    {
        if (sLive == this)
            sLive = nullptr;
    }
    bool Animate() override
    {
        TSettings* settings = TSettings::GetInstance();
        if (!settings || settings->SaveKept()) {
            sLive = nullptr;
            return false;
        }
        SetDelay(TSettings::kSaveRetryMs, kFromNow);
        return true;
    }
};

TSaveRetryTask* TSaveRetryTask::sLive = nullptr;

} // namespace

str TSettings::SaveFailure()
{
    str why = mPrefs ? mPrefs->GetSaveFailure() : str();
    if (why.empty() && mHiscores)
        why = mHiscores->GetSaveFailure();
    return why;
}

bool TSettings::SaveKept()
{
    // The progress first: the high scores follow it, never the other way
    // round (a stop between the two finds the scores caught up at the next
    // start).
    if (mPrefs && mPrefs->HasUnsaved() && !mPrefs->Commit())
        return false;
    return !mHiscores || mHiscores->SaveKept();
}

void TSettings::OnSaveChanged()
{
    const bool unsaved = (mPrefs && mPrefs->HasUnsaved()) || (mHiscores && mHiscores->HasUnsaved());
    if (unsaved)
        StartSaveRetry();
    if (!SaveFailure().empty()) {
        CheckSaving();
        return;
    }
    if (unsaved)
        return;  // only the scores' second copy: the player's data is saved
    // Everything is saved again (the player was told it would be, as soon
    // as it could): a later failure is told again.
    if (mToldSaveFailure)
        cvWriteDbg("Everything the player was told could not be saved is saved now");
    mToldSaveFailure = false;
}

void TSettings::StartSaveRetry()
{
    if (TSaveRetryTask::sLive)
        return;
    AdoptTask(new TSaveRetryTask());
}
