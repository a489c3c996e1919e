// The game's screen windows that window scripts create by type name: the
// story and endless maps ("Metamap", "MetamapEndless"), the won, lost and
// level-intro dialogs ("DialogWin", "DialogLose", "DialogIntroLevel",
// "DialogIntroEndless"), the comic ("Comic") and the upgrade dialog with its
// star effect ("DialogUpgrade", "DialogUpgradeStarFx"). Each is a window of
// its own class, so scripts and code can tell them apart (GetCast); what a
// screen shows beyond the children its script gives it is added to these
// classes by the dialog, map and shop subsystems.
// Depends on cv/window.h.
#pragma once
#include "cv/window.h"

class KMetamap : public ZI50::TWindow
{
    CV_WINDOW_DYNAMIC(KMetamap, ZI50::TWindow)
};

class KMetamapEndless : public ZI50::TWindow
{
    CV_WINDOW_DYNAMIC(KMetamapEndless, ZI50::TWindow)
};

class KDialogWin : public ZI50::TWindow
{
    CV_WINDOW_DYNAMIC(KDialogWin, ZI50::TWindow)
};

class KDialogLose : public ZI50::TWindow
{
    CV_WINDOW_DYNAMIC(KDialogLose, ZI50::TWindow)
};

class KDialogIntroLevel : public ZI50::TWindow
{
    CV_WINDOW_DYNAMIC(KDialogIntroLevel, ZI50::TWindow)
};

class KDialogIntroEndless : public ZI50::TWindow
{
    CV_WINDOW_DYNAMIC(KDialogIntroEndless, ZI50::TWindow)
};

class KComic : public ZI50::TWindow
{
    CV_WINDOW_DYNAMIC(KComic, ZI50::TWindow)
};

class KDialogUpgrade : public ZI50::TWindow
{
    CV_WINDOW_DYNAMIC(KDialogUpgrade, ZI50::TWindow)
};

class KDialogUpgradeStarFx : public ZI50::TWindow
{
    CV_WINDOW_DYNAMIC(KDialogUpgradeStarFx, ZI50::TWindow)
};
