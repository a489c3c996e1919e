// KGameCursor: the game's current pointer cursor as a number. Objects request
// a cursor (ChangeCursor); the request takes effect at the next input event
// (CommitChangeCursor). A table of 20 slots holds a texture and a hot spot
// per cursor: ids 0 to 4 are built in, ids 5 to 19 are given out by
// AddCustomCursor. All state is class-level; main thread only.
// Depends on cv/math.h, cv/texture.h (the texture type, by pointer only).
#pragma once
#include "cv/math.h"
#include <memory>

namespace ZI50 {
class TTexture;
}

class KGameCursor
{
public:
    static constexpr int kSlots = 20;
    static constexpr int kFirstCustomSlot = 5;

    // Empties every slot, makes 5 the next free slot and requests cursor 0.
    // The cursor in effect stays as it was.
    static void Initialize();
    // Stores the texture and hot spot in the next free slot and returns its
    // id; -1 (with a debug line) when the table is full or not initialised.
    // The second texture is not kept.
    static int AddCustomCursor(const std::shared_ptr<ZI50::TTexture>& texture,
                               const std::shared_ptr<ZI50::TTexture>& texture2,
                               const ZI50::TPoint& hotSpot);
    // Requests a cursor for the next commit; ids outside 0 to 19 are refused.
    static void ChangeCursor(int id);
    // Makes the requested cursor the one in effect when it differs and the
    // application is in the foreground.
    static void CommitChangeCursor();
    static bool IsCursor(int id);

    static int GetCurrentCursor() { return mCurrentCursor; }
    static int GetCandidate() { return mCandidate; }
    static std::shared_ptr<ZI50::TTexture> GetTexture(int id);
    static ZI50::TPoint GetHotSpot(int id);

private:
    static std::shared_ptr<ZI50::TTexture> mTextureList_sw[kSlots];
    static ZI50::TPoint mCenterList[kSlots];
    static int mNextFreeSlot;
    static int mCandidate;
    static int mCurrentCursor;
};
