// KBackground: construction.
// Depends on background.h.
#include "tarrowin/stage/background.h"

KBackground::KBackground() {}

KBackground::~KBackground() {}
