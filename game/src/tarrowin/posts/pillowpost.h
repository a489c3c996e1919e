// KPillowPost: the closet's pillow post (item 12), a closet shelf.
// Main thread only. Depends on posts/closetshelf.h.
#pragma once
#include "tarrowin/posts/closetshelf.h"
