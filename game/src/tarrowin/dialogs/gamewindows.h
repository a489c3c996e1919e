// The game's screen windows that window scripts create by type name: the
// story and endless maps ("Metamap", "MetamapEndless"), the won, lost and
// level-intro dialogs ("DialogWin", "DialogLose", "DialogIntroLevel",
// "DialogIntroEndless"), the comic ("Comic") and the upgrade dialog with its
// star effect ("DialogUpgrade", "DialogUpgradeStarFx"). Each is a window of
// its own class, so scripts and code can tell them apart (GetCast). The
// dialogs are level windows (KWindow): from PostChildrenInit on they tick the
// selected logic root on their modal window's clock and draw its entity
// tree under their widgets; the endless intro is a kind of level intro. What
// a screen shows beyond the children its script gives it is added to these
// classes by the dialog, map and shop subsystems. The level dialogs have
// files of their own (dialogintrolevel.h, dialogwin.h, dialoglose.h); the map
// and comic windows live in tarrowin/maps/.
// Depends on cv/window.h, toskel/logic/kwindow.h.
#pragma once
#include "cv/window.h"
#include "tarrowin/dialogs/dialogintrolevel.h"
#include "tarrowin/dialogs/dialogupgrade.h"
#include "tarrowin/dialogs/dialoglose.h"
#include "tarrowin/dialogs/dialogwin.h"
#include "tarrowin/maps/comic.h"
#include "tarrowin/maps/metamap.h"
#include "tarrowin/maps/metamapendless.h"
#include "toskel/logic/kwindow.h"

