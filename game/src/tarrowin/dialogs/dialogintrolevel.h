// The level intro dialogs (window types "DialogIntroLevel" and
// "DialogIntroEndless"): before a story level, the level's intro picture,
// intro text, number, goal and expert goal over a live preview of the
// level's hotel; before an endless shift, the script's own texts over a
// preview of the endless hotel. The preview (stage/stageintro.h) goes into
// the logic root "game", which the dialog ticks and draws under its
// widgets; once it has loaded it calls showIntroMessage. The script's
// "goNext" button moves the screen flow on to the level.
// Main thread only. Depends on toskel/logic/kwindow.h, stage/stageintro.h.
#pragma once
#include "tarrowin/stage/stageintro.h"
#include "toskel/logic/kwindow.h"
#include <memory>

class KStage;
class KGameSprite;

class KDialogIntroLevel : public KWindow, public KIntroMessageTarget
{
    CV_WINDOW_DYNAMIC(KDialogIntroLevel, KWindow)

public:
    KDialogIntroLevel();
    // Releases the dialog's pointers and tells the preview, which stays in
    // the root "game" until the next screen empties it, that no dialog
    // listens any more.
    ~KDialogIntroLevel() override;

    // The window's set-up and clock, then init.
    void PostChildrenInit(ZI50::TWindowStyle& style) override;
    void Draw() override { KWindow::Draw(); }
    // The intro picture over the widgets.
    void PostDraw() override;

    // Builds the preview stage in the root "game".
    virtual void init();
    // Fills the texts and the picture and enables the widgets.
    void showIntroMessage() override;

    std::shared_ptr<KStage> getStage() const { return mStage.lock(); }
    std::shared_ptr<KGameSprite> getIntroPicture() const { return mIntroPicture; }

protected:
    std::weak_ptr<KStage> mStage;
    std::shared_ptr<KGameSprite> mIntroPicture;
};

class KDialogIntroEndless : public KDialogIntroLevel
{
    CV_WINDOW_DYNAMIC(KDialogIntroEndless, KDialogIntroLevel)

public:
    KDialogIntroEndless();
    ~KDialogIntroEndless() override;

    // Builds the endless preview in the root "game" (the root "outro" stays).
    void init() override;
    // Shows "goNext".
    void showIntroMessage() override;
};
