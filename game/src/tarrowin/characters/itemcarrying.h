// itemCarrying: one thing the heroine carries: its kind and sub-kind, the
// slot it takes (a hand, or a place in the cart) and its sprites: the plain
// picture (hands, and the cart seen from the side), the oblique picture (the
// cart on a slope), their outlines and, for luggage, the room number.
// Held by shared pointers in the heroine's list of carried items.
// Depends on guests/kindtable.h (the kinds and their rows).
#pragma once
#include "tarrowin/guests/kindtable.h"
#include <memory>

class KGameSprite;
class KGameTextSprite;

struct itemCarrying
{
    item_t kind = ITEM_FOOD;
    // Food: the dish (0 to 3) or 5 for dog food; luggage: the group's room
    // number; laundry bag: 1 for a bag from a room cleaned while occupied;
    // otherwise 0.
    int subKind = 0;
    std::shared_ptr<KGameSprite> sprite;
    std::shared_ptr<KGameSprite> spriteObl;
    std::shared_ptr<KGameSprite> highlight;     // child of sprite, hidden until requested
    std::shared_ptr<KGameSprite> highlightObl;  // child of spriteObl
    std::shared_ptr<KGameTextSprite> numberSprite;     // luggage only, child of sprite
    std::shared_ptr<KGameTextSprite> numberSpriteObl;  // luggage only, child of spriteObl
    int slot = -1;
};
