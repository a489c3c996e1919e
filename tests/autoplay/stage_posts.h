// Every post of an in-process level a player may tap, each with the name a
// test's message gives it: the item posts, the closet's shelves, the ice
// machines and the switches. The posts the level has not are left out.
// Header only.
#pragma once
#include "tarrowin/posts/beveragedispenser.h"
#include "tarrowin/posts/closet.h"
#include "tarrowin/posts/dogfoodbag.h"
#include "tarrowin/posts/fruitpost.h"
#include "tarrowin/posts/itempost.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/posts/newspaperpost.h"
#include "tarrowin/posts/pillowpost.h"
#include "tarrowin/posts/radio.h"
#include "tarrowin/posts/switchpost.h"
#include "tarrowin/posts/towelpost.h"
#include "tarrowin/posts/trash.h"
#include "tarrowin/posts/wakeupphone.h"
#include "tarrowin/stage/stage.h"
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace stageposts {

using NamedPost = std::pair<std::string, std::shared_ptr<KItemPost>>;

inline std::vector<NamedPost> EveryPost(const KStage& stage)
{
    std::vector<NamedPost> out;
    const auto add = [&out](const std::string& name, const std::shared_ptr<KItemPost>& post) {
        if (post)
            out.emplace_back(name, post);
    };
    add("the fruit baskets", stage.mFruitPost);
    add("the newspapers", stage.mNewspaperPost);
    add("the mop", stage.mMopPost);
    add("the wake-up phone", stage.mWakeUpPhone);
    add("the bin", stage.mTrash);
    add("the dog food", stage.mDogFoodBag);
    add("the radio", stage.mRadio);
    if (stage.mCloset) {
        add("the towels", stage.mCloset->getTowelPost());
        add("the pillows", stage.mCloset->getPillowPost());
    }
    for (const auto& machine : stage.mBeverageDispensers)
        add("an ice machine", machine);
    for (const auto& sw : stage.mBlackOutSwitches)
        add("a power switch", sw);
    for (const auto& sw : stage.mFireAlarmSwitches)
        add("a fire-alarm switch", sw);
    return out;
}

} // namespace stageposts
