// KTowelPost: the closet's towel post (item 11), a closet shelf.
// Main thread only. Depends on posts/closetshelf.h.
#pragma once
#include "tarrowin/posts/closetshelf.h"
