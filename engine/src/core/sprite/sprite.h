// The sprite base is public: cv/sprite.h. Kept for code that includes it by this path.
#pragma once
#include "cv/sprite.h"
