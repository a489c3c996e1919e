// Where game code keeps per-player values: the player settings' preferences
// database and the current player's index (-1 when there is none, which the
// database reads as the install-wide values).
// Depends on cv/prefsdb.h.
#pragma once

namespace ZI50 {
class TPrefsDB;
}

// The preferences database of the player settings; null when it cannot be opened.
ZI50::TPrefsDB* kPlayerPrefs();
// The current player's index for that database.
int kCurrentPlayer();
