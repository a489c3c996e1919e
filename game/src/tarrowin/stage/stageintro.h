// The level previews behind the intro dialogs: KStageIntro, a story level
// reduced to its board and the posts its level file places (no heroine,
// guests, HUD, lobby queue or music), and KStageEndlessIntro, an endless
// shift whose guest spawns and music are off. Both animate, take every tap,
// release and move without passing it on, and ask their dialog to show its
// message once the scene stands. The dialog clears its pointer in the
// preview when it goes, so a preview that outlives its dialog asks no one.
// Main thread only. Depends on stage.h, stageendless.h.
#pragma once
#include "tarrowin/stage/stage.h"
#include "tarrowin/stage/stageendless.h"

// The dialog a preview stands behind, told once the scene stands. The
// intro dialogs implement it, so the preview needs nothing of theirs.
class KIntroMessageTarget
{
public:
    virtual void showIntroMessage() = 0;

protected:
    ~KIntroMessageTarget() = default;
};

class KStageIntro : public KStage
{
public:
    KStageIntro();
    ~KStageIntro() override;

    // The level from "gSelected" (through setLevel), then the loading phases.
    void init() override;
    // The board, its posts and the reception; the intro sound; the dialog's
    // message at the next logic step.
    void loadGame() override;
    // The level previewed; the stage's own level and the statistics stay.
    void setLevel(int level) override { mIntroLevel = level; }
    void loadLevelFile(bool loadDog) override;
    std::shared_ptr<KCustomerGroup> loadCustomerGroup(customersGroup_t, int, color_t, int, std::shared_ptr<KStage>,
                                                      int) override;
    void loadDog(ZI50::TVec2, ZI50::TVec2, int, ZI50::TVec2) override {}
    void loadSkateKid(ZI50::TVec2, ZI50::TVec2, int) override {}
    void loadDrimsa() override {}
    bool onMouseDown(int, int) override { return true; }
    bool onMouseUp(int, int) override { return true; }
    bool onMouseMove(int, int) override { return true; }
    // Asks the dialog for its intro message.
    void showMessage();

    int getIntroLevel() const { return mIntroLevel; }
    void setIntroDialog(KIntroMessageTarget* dialog) { mIntroDialog = dialog; }
    KIntroMessageTarget* getIntroDialog() const { return mIntroDialog; }

private:
    int mIntroLevel;
    KIntroMessageTarget* mIntroDialog;
};

class KStageEndlessIntro : public KStageEndless
{
public:
    KStageEndlessIntro();
    ~KStageEndlessIntro() override;

    // The endless scene without the upgrade shop, then the first shift.
    void loadGame() override;
    void playMusic() override {}
    void spawnCustomer() override {}
    void showMessage() override;
    bool onMouseDown(int, int) override { return true; }
    bool onMouseUp(int, int) override { return true; }
    bool onMouseMove(int, int) override { return true; }

    void setIntroDialog(KIntroMessageTarget* dialog) { mIntroDialog = dialog; }
    KIntroMessageTarget* getIntroDialog() const { return mIntroDialog; }

private:
    KIntroMessageTarget* mIntroDialog;
};
