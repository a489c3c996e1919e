// A guest's request as the level files give it: the items wanted (one to
// three, or the two items of a recreation) and the delay before it shows.
// Both records are held by shared pointers; a group owns its own copies.
// Depends on guests/guestkinds.h.
#pragma once
#include "tarrowin/guests/guestkinds.h"
#include <list>
#include <memory>

class KGameSprite;

struct requestItem {
    item_t kind = ITEM_FOOD;
    // The sub-kind: a dish, a duration in ms, a recreation area or its seconds.
    int value = 0;
    // The item's icon in the request bubble, made when the item is shown.
    std::shared_ptr<KGameSprite> icon;

    requestItem() = default;
    requestItem(item_t kind_, int value_) : kind(kind_), value(value_) {}
};

struct request {
    std::list<std::shared_ptr<requestItem>> items;
    // Milliseconds from the moment the request is sent until it shows.
    int delay = 0;
};

typedef std::list<std::shared_ptr<request>> RequestList;
