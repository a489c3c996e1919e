// KWindowItemsWin: the VIP-room window that the win dialog opens after a won
// level. Least form: the dialog's contract only (made at a screen point
// with its dialog, init, the venue of a level, the opening and closing turn,
// its own drawing switched on or off, and the dialog told to show its VIP
// view once the opening turn has run). The room's picture, its ten
// decorations and their purchase come with the VIP shop's own code.
// Main thread only. Depends on toskel/logic/gameentity.h, cv/math.h.
#pragma once
#include "cv/math.h"
#include "toskel/logic/gameentity.h"

class KDialogWin;

class KWindowItemsWin : public KGameEntity
{
public:
    // How long the opening turn takes.
    static constexpr int kTurnMs = 500;

    KWindowItemsWin(const ZI50::TVec2& position, KDialogWin* dialog);
    ~KWindowItemsWin() override;

    void init();
    // The venue of a global level.
    void loadWinItems(int level);
    // Starts the turn; the first one opens the room, the next closes it.
    void transition();
    void setDrawEnabled(bool on) { mDrawEnabled = on; }
    bool isDrawEnabled() const { return mDrawEnabled; }
    // The dialog goes before the window: it clears the link.
    void setDialog(KDialogWin* dialog) { mDialog = dialog; }

    void onUpdate(int dt) override;
    void draw() override;

    int getVenue() const { return mVenue; }
    bool isOpen() const { return mOpen; }
    int getTurns() const { return mTurns; }

private:
    ZI50::TVec2 mPosition;
    KDialogWin* mDialog;
    int mVenue;
    int mTurnTime;   // ms left of the running turn; 0 when none runs
    int mTurns;
    bool mOpen;
    bool mDrawEnabled;
};
