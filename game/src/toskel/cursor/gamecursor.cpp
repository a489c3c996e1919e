// KGameCursor: slot table, request and commit.
#include "toskel/cursor/gamecursor.h"
#include "cv/dbg.h"
#include "cv/platform.h"

// Holds cursor textures and hot spots in parallel arrays indexed by cursor id, and switches
// cursors in two steps: ChangeCursor records a request, and CommitChangeCursor later makes it
// current. The state is static and shared, so Initialize must run before AddCustomCursor, which
// refuses while the next free slot is -1.
std::shared_ptr<ZI50::TTexture> KGameCursor::mTextureList_sw[KGameCursor::kSlots];
ZI50::TPoint KGameCursor::mCenterList[KGameCursor::kSlots];
int KGameCursor::mNextFreeSlot = -1;
int KGameCursor::mCandidate = -1;
int KGameCursor::mCurrentCursor = -1;

namespace {
// Without a platform (tools and tests) the game counts as in the foreground.
bool applicationInForeground()
{
    ZI50::TPlatform* platform = ZI50::TPlatform::GetInstance();
    return !platform || platform->IsForeground();
}
} // namespace

void KGameCursor::Initialize()
{
    for (int i = 0; i < kSlots; ++i) {
        mTextureList_sw[i].reset();
        mCenterList[i] = ZI50::TPoint(0, 0);
    }
    // Numbering restarts here, so ids handed out before a repeated call name empty or reused
    // slots.
    mNextFreeSlot = kFirstCustomSlot;
    mCandidate = 0;
}

int KGameCursor::AddCustomCursor(const std::shared_ptr<ZI50::TTexture>& texture,
                                 const std::shared_ptr<ZI50::TTexture>&,
                                 const ZI50::TPoint& hotSpot)
{
    if (mNextFreeSlot < 0 || mNextFreeSlot >= kSlots) {
        ZI50::cvWriteDbg("Warning: no free cursor slot (%d slots)", kSlots);
        return -1;
    }
    const int id = mNextFreeSlot++;
    mTextureList_sw[id] = texture;
    mCenterList[id] = hotSpot;
    return id;
}

void KGameCursor::ChangeCursor(int id)
{
    // A refused id leaves the earlier request standing.
    if (id < 0 || id >= kSlots) {
        ZI50::cvWriteDbg("Warning: cursor id %d refused", id);
        return;
    }
    mCandidate = id;
}

void KGameCursor::CommitChangeCursor()
{
    // In the background the request stays pending, so a commit after returning to the foreground
    // applies the latest one.
    if (mCandidate != mCurrentCursor && applicationInForeground())
        mCurrentCursor = mCandidate;
}

bool KGameCursor::IsCursor(int id)
{
    // Tests the committed cursor, not a pending request.
    return mCurrentCursor == id;
}

std::shared_ptr<ZI50::TTexture> KGameCursor::GetTexture(int id)
{
    if (id < 0 || id >= kSlots)
        return std::shared_ptr<ZI50::TTexture>();
    return mTextureList_sw[id];
}

ZI50::TPoint KGameCursor::GetHotSpot(int id)
{
    if (id < 0 || id >= kSlots)
        return ZI50::TPoint();
    return mCenterList[id];
}
